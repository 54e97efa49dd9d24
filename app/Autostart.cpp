#include "Autostart.h"

#include "SettingsLocation.h"
#include "VarnoletVersion.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

QString AutostartEntryPath(const char* xdgConfigHome, const char* home) {
    const std::string base = ConfigHome(xdgConfigHome, home);
    if (base.empty()) {
        return {};
    }
    return QFile::decodeName(QByteArray::fromStdString(base)) + QStringLiteral("/autostart/varnolet.desktop");
}

QString DesktopExecArgument(const QString& program) {
    // Inside double quotes the Exec key wants ", `, $ and \ escaped with a backslash; then the
    // string value escapes each backslash once more, and a field code's % is doubled.
    static const QString kReserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty path counts as not plain, so it comes out as "" and still stands for one argument.
    bool plain = !program.isEmpty();
    for (const QChar c : program) {
        if (kReserved.contains(c) || c == QLatin1Char('=') || c == QLatin1Char('%')) {
            plain = false;
        }
    }
    QString escaped;
    for (const QChar c : program) {
        if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') ||
            c == QLatin1Char('\\')) {
            escaped += QLatin1Char('\\');
        }
        escaped += c;
    }
    // This must follow the loop above, as it doubles the backslashes added there too: $ ends as
    // \\$, and a single backslash as four. A path /opt/my app/50% has none and becomes "/opt/my
    // app/50%%", quotes included.
    escaped.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    escaped.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return plain ? escaped : QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString DesktopStringValue(const QString& text) {
    QString escaped;
    for (const QChar c : text) {
        if (c == QLatin1Char('\\')) {
            escaped += QStringLiteral("\\\\");
        } else if (c == QLatin1Char('\n')) {
            escaped += QStringLiteral("\\n");
        } else if (c == QLatin1Char('\t')) {
            escaped += QStringLiteral("\\t");
        } else if (c == QLatin1Char('\r')) {
            escaped += QStringLiteral("\\r");
        } else {
            escaped += c;
        }
    }
    // A leading blank would be taken for the space around the '='.
    if (escaped.startsWith(QLatin1Char(' '))) {
        escaped.replace(0, 1, QStringLiteral("\\s"));
    }
    return escaped;
}

QByteArray AutostartEntry(const QString& program) {
    QString text;
    text += QStringLiteral("[Desktop Entry]\n");
    text += QStringLiteral("Type=Application\n");
    text += QStringLiteral("Name=%1\n").arg(QString::fromUtf8(kVarnoletTitle));
    text += QStringLiteral("Comment=Starts the clock at login, so that its reminders fire\n");
    // The installed icon's name; a session without it shows its generic icon.
    text += QStringLiteral("Icon=%1\n").arg(QString::fromUtf8(kVarnoletAppId));
    // A program removed since is skipped quietly at login instead of being logged as missing.
    text += QStringLiteral("TryExec=%1\n").arg(DesktopStringValue(program));
    text += QStringLiteral("Exec=%1\n").arg(DesktopExecArgument(program));
    text += QStringLiteral("Terminal=false\n");
    text += QStringLiteral("X-GNOME-Autostart-enabled=true\n");
    return text.toUtf8();
}

bool SetAutostart(bool on, const QString& program, const QString& entryPath, QString& message) {
    if (entryPath.isEmpty()) {
        message = QStringLiteral(
            "varnolet: cannot find the autostart folder: neither XDG_CONFIG_HOME nor HOME is set");
        return false;
    }
    const QFileInfo entry(entryPath);
    if (!on) {
        // exists() follows a link, so a link whose target is gone needs the second test; without
        // it the link would be reported as absent and left in place.
        if (!entry.exists() && !entry.isSymLink()) {
            message = QStringLiteral("autostart is off (there was no %1)").arg(entryPath);
            return true;
        }
        QFile file(entryPath);
        if (!file.remove()) {
            message = QStringLiteral("varnolet: cannot remove %1: %2").arg(entryPath, file.errorString());
            return false;
        }
        message = QStringLiteral("autostart is off: removed %1").arg(entryPath);
        return true;
    }
    const QString folder = entry.absolutePath();
    if (!QDir().mkpath(folder)) {
        message = QStringLiteral("varnolet: cannot create the folder %1").arg(folder);
        return false;
    }
    // Written beside its place and renamed over it, so a login never finds half an entry.
    QSaveFile file(entryPath);
    const QByteArray text = AutostartEntry(program);
    // The tests run in this order and stop at the first failure. Without a successful commit() the
    // file at entryPath keeps its old content.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size() || !file.commit()) {
        message = QStringLiteral("varnolet: cannot write %1: %2").arg(entryPath, file.errorString());
        return false;
    }
    // Both values go in with one arg() call, so a %2 inside the path is not taken for a place to
    // fill.
    message = QStringLiteral("autostart is on: %1 starts %2 at login").arg(entryPath, program);
    return true;
}
