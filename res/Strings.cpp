/*
 * Serves the program's fixed texts by id, and the newline-separated document string also piece by
 * piece.
 */
#include "Strings.h"

#include "Resource.h"

#include <QStringList>

namespace {

// window title, document name, new-document name, filter name, filter extension, file-type id,
// file-type name
constexpr const char* kDocTemplate =
    "Varnolet Windows Application\nVarnol\nVarnol Document\n\n\nVarnol.Document\nVarnol Document";

} // namespace

QString LoadString(int id) {
    switch (id) {
    case IDS_APP_TITLE:
        return QStringLiteral("Varnolet Windows Application");
    case IDR_MAINFRAME:
        return QString::fromLatin1(kDocTemplate);
    default:
        return {};
    }
}

// The split keeps empty pieces; dropping them would move the file-type id from index 5 to 3. An
// index out of range gives an empty string.
QString GetDocString(DocStringIndex index) {
    const QStringList pieces = QString::fromLatin1(kDocTemplate).split(QLatin1Char('\n'));
    const auto at = static_cast<qsizetype>(index);
    return at >= 0 && at < pieces.size() ? pieces.at(at) : QString();
}
