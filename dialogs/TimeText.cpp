/*
 * Reads the hour, minute and second edits of the dialogs and formats numbers for them.
 * TakeTimePart handles typed values: it parses the edit with ReadLeadingNumber, checks the number
 * against the part's row in kTimePartRules, and on a refusal shows that row's message and restores
 * the edit. Nothing is kept between calls; storing an accepted value is left to the caller.
 */
#include "TimeText.h"

#include "CDialog.h"
#include "IServices.h"

#include <climits>

namespace {

struct TimePartRule {
    TimePart part;
    int low;
    int high;
    const char* refusal;
};

constexpr TimePartRule kTimePartRules[] = {
    {TimePart::Hour12, 1, 12, "Please Enter an Hour between 1 and 12"},
    {TimePart::Minute, 0, 59, "Please Enter a Minute between 0 and 59"},
    {TimePart::Second, 0, 59, "Please Enter a Second between 0 and 59"},
};

const TimePartRule& RuleOf(TimePart part) {
    for (const TimePartRule& rule : kTimePartRules) {
        if (rule.part == part) {
            return rule;
        }
    }
    return kTimePartRules[0];
}

} // namespace

std::optional<int> ReadLeadingNumber(const QString& text) {
    const QString head = text.left(19);
    qsizetype i = 0;
    while (i < head.size() && (head[i] == u' ' || head[i] == u'\t')) {
        ++i;
    }
    bool negative = false;
    if (i < head.size() && (head[i] == u'-' || head[i] == u'+')) {
        negative = head[i] == u'-';
        ++i;
    }
    long long value = 0;
    bool anyDigit = false;
    while (i < head.size() && head[i] >= u'0' && head[i] <= u'9') {
        anyDigit = true;
        // Growth stops once the value passes INT_MAX, so a long run of digits cannot overflow long
        // long; the clamp below then turns 99999999999 into INT_MAX.
        if (value <= INT_MAX) {
            value = value * 10 + (head[i].unicode() - u'0');
        }
        ++i;
    }
    if (!anyDigit) {
        return std::nullopt;
    }
    if (negative) {
        value = -value;
    }
    if (value > INT_MAX) {
        return INT_MAX;
    }
    if (value < INT_MIN) {
        return INT_MIN;
    }
    return static_cast<int>(value);
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString PaddedNumber(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char(' '));
}

QString InvalidTimeTitle() {
    return QStringLiteral("INVALID TIME");
}

std::optional<int> TakeTimePart(CDialog& dialog, int editId, TimePart part, const QString& restore) {
    const std::optional<int> v = ReadLeadingNumber(dialog.GetDlgItemText(editId));
    if (!v) {
        return std::nullopt;
    }
    const TimePartRule& rule = RuleOf(part);
    if (*v >= rule.low && *v <= rule.high) {
        return v;
    }
    Services().MessageBox(&dialog, QString::fromLatin1(rule.refusal), InvalidTimeTitle(), MessageIcon::None);
    // The caller's change handler runs again inside this call and takes the restored number; the
    // outer call then returns nothing, so the refused one is not stored.
    dialog.SetDlgItemText(editId, restore);
    return std::nullopt;
}
