#include "ReminderCommands.h"

#include "Agenda.h"
#include "CEvent.h"
#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "CommandLine.h"
#include "IcsExport.h"
#include "ReminderEdits.h"
#include "ReminderText.h"
#include "SettingsFileIo.h"
#include "Win1252.h"

#include <QApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QUrl>

#include <cstdio>
#include <ctime>
#include <filesystem>
#include <memory>

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString FromFile(const std::string& win1252) {
    return QString::fromStdString(Win1252ToUtf8(win1252));
}

void Print(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

// ISO 8601 with the local offset, for scripts: "2026-12-24T07:30:00+01:00".
QString IsoLocal(CTimeValue t) {
    std::tm tm{};
    if (!t.GetLocalTm(tm))
        return {};
    const long off = tm.tm_gmtoff;
    const long a = off < 0 ? -off : off;
    return QString::asprintf("%04d-%02d-%02dT%02d:%02d:%02d%c%02ld:%02ld", tm.tm_year + 1900, tm.tm_mon + 1,
                             tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, off < 0 ? '-' : '+', a / 3600,
                             (a / 60) % 60);
}

QString FirstLine(const CEvent& e) {
    return e.m_astrMessage.empty() ? QString() : FromFile(e.m_astrMessage.front());
}

// Text the settings file cannot keep is refused rather than stored as '?'.
bool Keepable(const QString& text, const char* what, QString& error) {
    const std::string utf8 = text.toStdString();
    if (Win1252ToUtf8(Utf8ToWin1252(utf8)) == utf8)
        return true;
    QString lost;
    for (const QChar c : text) {
        const std::string one = QString(c).toStdString();
        if (Win1252ToUtf8(Utf8ToWin1252(one)) != one && !lost.contains(c))
            lost += c;
    }
    error = QStringLiteral("the %1 has characters the settings file cannot keep: %2")
                .arg(QLatin1String(what), lost);
    return false;
}

// The reminder that --add describes; null with one line in error for bad input.
std::unique_ptr<CEvent> NewReminder(const ReminderRequest& r, QString& error) {
    auto e = std::make_unique<CEvent>();
    std::string why;
    if (!ReminderText::ParseWhen(r.when.toStdString(), *e, why)) {
        error = Q(why);
        return nullptr;
    }
    QStringList lines;
    for (const QString& m : r.message)
        lines += m.split(QLatin1Char('\n'));
    if (lines.isEmpty() && r.popUp) {
        error = QStringLiteral("a pop-up reminder needs its text: --message TEXT");
        return nullptr;
    }
    for (const QString& line : lines) {
        if (!Keepable(line, "message", error))
            return nullptr;
        e->m_astrMessage.push_back(Utf8ToWin1252(line.toStdString()));
    }
    if (!Keepable(r.wav, "wave file's name", error) || !Keepable(r.run, "command", error))
        return nullptr;
    e->m_bEnabled = 1;
    e->m_bPopUp = r.popUp ? 1 : 0;
    e->m_bBeep = r.beep ? 1 : 0;
    if (!r.wav.isEmpty()) {
        e->m_bPlayWav = 1;
        e->m_strWavFile = Utf8ToWin1252(r.wav.toStdString());
    }
    if (!r.run.isEmpty()) {
        e->m_bLaunch = 1;
        e->m_strProgram = Utf8ToWin1252(r.run.toStdString());
    }
    if (e->m_bPopUp == 0 && e->m_bBeep == 0 && e->m_bPlayWav == 0 && e->m_bLaunch == 0) {
        error = QStringLiteral("the reminder would do nothing: give it a pop-up, --beep, --wav or --run");
        return nullptr;
    }
    return e;
}

bool EditFor(const ReminderRequest& r, ReminderEdit& edit, QString& error) {
    switch (r.kind) {
    case ReminderRequest::Kind::Add:
        edit.kind = ReminderEdit::Kind::Add;
        edit.added = NewReminder(r, error);
        return edit.added != nullptr;
    case ReminderRequest::Kind::Remove:
        edit.kind = ReminderEdit::Kind::Remove;
        break;
    case ReminderRequest::Kind::Enable:
        edit.kind = ReminderEdit::Kind::Enable;
        break;
    case ReminderRequest::Kind::Disable:
        edit.kind = ReminderEdit::Kind::Disable;
        break;
    default:
        error = QStringLiteral("not a change of the reminder list");
        return false;
    }
    edit.number = r.number;
    return true;
}

// The settings file read whole into doc, or defaults when there is none yet; false with one line
// when it is there but cannot be read (it is then left as it is).
bool ReadInto(CVarnoletDoc& doc, const std::string& path, QString& error) {
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        return true;
    }
    if (!doc.LoadFrom(path)) {
        error = QStringLiteral("cannot read the settings file %1; nothing changed")
                    .arg(QString::fromStdString(path));
        return false;
    }
    return true;
}

