#pragma once

#include <cstdint>

// The calendar's rules in one place: the Gregorian leap years, the lengths of the months, the
// count of days since 1970, and the years the Big Event dialog lists.
namespace Calendar {

// The first and last year of the Big Event dialog's Year list.
inline constexpr int kFirstListedYear = 1995;
inline constexpr int kLastListedYear = 2050;

constexpr bool IsLeapYear(int year) {
    return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

// A year of each kind, for the length of a month where a date has no year of its own.
inline constexpr int kALeapYear = 2000;
inline constexpr int kACommonYear = 2001;
static_assert(IsLeapYear(kALeapYear) && !IsLeapYear(kACommonYear));

// The days of a month (1-12) of a year; a month outside 1-12 (only from a damaged record) is
// given 31, the most any month has.
constexpr int DaysInMonth(int year, int month) {
    constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (month < 1 || month > 12) {
        return 31;
    }
    return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

// The days of a month in a common year.
constexpr int DaysInCommonMonth(int month) {
    return DaysInMonth(kACommonYear, month);
}

// The most days a month ever has: a reminder's date carries no year, and 29 February is one
// (in a common year it is due on 1 March).
constexpr int LongestMonth(int month) {
    return DaysInMonth(kALeapYear, month);
}

// Days from 1970-01-01 to the given proleptic Gregorian date (month 1-12), negative before it:
// H. Hinnant's days_from_civil ("chrono-Compatible Low-Level Date Algorithms",
// https://howardhinnant.github.io/date_algorithms.html#days_from_civil). The year is taken to
// begin on 1 March, so that a leap day ends it; yoe is the year of its 400-year era (146,097
// days), doy the day of that year from 1 March, doe the day of the era, and 719,468 the days from
// 0000-03-01 to 1970-01-01.
constexpr std::int64_t DaysFromCivil(std::int64_t y, std::int64_t m, std::int64_t d) {
    y -= m <= 2 ? 1 : 0;
    const std::int64_t era = (y >= 0 ? y : y - 399) / 400;
    const std::int64_t yoe = y - era * 400;
    const std::int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
    const std::int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
    return era * 146097 + doe - 719468;
}

struct CivilDate {
    std::int64_t year;
    int month; // 1-12
    int day;
};

// The date of a count of days from 1970-01-01: DaysFromCivil the other way round (Hinnant's
// civil_from_days, in the same terms; mp is the month counted from March).
constexpr CivilDate CivilFromDays(std::int64_t days) {
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const std::int64_t doe = days - era * 146097;
    const std::int64_t yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
    const std::int64_t doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
    const std::int64_t mp = (5 * doy + 2) / 153;
    const auto day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
    const auto month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
    return {yoe + era * 400 + (month <= 2 ? 1 : 0), month, day};
}

// The day (from 1970-01-01) a count of wall seconds from 1970-01-01 00:00 falls on, rounded
// down for moments before it.
constexpr std::int64_t DaysOfWall(std::int64_t wallSeconds) {
    return (wallSeconds >= 0 ? wallSeconds : wallSeconds - 86399) / 86400;
}

// The weekday of a count of days from 1970-01-01, 0 = Sunday as in tm_wday (1970-01-01 was a
// Thursday).
constexpr int WeekdayOfDays(std::int64_t days) {
    return static_cast<int>((days % 7 + 11) % 7);
}

} // namespace Calendar
