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
    // The model's rule, which the command line and the import use too; shown here one by one.
    const QString lost = QString::fromStdString(CharactersWin1252Loses(text.toStdString()));
    QStringList refused;
    for (const uint codePoint : lost.toUcs4()) {
        const auto ch = static_cast<char32_t>(codePoint);
        refused.push_back(QString::fromUcs4(&ch, 1));
    }
    return refused.join(QLatin1Char(' '));
}
