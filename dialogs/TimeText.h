#pragma once

#include <QString>
#include <optional>

class CDialog;

// The number at the start of an hour, minute or second edit: up to its first 19 characters,
// leading blanks skipped, an optional sign, then digits up to the first non-digit. Nothing when
// no digit follows (an emptied edit, a letter): such a text is ignored until a number is typed.
// Values beyond the int range are clamped, so they stay out of every range the dialogs accept.
std::optional<int> ReadLeadingNumber(const QString& text);

// "%2d" with a leading blank replaced by "0": always two digits for 0-9 ("05").
QString TwoDigits(int value);
// "%2d": a leading blank before single digits (" 5").
QString PaddedNumber(int value);

// The parts of a clock reading that the dialogs' edits take, each with its range.
enum class TimePart { Hour12, Minute, Second };

// The title of every box that refuses a time.
QString InvalidTimeTitle();

// The number typed into a part's edit when it is in the part's range. Nothing when the edit holds
// no number yet (it is left alone until one is typed) or when the number is out of range: then a
// message box over the dialog gives the range, and `restore` goes back into the edit (which
// raises the edit's change notification again, this time with a number in range).
std::optional<int> TakeTimePart(CDialog& dialog, int editId, TimePart part, const QString& restore);

// A 24-hour clock's hour (0-23) on a 12-hour dial: 12 for the hours 0 and 12, and for anything
// below 0 (only from a damaged record).
constexpr int TwelveHour(int hour24) {
    return hour24 < 1 ? 12 : hour24 > 12 ? hour24 - 12 : hour24;
}

// A 12-hour dial's hour (1-12) with A.M. or P.M. on the 24-hour clock: 12 A.M. is 0, 12 P.M. 12.
constexpr int TwentyFourHour(int hour12, bool pm) {
    if (hour12 == 12) {
        return pm ? 12 : 0;
    }
    return pm ? hour12 + 12 : hour12;
}

constexpr bool IsAfternoon(int hour24) {
    return hour24 >= 12;
}
