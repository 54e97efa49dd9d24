#include "TimeText.h"

#include <climits>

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
