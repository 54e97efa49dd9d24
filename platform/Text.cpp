/*
 * Converts between Windows-1252 bytes and QString by way of UTF-8, and finds the characters that
 * do not survive the trip there and back.
 */
#include "Text.h"

#include "Win1252.h"

#include <QList>
#include <QStringList>

QString ToQString(const std::string& win1252) {
    return QString::fromStdString(Win1252ToUtf8(win1252));
}

std::string FromQString(const QString& text) {
    return Utf8ToWin1252(text.toStdString());
}

QString CharactersNotInWin1252(const QString& text) {
    QStringList refused;
    // Whole code points, so that a surrogate pair is tested as one character.
    const QList<uint> codePoints = text.toUcs4();
    for (const uint codePoint : codePoints) {
        const auto ch = static_cast<char32_t>(codePoint);
        const QString one = QString::fromUcs4(&ch, 1);
        if (ToQString(FromQString(one)) != one && !refused.contains(one)) {
            refused.push_back(one);
        }
    }
    return refused.join(QLatin1Char(' '));
}