// The calendar written where the user said: 0 written, 1 the write failed, 2 a name that can
// take no calendar (a directory, a dangling link).
int ExportTo(const CVarnoletDoc& doc, const QString& file) {
    const std::string ics = IcsExport::Export(doc, CTimeValue::GetCurrentTime(), IcsExport::LocalZoneName());
    if (file == QLatin1String("-")) {
        std::fwrite(ics.data(), 1, ics.size(), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    std::string error;
    const auto result = SettingsFileIo::WriteNamedFile(QFile::encodeName(file).toStdString(), ics, error);
    if (result == SettingsFileIo::WriteResult::Written)
        return 0;
    Print(stderr, QStringLiteral("varnolet: cannot write %1: %2\n").arg(file, QString::fromStdString(error)));
    return result == SettingsFileIo::WriteResult::Refused ? 2 : 1;
}

} // namespace

QString ListText(const CVarnoletDoc& doc, bool json) {
    QJsonArray all;
    QString text;
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        QStringList actions;
        for (const std::string& a : ReminderText::Actions(e))
            actions << Q(a);
        const bool valid = e.m_time.IsValid();
        if (json) {
            QJsonArray lines;
            for (const std::string& line : e.m_astrMessage)
                lines.append(FromFile(line));
            QJsonObject o{
                {"number", i + 1},
                {"enabled", e.m_bEnabled != 0},
                {"frequency", Q(ReminderText::FrequencyName(e.m_nFrequency))},
                {"when", Q(ReminderText::When(e))},
                {"next", valid ? QJsonValue(IsoLocal(e.m_time)) : QJsonValue()},
                {"next_epoch", valid ? QJsonValue(static_cast<qint64>(e.m_time.GetTime())) : QJsonValue()},
                {"actions", QJsonArray::fromStringList(actions)},
                {"message", lines}};
            if (e.m_bPlayWav != 0)
                o.insert(QStringLiteral("wav"), FromFile(e.m_strWavFile));
            if (e.m_bLaunch != 0)
                o.insert(QStringLiteral("run"), FromFile(e.m_strWorkDir + e.m_strProgram));
            all.append(o);
            continue;
        }
        text += QStringLiteral("%1  %2  %3  next %4  %5  %6\n")
                    .arg(i + 1, 2)
                    .arg(e.m_bEnabled != 0 ? QStringLiteral("on ") : QStringLiteral("off"))
                    .arg(Q(ReminderText::When(e)), -21)
                    .arg(Q(ReminderText::LocalMoment(e.m_time)), -20)
                    .arg(actions.isEmpty() ? QStringLiteral("-") : actions.join(QLatin1Char(',')), -19)
                    .arg(FirstLine(e));
    }
    if (json)
        return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    return text.isEmpty() ? QStringLiteral("no reminders\n") : text;
}

QString AgendaText(const CVarnoletDoc& doc, int days, bool json) {
    const std::vector<AgendaEntry> agenda = BuildAgenda(doc, CTimeValue::GetCurrentTime(), days);
    QJsonArray all;
    QString text;
    for (const AgendaEntry& entry : agenda) {
        const CEvent* e = entry.reminder > 0 ? doc.GetEvent(entry.reminder - 1) : nullptr;
        const QString what =
            e != nullptr ? FirstLine(*e) : QStringLiteral("Big Event: ") + FromFile(doc.m_strBigEventCaption);
        QStringList notes;
        for (const std::string& n : entry.notes)
            notes << Q(n);
        if (json) {
            all.append(QJsonObject{{"when", IsoLocal(entry.when)},
                                   {"epoch", static_cast<qint64>(entry.when.GetTime())},
                                   {"reminder", entry.reminder},
                                   {"text", what},
                                   {"notes", QJsonArray::fromStringList(notes)}});
            continue;
        }
        text += QStringLiteral("%1  %2  %3%4\n")
                    .arg(Q(ReminderText::LocalMoment(entry.when)))
                    .arg(entry.reminder > 0 ? QStringLiteral("#%1").arg(entry.reminder, -3)
                                            : QStringLiteral("    "))
                    .arg(what)
                    .arg(notes.isEmpty()
                             ? QString()
                             : QStringLiteral("  [") + notes.join(QStringLiteral("; ")) + QLatin1Char(']'));
    }
    if (json)
        return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    return text.isEmpty() ? QStringLiteral("nothing due in the next %1 days\n").arg(days) : text;
}

int ApplyReminderRequest(CVarnoletDoc& doc, const ReminderRequest& request, QString& answer) {
    ReminderEdit edit;
    if (!EditFor(request, edit, answer))
        return 2;
    std::string message;
    const bool ok = ApplyReminderEdit(doc, edit, message);
    answer = Q(message);
    return ok ? 0 : 2;
}

