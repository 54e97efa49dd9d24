#pragma once

// The calendar's rules in one place: the Gregorian leap years, the lengths of the months, and the
// years the Big Event dialog lists.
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

} // namespace Calendar
