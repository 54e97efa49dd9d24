#pragma once

#include "CTimeValue.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The Big Event count: the span between two moments broken into calendar years and months (local
// time) and exact days, hours and minutes, and its wording. No state; recomputed every second.
//
// Each Step function advances timeFrom by the whole units that fit before timeTo is passed and
// returns their number. A calendar candidate that cannot be held (-1, beyond February 2106) counts
// as beyond timeTo. With no whole unit counted timeFrom is left as it was.

std::int16_t StepYears(CTimeValue& timeFrom, CTimeValue timeTo);
std::int16_t StepMonths(CTimeValue& timeFrom, CTimeValue timeTo);
std::int16_t StepDays(CTimeValue& timeFrom, CTimeValue timeTo);    // 86,400 s each
std::int16_t StepHours(CTimeValue& timeFrom, CTimeValue timeTo);   // 3,600 s each
std::int16_t StepMinutes(CTimeValue& timeFrom, CTimeValue timeTo); // 60 s each
// (timeTo - timeFrom) modulo 60, with the sign of the difference.
std::int16_t RemainingSeconds(CTimeValue timeFrom, CTimeValue timeTo);

// One unit of the count as its text names it: its number and the unit's singular name ("Year",
// "Month", "Week", "Day", "Hr", "Min", "Sec").
struct CountUnit {
    std::int16_t value = 0;
    const char* name = "";

    bool IsSeconds() const;
    // "3 Days", "1 Hr", "0 Secs".
    std::string Text() const;
};

// A count's units, at most the five named ones and the seconds, held in place: the window counts
// anew every second.
class CountUnitList {
public:
    static constexpr std::size_t kMax = 6;

    // A count has no more than kMax units; one more is left out.
    void push_back(const CountUnit& unit) {
        if (m_size < kMax) {
            m_units[m_size++] = unit;
        }
    }
    // Keeps the first `size` units.
    void Truncate(std::size_t size) { m_size = size < m_size ? size : m_size; }
    std::size_t size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    const CountUnit& operator[](std::size_t i) const { return m_units[i]; }
    const CountUnit& back() const { return m_units[m_size - 1]; }
    const CountUnit* begin() const { return m_units.data(); }
    const CountUnit* end() const { return m_units.data() + m_size; }

private:
    std::array<CountUnit, kMax> m_units{};
    std::size_t m_size = 0;
};

// A count's text, held in place. Six units of 16 bits with the longest names ("-32768 Months, ")
// and the "& " take 92 characters at most.
class CountTextChars {
public:
    static constexpr std::size_t kRoom = 96;

    // Appends what room is left for (never less than the count's own texts need).
    void Append(std::string_view text);
    void AppendNumber(int value);
    std::string_view View() const { return {m_chars.data(), m_size}; }

private:
    std::array<char, kRoom> m_chars{};
    std::size_t m_size = 0;
};

// The units of the count from timeFrom to timeTo (timeFrom not later), largest first, in months
// or with weeks in their place: units of 0 are left out except the seconds, which always close it.
CountUnitList CountUnits(CTimeValue timeFrom, CTimeValue timeTo, bool weeks);
// "1 Year, 2 Months, 3 Days, 4 Hrs, 5 Mins, & 6 Secs": the units joined, the seconds after "& "
// when anything comes before them.
CountTextChars CountTextOf(const CountUnitList& units);
std::string CountText(const CountUnitList& units);

// CountText of the units in months, and with weeks in place of months ("1 Year, 2 Weeks, 3 Days, ...").
std::string FormatCountMonths(CTimeValue timeFrom, CTimeValue timeTo);
std::string FormatCountWeeks(CTimeValue timeFrom, CTimeValue timeTo);

// What the count reads once the clock is past the last moment that can be held (CTimeValue::kLast):
// no span can be counted to it, and the Big Event, a moment that is held, lies behind it.
inline constexpr char kCountPastLastMoment[] = "More Than This Clock Can Count";

// The count runs since the Big Event only once now is strictly later; at its very second it runs till.
constexpr bool IsCountSince(CTimeValue now, CTimeValue bigEvent) {
    return now > bigEvent;
}

// The Big Event count as the main window and the tool tip show it at now: its direction and its
// units, in weeks or months as the document chooses.
struct BigEventCount {
    bool since = true;           // since the Big Event, else till it
    bool pastLastMoment = false; // the clock is past kLast: no units, and since
    CountUnitList units;

    // kCountPastLastMoment, or CountText of the units.
    CountTextChars Chars() const;
    std::string Text() const;
};
BigEventCount CountAt(CTimeValue now, CTimeValue bigEvent, bool weeks);