namespace {

constexpr char kRemoteVerb[] = "reminders";
constexpr int kRemoteTimeoutMs = 5000;

// The change made by the running copy: its answer printed, its status returned.
int AskRunningCopy(const ReminderRequest& request, const std::string& canonicalPath) {
    const QString name =
        CInstanceChannel::ServerNameFor(QFile::decodeName(QByteArray::fromStdString(canonicalPath)));
    QString error;
    const std::optional<QByteArray> reply =
        CInstanceChannel::Ask(name, RemoteCommandFor(request), kRemoteTimeoutMs, error);
    if (!reply) {
        Print(stderr, QStringLiteral(
                          "varnolet: a running Varnolet holds %1 but does not answer (%2); nothing changed\n")
                          .arg(QString::fromStdString(canonicalPath), error));
        return 1;
    }
    const qsizetype space = reply->indexOf(' ');
    bool ok = false;
    const int status = reply->left(space).toInt(&ok);
    const QString message = QString::fromUtf8(space < 0 ? QByteArray() : reply->mid(space + 1));
    if (!ok) {
        Print(stderr,
              QStringLiteral("varnolet: the running Varnolet answered: %1\n").arg(QString::fromUtf8(*reply)));
        return 1;
    }
    Print(status == 0 ? stdout : stderr, (status == 0 ? QString() : QStringLiteral("varnolet: ")) + message +
                                             QStringLiteral(" (by the running Varnolet)\n"));
    return status;
}

int ChangeFile(const ReminderRequest& request, const std::string& settingsPath) {
    CVarnoletDoc doc;
    QString error;
    if (!ReadInto(doc, settingsPath, error)) {
        Print(stderr, QStringLiteral("varnolet: %1\n").arg(error));
        return 1;
    }
    QString answer;
    const int status = ApplyReminderRequest(doc, request, answer);
    if (status != 0) {
        Print(stderr, QStringLiteral("varnolet: %1\n").arg(answer));
        return status;
    }
    doc.m_strCfgPath = settingsPath;
    if (!doc.WriteSettingsFile())
        return 1; // the document said why, in one line
    Print(stdout, answer + QLatin1Char('\n'));
    return 0;
}

} // namespace

QByteArray RemoteCommandFor(const ReminderRequest& request) {
    QByteArray line = kRemoteVerb;
    for (const QString& argument : request.arguments)
        line += ' ' + QUrl::toPercentEncoding(argument);
    return line;
}

bool IsRemoteReminderCommand(const QByteArray& command) {
    return command == kRemoteVerb || command.startsWith(QByteArray(kRemoteVerb) + ' ');
}

QByteArray AnswerRemoteCommand(CVarnoletDoc& doc, const QByteArray& command) {
    QStringList arguments{QStringLiteral("varnolet")};
    for (const QByteArray& word : command.split(' ').mid(1))
        arguments << QUrl::fromPercentEncoding(word);
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action != CommandAction::Reminders || !line.reminders.ChangesTheList())
        return "2 not a change of the reminder list: " + line.error.toUtf8();
    // A dialog that edits the list would put back its own copy of it when it closes.
    if (QApplication::activeModalWidget() != nullptr)
        return "1 a dialog is open in the running Varnolet; close it and try again";
    QString answer;
    const int status = ApplyReminderRequest(doc, line.reminders, answer);
    if (status == 0 && !doc.WriteSettingsFile())
        return "1 the change was made but the settings file could not be written: " + answer.toUtf8();
    return QByteArray::number(status) + ' ' + answer.toUtf8();
}

int RunReminderRequest(const ReminderRequest& request, const std::string& settingsPath) {
    if (request.ChangesTheList()) {
        const std::string canonical = CInstanceLock::CanonicalPath(settingsPath);
        CInstanceLock lock;
        std::string error;
        switch (lock.Acquire(canonical, error)) {
        case CInstanceLock::Result::Acquired:
            return ChangeFile(request, settingsPath);
        case CInstanceLock::Result::HeldElsewhere:
            return AskRunningCopy(request, canonical);
        case CInstanceLock::Result::Unavailable:
            Print(stderr, QStringLiteral("varnolet: cannot lock %1 (%2); nothing changed\n")
                              .arg(QString::fromStdString(settingsPath), QString::fromStdString(error)));
            return 1;
        }
    }
    CVarnoletDoc doc;
    QString error;
    if (!ReadInto(doc, settingsPath, error)) {
        Print(stderr, QStringLiteral("varnolet: %1\n").arg(error));
        return 1;
    }
    switch (request.kind) {
    case ReminderRequest::Kind::List:
        Print(stdout, ListText(doc, request.json));
        return 0;
    case ReminderRequest::Kind::Agenda:
        Print(stdout, AgendaText(doc, request.days, request.json));
        return 0;
    case ReminderRequest::Kind::ExportIcs:
        return ExportTo(doc, request.file);
    default:
        return 0;
    }
}
