/*
 * Turns a reminder's schedule into words and back, and builds the other short texts shown for a
 * reminder. Both directions share the weekday and month tables, so When writes names that
 * ParseWhen can read again. Numbers handed in or out count from 1, while the tables count from 0,
 * hence the shifts by one throughout. Reading splits the text into words, lets the first one
 * choose the form, checks the rest into locals and touches the event only at the end.
 */
#include "ReminderText.h"

#include "Calendar.h"

#include <array>
#include <cctype>
#include <charconv>
#include <cstdio>
#include <optional>
#include <sstream>

namespace {

constexpr std::array<const char*, 7> kWeekdays = {"Sunday",   "Monday", "Tuesday", "Wednesday",
                                                  "Thursday", "Friday", "Saturday"};
constexpr std::array<const char*, 12> kMonths = {"January",   "February", "March",    "April",
                                                 "May",       "June",     "July",     "August",
                                                 "September", "October",  "November", "December"};
// Indexed by the frequency's numeric value, so the order here must follow those values.
constexpr std::array<const char*, kFrequencyCount> kFrequencies = {"once", "daily", "weekly", "monthly",
                                                                   "yearly"};

std::string Lower(std::string_view s) {
    std::string out(s);
    // The cast to unsigned char matters: tolower is undefined for a negative char, which a byte
    // above 0x7F can be.
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// 1-based index of a name given whole or by its first three letters, any case.
template <std::size_t N>
std::optional<int> NameIndex(const std::array<const char*, N>& names, std::string_view word) {
    const std::string w = Lower(word);
    for (std::size_t i = 0; i < N; ++i) {
        const std::string name = Lower(names[i]);
        // "thu" matches at i = 4 and gives 5. A length between the two forms, such as "Sept",
        // matches nothing.
        if (w == name || (w.size() == 3 && name.compare(0, 3, w) == 0))
            return static_cast<int>(i) + 1;
    }
    return std::nullopt;
}

// The whole of s must be a number within lo to hi: "07" gives 7, while "12x", an empty text, a
// leading plus and a value too big for int give nothing.
std::optional<int> Number(std::string_view s, int lo, int hi) {
    int value = 0;
    const auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    if (ec != std::errc() || end != s.data() + s.size() || value < lo || value > hi)
        return std::nullopt;
    return value;
}

// "HH:MM", 00:00 to 23:59; one or two digits for the hour.
bool ParseClock(std::string_view s, int& hour, int& minute) {
    const std::size_t colon = s.find(':');
    // The count includes the colon, so exactly two characters must follow it: "7:30" has size 4
    // and colon at 1, leaving 3.
    if (colon == std::string_view::npos || s.size() - colon != 3)
        return false;
    const auto h = Number(s.substr(0, colon), 0, 23);
    const auto m = Number(s.substr(colon + 1), 0, 59);
    // Both parts are checked before either output is set, so a failure leaves hour and minute
    // alone.
    if (!h || !m)
        return false;
    hour = *h;
    minute = *m;
    return true;
}

std::vector<std::string> Words(std::string_view s) {
    std::istringstream in{std::string(s)};
    std::vector<std::string> words;
    for (std::string w; in >> w;)
        words.push_back(w);
    return words;
}

} // namespace

namespace ReminderText {

std::string FrequencyName(Frequency frequency) {
    if (IsKnownFrequency(frequency))
        return kFrequencies[static_cast<std::size_t>(FrequencyWord(frequency))];
    return "frequency " + std::to_string(FrequencyWord(frequency));
}

std::string ClockReading(int hour, int minute) {
    char buf[16];
    // The width is a minimum: 7 and 5 give "07:05", a larger number keeps its digits, up to what
    // buf holds.
    std::snprintf(buf, sizeof buf, "%02d:%02d", hour, minute);
    return buf;
}

std::string ShortWeekday(int weekday) {
    return weekday >= 1 && weekday <= 7 ? std::string(kWeekdays[static_cast<std::size_t>(weekday - 1)], 3)
                                        : "?";
}

std::string ShortMonth(int month) {
    return month >= 1 && month <= 12 ? std::string(kMonths[static_cast<std::size_t>(month - 1)], 3) : "?";
}

// The day field has two meanings: a weekday from 1 (Sunday) to 7 for weekly, a day of the month
// for the other forms that print it. An unknown frequency gets its name alone, without a time.
std::string When(const CEvent& e) {
    const std::string at = ClockReading(e.m_nHour, e.m_nMinute);
    switch (e.m_nFrequency) {
    case FREQ_ONETIME:
        return "once " + ShortMonth(e.m_nMonth) + " " + std::to_string(e.m_nDay) + " " + at;
    case FREQ_DAILY:
        return "daily " + at;
    case FREQ_WEEKLY:
        return std::string("weekly ") +
               (e.m_nDay >= 1 && e.m_nDay <= 7 ? kWeekdays[static_cast<std::size_t>(e.m_nDay - 1)] : "?") +
               " " + at;
    case FREQ_MONTHLY:
        return "monthly day " + std::to_string(e.m_nDay) + " " + at;
    case FREQ_YEARLY:
        return "yearly " + ShortMonth(e.m_nMonth) + " " + std::to_string(e.m_nDay) + " " + at;
    default:
        return FrequencyName(e.m_nFrequency);
    }
}

bool ParseWhen(std::string_view when, CEvent& e, std::string& reason) {
    const std::vector<std::string> w = Words(when);
    // Returns false so that each refusal can be a single return statement; the message quotes the
    // text as it was given.
    const auto fail = [&](const std::string& what) {
        reason = "cannot read the time \"" + std::string(when) + "\": " + what;
        return false;
    };
    if (w.empty())
        return fail("it is empty");
    const std::string kind = Lower(w[0]);
    int hour = 0;
    int minute = 0;
    // The clock must be the last word, so trailing words are refused: "daily 07:30 x" has three
    // words where clockAt(1) wants two. The size test also guards the access to w[i].
    const auto clockAt = [&](std::size_t i) { return w.size() == i + 1 && ParseClock(w[i], hour, minute); };
    Frequency frequency = FREQ_ONETIME;
    // Starting from the event's own values keeps what a form doesn't mention: daily leaves month
    // and day, weekly and monthly leave the month.
    int month = e.m_nMonth;
    int day = e.m_nDay;

    if (kind == "daily") {
        if (!clockAt(1))
            return fail("want \"daily HH:MM\"");
        frequency = FREQ_DAILY;
    } else if (kind == "weekly") {
        const auto weekday = w.size() > 1 ? NameIndex(kWeekdays, w[1]) : std::nullopt;
        if (!weekday || !clockAt(2))
            return fail("want \"weekly WEEKDAY HH:MM\", e.g. \"weekly Thursday 18:00\"");
        frequency = FREQ_WEEKLY;
        day = *weekday;
    } else if (kind == "monthly") {
        const auto d = w.size() > 2 && Lower(w[1]) == "day" ? Number(w[2], 1, 31) : std::nullopt;
        if (!d || !clockAt(3))
            return fail("want \"monthly day D HH:MM\" with D from 1 to 31");
        frequency = FREQ_MONTHLY;
        day = *d;
    } else if (kind == "yearly" || kind == "once") {
        const auto m = w.size() > 1 ? NameIndex(kMonths, w[1]) : std::nullopt;
        // Only a first bound. "once Feb 30 08:00" passes here and is refused below, with a message
        // naming the month.
        const auto d = w.size() > 2 ? Number(w[2], 1, 31) : std::nullopt;
        if (!m || !d || !clockAt(3))
            return fail("want \"" + kind + " MONTH D HH:MM\", e.g. \"" + kind + " Dec 31 23:59\"");
        // The longest the month ever is: 29 February is a date, 30 February is not.
        if (*d > Calendar::LongestMonth(*m))
            return fail(std::string(kMonths[static_cast<std::size_t>(*m - 1)]) + " has no day " +
                        std::to_string(*d));
        frequency = kind == "yearly" ? FREQ_YEARLY : FREQ_ONETIME;
        month = *m;
        day = *d;
    } else {
        return fail("it must start with once, daily, weekly, monthly or yearly");
    }
    // Reached only after every check has passed, which is what keeps e unchanged on failure. The
    // parsed numbers are at most 59, so narrowing them loses nothing.
    e.m_nFrequency = frequency;
    e.m_nMonth = static_cast<std::int16_t>(month);
    e.m_nDay = static_cast<std::int16_t>(day);
    e.m_nHour = static_cast<std::int16_t>(hour);
    e.m_nMinute = static_cast<std::int16_t>(minute);
    return true;
}

std::vector<std::string> Actions(const CEvent& e) {
    std::vector<std::string> actions;
    if (e.m_bPopUp)
        actions.emplace_back("popup");
    if (e.m_bBeep)
        actions.emplace_back("beep");
    if (e.m_bPlayWav)
        actions.emplace_back("wav");
    if (e.m_bLaunch)
        actions.emplace_back("run");
    return actions;
}

std::string LocalMoment(CTimeValue t) {
    std::tm tm{};
    if (!t.GetLocalTm(tm))
        return "never";
    return LocalReading(tm);
}

std::string LocalReading(const std::tm& tm) {
    // std::tm counts weekdays and months from 0 and years from 1900: tm_wday 4, tm_mon 11 and
    // tm_year 126 read as Thu, Dec and 2026.
    return ShortWeekday(tm.tm_wday + 1) + " " + ShortMonth(tm.tm_mon + 1) + " " + std::to_string(tm.tm_mday) +
           " " + std::to_string(tm.tm_year + 1900) + " " + ClockReading(tm.tm_hour, tm.tm_min);
}

} // namespace ReminderText

std::string ReminderText::CannotKeep(std::string_view what, std::string_view lost) {
    return "the " + std::string(what) + " has characters the settings file cannot keep: " + std::string(lost);
}
