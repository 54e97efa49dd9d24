#pragma once

#include <QString>
#include <optional>

// The number at the start of an hour, minute or second edit: up to its first 19 characters,
// leading blanks skipped, an optional sign, then digits up to the first non-digit. Nothing when
// no digit follows (an emptied edit, a letter): such a text is ignored until a number is typed.
// Values beyond the int range are clamped, so they stay out of every range the dialogs accept.
std::optional<int> ReadLeadingNumber(const QString& text);

// "%2d" with a leading blank replaced by "0": always two digits for 0-9 ("05").
QString TwoDigits(int value);
// "%2d": a leading blank before single digits (" 5").
QString PaddedNumber(int value);
