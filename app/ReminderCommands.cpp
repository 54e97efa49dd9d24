#include "ReminderCommands.h"

#include "Agenda.h"
#include "CEvent.h"
#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "CProfile.h"
#include "CScheduleDlg.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "CVerifyDlg.h"
#include "CalendarFolder.h"
#include "CommandLine.h"
#include "CommandOutput.h"
#include "IcsExport.h"
#include "IcsImport.h"
#include "ProgramLauncher.h"
#include "ReminderEdits.h"
#include "ReminderRealign.h"
#include "ReminderText.h"
#include "SettingsFileIo.h"
#include "TerminalText.h"
#include "WavePlayer.h"
#include "Win1252.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>
#include <QThread>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <memory>
#include <optional>
#include <string_view>
#include <unistd.h>
#include <vector>

namespace {

QString Q(const std::string& utf8) {
    return QString::fromStdString(utf8);
}
QString FromFile(const std::string& win1252) {
    return QString::fromStdString(Win1252ToUtf8(win1252));
}

// ISO 8601 with the local offset, for scripts: "2026-12-24T07:30:00+01:00".
void AppendIsoReading(std::string& out, const std::tm& tm) {
    // Written digit by digit: an agenda formats millions of these.
    const auto two = [](char* at, int v) {
        at[0] = static_cast<char>('0' + v / 10 % 10);
        at[1] = static_cast<char>('0' + v % 10);
    };
    const long off = tm.tm_gmtoff;
    const int a = static_cast<int>(off < 0 ? -off : off) % 86400; // offsets are under a day
    const int year = tm.tm_year + 1900;
    char buf[] = "0000-00-00T00:00:00+00:00";
    two(buf, year / 100);
    two(buf + 2, year % 100);
    two(buf + 5, tm.tm_mon + 1);
    two(buf + 8, tm.tm_mday);
    two(buf + 11, tm.tm_hour);
    two(buf + 14, tm.tm_min);
    two(buf + 17, tm.tm_sec);
    buf[19] = off < 0 ? '-' : '+';
    two(buf + 20, a / 3600);
    two(buf + 23, a / 60 % 60);
    out.append(buf, sizeof buf - 1);
}

QString IsoLocal(CTimeValue t) {
    std::tm tm{};
    std::string iso;
    if (t.GetLocalTm(tm))
        AppendIsoReading(iso, tm);
    return QString::fromStdString(iso);
}

// A JSON string of UTF-8 text.
void AppendJsonString(std::string& out, std::string_view text) {
    out += '"';
    std::size_t plain = 0; // where the run of characters that need no escape began
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto u = static_cast<unsigned char>(text[i]);
        if (u >= 0x20 && u != '"' && u != '\\')
            continue;
        out.append(text, plain, i - plain);
        char esc[8] = {'\\', static_cast<char>(u), '\0'};
        if (u < 0x20)
            std::snprintf(esc, sizeof esc, "\\u%04x", u);
        out += esc;
        plain = i + 1;
    }
    out.append(text, plain, text.size() - plain);
    out += '"';
}

QString FirstLine(const CEvent& e) {
    return e.m_astrMessage.empty() ? QString() : FromFile(e.m_astrMessage.front());
}

// Text the settings file cannot keep is refused rather than stored as '?', by the dialogs' rule.
bool Keepable(const QString& text, const char* what, QString& reason) {
    const std::string lost = CharactersWin1252Loses(text.toStdString());
    if (lost.empty())
        return true;
    reason = Q(ReminderText::CannotKeep(what, lost));
    return false;
}

// The files --add names, checked as the dialog checks what it is given: a wave file that plays, a
// program that can be started. false with one line in reason when the reminder cannot be taken;
// a file or program that is not there is taken with --force, said in note.
bool CheckNamedFiles(const ReminderRequest& r, QString& reason, QString& note) {
    QStringList missing;
    if (!r.wav.isEmpty()) {
        const std::string wav = QFile::encodeName(r.wav).toStdString();
        std::string decodeReason;
        std::error_code ec;
        if (!std::filesystem::exists(wav, ec)) {
            missing << QStringLiteral("the wave file %1 does not exist").arg(r.wav);
        } else if (!WavePlayer::Decodes(wav, decodeReason)) {
            reason = QStringLiteral("cannot play the wave file %1: %2")
                         .arg(r.wav, QString::fromStdString(decodeReason));
            return false;
        }
    }
    if (!r.run.isEmpty()) {
        const auto words = ProgramLauncher::SplitCommandLine(r.run.toStdString());
        if (!words || words->empty()) {
            reason = QStringLiteral("--run takes a command line with balanced quotes, not '%1'").arg(r.run);
            return false;
        }
        const std::string& program = words->front();
        const QString name = QString::fromStdString(program);
        // A name with a slash is that file; FindProgram takes any other from PATH, if it is there.
        const bool path = program.find('/') != std::string::npos;
        std::error_code ec;
        const std::optional<std::string> found =
            path ? std::optional<std::string>(program) : ProgramLauncher::FindProgram(program);
        if (!found || !std::filesystem::exists(*found, ec)) {
            missing << (path ? QStringLiteral("the program %1 does not exist").arg(name)
                             : QStringLiteral("the program %1 is not on PATH").arg(name));
        } else if (::access(found->c_str(), X_OK) != 0 || std::filesystem::is_directory(*found, ec)) {
            reason =
                QStringLiteral("the program %1 cannot be started: it is not an executable file").arg(name);
            return false;
        }
    }
    if (missing.isEmpty())
        return true;
    if (!r.force) {
        reason =
            missing.join(QStringLiteral("; ")) + QStringLiteral(" (--force adds the reminder all the same)");
        return false;
    }
    note = QStringLiteral("added all the same (--force): ") + missing.join(QStringLiteral("; "));
    return true;
}

// The reminder that --add describes; null with one line in reason for bad input.
std::unique_ptr<CEvent> NewReminder(const ReminderRequest& r, QString& reason) {
    auto e = std::make_unique<CEvent>();
    std::string modelReason;
    if (!ReminderText::ParseWhen(r.when.toStdString(), *e, modelReason)) {
        reason = Q(modelReason);
        return nullptr;
    }
    QStringList lines;
    for (const QString& m : r.message)
        lines += m.split(QLatin1Char('\n'));
    if (lines.isEmpty() && r.popUp) {
        reason = QStringLiteral("a pop-up reminder needs its text: --message TEXT");
        return nullptr;
    }
    if (r.message.contains(QString())) {
        reason = QStringLiteral("--message takes the pop-up's text, not an empty one");
        return nullptr;
    }
    for (const QString& line : lines) {
        if (!Keepable(line, "message", reason))
            return nullptr;
        e->m_astrMessage.push_back(Utf8ToWin1252(line.toStdString()));
    }
    if (!Keepable(r.wav, "wave file's name", reason) || !Keepable(r.run, "command", reason))
        return nullptr;
    e->m_bEnabled = true;
    e->m_bPopUp = r.popUp;
    e->m_bBeep = r.beep;
    if (!r.wav.isEmpty()) {
        e->m_bPlayWav = true;
        e->m_strWavFile = Utf8ToWin1252(r.wav.toStdString());
    }
    if (!r.run.isEmpty()) {
        e->m_bLaunch = true;
        e->m_strProgram = Utf8ToWin1252(r.run.toStdString());
    }
    if (!e->m_bPopUp && !e->m_bBeep && !e->m_bPlayWav && !e->m_bLaunch) {
        reason = QStringLiteral("the reminder would do nothing: give it a pop-up, --beep, --wav or --run");
        return nullptr;
    }
    return e;
}

bool EditFor(const ReminderRequest& r, ReminderEdit& edit, QString& reason) {
    switch (r.kind) {
    case ReminderRequest::Kind::Add:
        edit.kind = ReminderEdit::Kind::Add;
        edit.added = NewReminder(r, reason);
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
        reason = QStringLiteral("not a change of the reminder list");
        return false;
    }
    edit.number = r.number;
    return true;
}

// The settings file read whole into doc, or defaults when there is none yet; false, said in one
// line, when it is there but cannot be read (it is then left as it is). The due moments are those
// the clock would start with (ReminderRealign::AtStart), so that what is listed is what fires; a
// change writes them with it, a look leaves the file to the clock.
bool ReadInto(CVarnoletDoc& doc, const std::string& path) {
    // A write that failed is said in its line, and the exit status tells it.
    doc.SetReportSink([](const Report& report) {
        if (!report.line.empty())
            CommandOutput::Say(QString::fromStdString(report.line));
    });
    std::error_code ec;
    if (std::filesystem::exists(path, ec) && !doc.LoadFrom(path, SettingsFileIo::Owner::User))
        return false;
    ReminderRealign::AtStart(doc.m_events);
    return true;
}

// The calendar written where the user said: 0 written, 1 the write failed, 2 a name that can
// take no calendar (a directory, a dangling link).
int ExportTo(const CVarnoletDoc& doc, const QString& file) {
    const std::string ics = IcsExport::Export(doc, CTimeValue::GetCurrentTime(), IcsExport::LocalZoneName());
    if (file == QLatin1String("-")) {
        std::fwrite(ics.data(), 1, ics.size(), stdout);
        if (std::fflush(stdout) == 0 && std::ferror(stdout) == 0)
            return 0;
        CommandOutput::Say(QStringLiteral("cannot write the calendar: %1")
                               .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    }
    std::string reason;
    const auto result = SettingsFileIo::WriteNamedFile(QFile::encodeName(file).toStdString(), ics, reason);
    if (result == SettingsFileIo::WriteResult::Written)
        return 0;
    CommandOutput::Say(QStringLiteral("cannot write %1: %2").arg(file, QString::fromStdString(reason)));
    return result == SettingsFileIo::WriteResult::Refused ? 2 : 1;
}

// A reading in a zone of the tz database (or a Windows zone name, as Outlook writes them).
std::optional<std::int64_t> ZoneMoment(const std::string& tzid, const IcsImport::Reading& r) {
    QTimeZone zone(QByteArray::fromStdString(tzid));
    if (!zone.isValid()) {
        const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(QByteArray::fromStdString(tzid));
        if (!iana.isEmpty())
            zone = QTimeZone(iana);
    }
    if (!zone.isValid())
        return std::nullopt;
    // With the offset before a change of it or the one after, whichever reads as the reading, the
    // earlier when both do (a reading the clocks repeat); a reading they skip takes the offset
    // before the change. As RFC 5545 says, and as the program places its own reminders.
    const qint64 wall = QDateTime(QDate(r.year, r.month, r.day),
                                  QTime(r.hour, r.minute, std::min(r.second, 59)), QTimeZone::utc())
                            .toSecsSinceEpoch();
    const auto offsetAt = [&zone](qint64 t) {
        return zone.offsetFromUtc(QDateTime::fromSecsSinceEpoch(t, QTimeZone::utc()));
    };
    const qint64 before = wall - offsetAt(wall - 12 * 3600);
    const qint64 after = wall - offsetAt(wall + 12 * 3600);
    for (const qint64 candidate : {std::min(before, after), std::max(before, after)})
        if (candidate + offsetAt(candidate) == wall)
            return candidate;
    return before;
}

// The components of the calendar file, each with the reminder it becomes or why it is left out.
bool ReadCalendar(const QString& file, std::vector<IcsImport::Item>& items, QString& reason) {
    std::string text;
    std::string modelReason;
    const IcsImport::Options options{CTimeValue::GetCurrentTime(), IcsExport::LocalZoneName(), ZoneMoment};
    if (!IcsImport::ReadFile(QFile::encodeName(file).toStdString(), text, modelReason) ||
        !IcsImport::Read(text, options, items, modelReason)) {
        reason = Q(modelReason);
        return false;
    }
    return true;
}

// The import on doc: every component's line, then the sum.
int ImportInto(CVarnoletDoc& doc, const ReminderRequest& r, QString& answer) {
    std::vector<IcsImport::Item> items;
    if (!ReadCalendar(r.file, items, answer))
        return 2;
    const IcsImport::Outcome outcome = IcsImport::Apply(doc, items, r.dryRun);
    answer.clear();
    for (const std::string& line : outcome.lines)
        answer += Q(line) + QLatin1Char('\n');
    answer += Q(outcome.Summary(r.dryRun));
    return 0;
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
                {"enabled", e.m_bEnabled},
                {"frequency", Q(ReminderText::FrequencyName(e.m_nFrequency))},
                {"when", Q(ReminderText::When(e))},
                {"next", valid ? QJsonValue(IsoLocal(e.m_time)) : QJsonValue()},
                {"next_epoch", valid ? QJsonValue(static_cast<qint64>(e.m_time.GetTime())) : QJsonValue()},
                {"actions", QJsonArray::fromStringList(actions)},
                {"message", lines}};
            if (e.m_bPlayWav)
                o.insert(QStringLiteral("wav"), FromFile(e.m_strWavFile));
            if (e.m_bLaunch)
                o.insert(QStringLiteral("run"), FromFile(e.m_strWorkDir + e.m_strProgram));
            all.append(o);
            continue;
        }
        text += QStringLiteral("%1  %2  %3  next %4  %5  %6\n")
                    .arg(i + 1, 2)
                    .arg(e.m_bEnabled ? QStringLiteral("on ") : QStringLiteral("off"))
                    .arg(Q(ReminderText::When(e)), -21)
                    .arg(Q(ReminderText::LocalMoment(e.m_time)), -20)
                    .arg(actions.isEmpty() ? QStringLiteral("-") : actions.join(QLatin1Char(',')), -19)
                    .arg(FirstLine(e));
    }
    if (json)
        return QString::fromUtf8(QJsonDocument(all).toJson(QJsonDocument::Indented));
    return text.isEmpty() ? QStringLiteral("no reminders\n") : text;
}

bool PrintAgenda(const CVarnoletDoc& doc, int days, bool json, std::FILE* out) {
    // What each occurrence says, once a reminder: the agenda itself is written as it comes. What
    // the file holds is shown on a terminal, never obeyed; JSON escapes control characters itself.
    const auto shown = [json](const std::string& win1252) {
        const std::string utf8 = Win1252ToUtf8(win1252);
        return json ? utf8 : TerminalText::Line(utf8);
    };
    std::vector<std::string> what(static_cast<std::size_t>(doc.GetEventCount()) + 1);
    what[0] = shown("Big Event: " + doc.m_strBigEventCaption);
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (!e.m_astrMessage.empty())
            what[static_cast<std::size_t>(i) + 1] = shown(e.m_astrMessage.front());
    }
    AgendaStream stream(doc, CTimeValue::GetCurrentTime(), days);
    AgendaEntry entry;
    std::string line;
    bool any = false;
    while (stream.Next(entry)) {
        line.clear();
        const std::string& text = what[static_cast<std::size_t>(entry.reminder)];
        if (json) {
            line += any ? ",\n  {\"due\": \"" : "[\n  {\"due\": \"";
            AppendIsoReading(line, entry.local);
            line += "\", \"due_epoch\": " + std::to_string(entry.when.GetTime());
            line += ", \"reminder\": " + std::to_string(entry.reminder) + ", \"text\": ";
            AppendJsonString(line, text);
            line += ", \"notes\": [";
            for (std::size_t n = 0; n < entry.notes.size(); ++n) {
                if (n > 0)
                    line += ", ";
                AppendJsonString(line, entry.notes[n]);
            }
            line += "]}";
        } else {
            line += ReminderText::LocalReading(entry.local);
            char number[16] = "    ";
            if (entry.reminder > 0)
                std::snprintf(number, sizeof number, "#%-3d", entry.reminder);
            line += "  ";
            line += number;
            line += "  ";
            line += text;
            for (std::size_t n = 0; n < entry.notes.size(); ++n) {
                line += n == 0 ? "  [" : "; ";
                line += entry.notes[n];
            }
            line += entry.notes.empty() ? "\n" : "]\n";
        }
        any = true;
        if (std::fwrite(line.data(), 1, line.size(), out) != line.size())
            return false;
    }
    if (json)
        line = any ? "\n]\n" : "[]\n";
    else
        line = any ? "" : "nothing due in the next " + std::to_string(days) + " days\n";
    std::fwrite(line.data(), 1, line.size(), out);
    return std::fflush(out) == 0 && std::ferror(out) == 0;
}

int ApplyReminderRequest(CVarnoletDoc& doc, const ReminderRequest& request, QString& answer) {
    if (request.kind == ReminderRequest::Kind::ImportIcs)
        return ImportInto(doc, request, answer);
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
// An import reads and checks a file of up to 16 MiB first.
constexpr int kRemoteImportTimeoutMs = 60000;
// A change made on the file holds its lock for a moment: another change waits for it this long.
constexpr int kLockPatienceMs = 10000;

enum class Asked { Answered, NobodyListens, NoAnswer };

// The change made by the running copy: its answer printed and its status in status. NobodyListens
// when no copy took the command (nothing was sent), with why in reason.
Asked AskRunningCopy(const ReminderRequest& request, const std::string& canonicalPath, int& status,
                     QString& reason) {
    const QString name =
        CInstanceChannel::ServerNameFor(QFile::decodeName(QByteArray::fromStdString(canonicalPath)));
    bool sent = false;
    const std::optional<QByteArray> reply = CInstanceChannel::Ask(
        name, RemoteCommandFor(request),
        request.kind == ReminderRequest::Kind::ImportIcs ? kRemoteImportTimeoutMs : kRemoteTimeoutMs, reason,
        &sent);
    if (!reply) {
        if (!sent)
            return Asked::NobodyListens;
        // It may have carried the change out and written it before it failed to answer.
        CommandOutput::Say(QStringLiteral("the running Varnolet that holds %1 took the change but gave no "
                                          "answer (%2); it may have been made: see varnolet --list")
                               .arg(QString::fromStdString(canonicalPath), reason));
        status = 1;
        return Asked::NoAnswer;
    }
    const qsizetype space = reply->indexOf(' ');
    bool ok = false;
    status = reply->left(space).toInt(&ok);
    const QString message = QString::fromUtf8(space < 0 ? QByteArray() : reply->mid(space + 1));
    if (!ok) {
        CommandOutput::Say(
            QStringLiteral("the running Varnolet answered: %1").arg(QString::fromUtf8(*reply)));
        status = 1;
        return Asked::Answered;
    }
    const QString said = message + QStringLiteral(" (by the running Varnolet)");
    status == 0 ? CommandOutput::Answer(said + QLatin1Char('\n')) : CommandOutput::Say(said);
    return Asked::Answered;
}

// Whether one of the dialogs that hold a copy of the reminder list shows: the Scheduled
// Reminder dialog, or the save prompt that follows Browse.
bool ListCopyOpen() {
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(), [](const QWidget* w) {
        return w->isVisible() && (qobject_cast<const CScheduleDlg*>(w) != nullptr ||
                                  qobject_cast<const CVerifyDlg*>(w) != nullptr);
    });
}

// Bad input is said the same whether a copy runs or not, and before anything is sent to it.
bool CheckedChange(const ReminderRequest& request, QString& reason) {
    if (request.kind == ReminderRequest::Kind::Add) {
        ReminderEdit edit;
        std::string modelReason;
        if (!EditFor(request, edit, reason))
            return false;
        if (!FitsTheFile(*edit.added, modelReason)) {
            reason = Q(modelReason);
            return false;
        }
    }
    const qsizetype bytes = RemoteCommandFor(request).size();
    if (bytes > CInstanceChannel::kMaxLineBytes) {
        reason = QStringLiteral("the change is too long to hand to a running Varnolet: %1 bytes, at most %2")
                     .arg(bytes)
                     .arg(CInstanceChannel::kMaxLineBytes);
        return false;
    }
    return true;
}

int ChangeFile(const ReminderRequest& request, const std::string& settingsPath) {
    CVarnoletDoc doc;
    if (!ReadInto(doc, settingsPath))
        return 1;
    QString answer;
    const int status = ApplyReminderRequest(doc, request, answer);
    if (status != 0) {
        CommandOutput::Say(answer);
        return status;
    }
    doc.m_strCfgPath = settingsPath;
    if (!doc.WriteSettingsFile())
        return 1; // the document said why, in one line
    CommandOutput::Answer(answer + QLatin1Char('\n'));
    // The change is made: a calendar folder that cannot follow is said, not a failure of it.
    const CProfile profile(CProfile::DefaultPath());
    const QString folder = CalendarFolder::Configured(profile);
    QString reason;
    if (!folder.isEmpty() && !CalendarFolder::Publish(doc, folder, reason))
        CommandOutput::Say(QStringLiteral("the calendar folder is not up to date: %1").arg(reason));
    return 0;
}

QString PublishedMessage(const QString& folder) {
    return folder.isEmpty()
               ? QStringLiteral("the reminders are no longer published; the folder is left as it is")
               : QStringLiteral("the reminders are published to %1 after every change, one .ics file each "
                                "(changes made in that folder are not read back)")
                     .arg(folder);
}

// --publish-vdir while no copy runs: the profile names the folder, and the settings file fills it.
int PublishFromFile(const ReminderRequest& request, const std::string& settingsPath) {
    CProfile profile(CProfile::DefaultPath());
    CalendarFolder::Configure(profile, request.folder);
    if (!request.folder.isEmpty()) {
        CVarnoletDoc doc;
        if (!ReadInto(doc, settingsPath))
            return 1; // the document said why, in one line
        QString reason;
        if (!CalendarFolder::Publish(doc, request.folder, reason)) {
            CommandOutput::Say(reason);
            return 1;
        }
    }
    CommandOutput::Answer(PublishedMessage(request.folder) + QLatin1Char('\n'));
    return 0;
}

} // namespace

QByteArray RemoteCommandFor(const ReminderRequest& request) {
    QByteArray line = kRemoteVerb;
    // Encoding turns a space into %20 and a newline into %0A, so the plain spaces are separators
    // alone and the command stays on one line: "call home" travels as call%20home.
    for (const QString& argument : request.arguments)
        line += ' ' + QUrl::toPercentEncoding(argument);
    return line;
}

bool IsRemoteReminderCommand(const QByteArray& command) {
    // The space after the verb keeps longer words that merely begin with it from matching; the
    // bare verb is accepted too and is then refused by AnswerRemoteCommand.
    return command == kRemoteVerb || command.startsWith(QByteArray(kRemoteVerb) + ' ');
}

QByteArray AnswerRemoteCommand(CVarnoletDoc& doc, const QByteArray& command,
                               const RunningCopyActions& actions) {
    QStringList arguments{QStringLiteral("varnolet")};
    for (const QByteArray& word : command.split(' ').mid(1))
        arguments << QUrl::fromPercentEncoding(word);
    const CommandLine line = ParseCommandLine(arguments);
    if (line.action == CommandAction::Reminders && line.reminders.kind == ReminderRequest::Kind::Snooze) {
        // No dialog is in the way: Browse keeps what was added to the list while it was open.
        if (!actions.snooze || !actions.snooze(line.reminders.minutes))
            return "1 no pop-up is shown; nothing to snooze";
        return "0 snoozed for " + QByteArray::number(line.reminders.minutes) +
               (line.reminders.minutes == 1 ? " minute" : " minutes");
    }
    if (line.action == CommandAction::Reminders &&
        line.reminders.kind == ReminderRequest::Kind::PublishVdir) {
        QString reason;
        if (!actions.publishVdir)
            return "1 this copy does not publish the reminders";
        if (!actions.publishVdir(line.reminders.folder, reason))
            return "1 " + reason.toUtf8();
        return "0 " + PublishedMessage(line.reminders.folder).toUtf8();
    }
    if (line.action != CommandAction::Reminders || !line.reminders.ChangesTheList())
        return "2 not a change of the reminder list: " + line.reason.toUtf8();
    // A dialog that edits the list would put back its own copy of it when it closes; any other
    // box (a failed save's, say) is no reason to refuse.
    if (ListCopyOpen())
        return "1 a dialog is open in the running Varnolet; close it and try again";
    QString answer;
    const int status = ApplyReminderRequest(doc, line.reminders, answer);
    // The reply is one line: of an import's listing, its sum (the asking start lists the rest).
    answer = answer.section(QLatin1Char('\n'), -1);
    if (status == 0 && !doc.WriteSettingsFile())
        return "1 the change was made but the settings file could not be written: " + answer.toUtf8();
    return QByteArray::number(status) + ' ' + answer.toUtf8();
}

namespace {

// What an import leaves out, listed by the asking start before the running copy adds the rest
// (its answer is only the sum). False when the file cannot be read: said, and nothing is asked.
bool ListLeftOut(const ReminderRequest& request) {
    std::vector<IcsImport::Item> items;
    QString reason;
    if (!ReadCalendar(request.file, items, reason)) {
        CommandOutput::Say(reason);
        return false;
    }
    CVarnoletDoc none;
    for (const std::string& line : IcsImport::Apply(none, items, true).lines)
        if (line.rfind("left out ", 0) == 0)
            CommandOutput::Answer(Q(line) + QLatin1Char('\n'));
    return true;
}

// A change (a snooze and a calendar folder too) goes to the copy that holds the lock, or is made
// on the file once this command holds it. A lock held with no copy listening is another command's
// change (or a copy starting): waited for, a short while.
int RunChange(const ReminderRequest& request, const std::string& settingsPath) {
    QString reason;
    if (!CheckedChange(request, reason)) {
        CommandOutput::Say(reason);
        return 2;
    }
    const std::string canonical = CInstanceLock::CanonicalPath(settingsPath);
    const QDeadlineTimer deadline(kLockPatienceMs);
    bool listed = false;
    for (int pauseMs = 2;; pauseMs = std::min(pauseMs * 2, 50)) {
        CInstanceLock lock;
        std::string lockReason;
        switch (lock.Acquire(canonical, lockReason)) {
        case CInstanceLock::Result::Acquired:
            if (request.NeedsTheRunningCopy()) {
                CommandOutput::Say(QStringLiteral("no Varnolet runs for %1, so no pop-up is shown; "
                                                  "nothing to snooze")
                                       .arg(QString::fromStdString(settingsPath)));
                return 1;
            }
            if (request.kind == ReminderRequest::Kind::PublishVdir)
                return PublishFromFile(request, settingsPath);
            return ChangeFile(request, settingsPath);
        case CInstanceLock::Result::Unavailable:
            CommandOutput::Say(
                QStringLiteral("cannot lock %1 (%2); nothing changed")
                    .arg(QString::fromStdString(settingsPath), QString::fromStdString(lockReason)));
            return 1;
        case CInstanceLock::Result::HeldElsewhere:
            break;
        }
        // What an import leaves out is listed here, once, before the running copy is asked.
        if (request.kind == ReminderRequest::Kind::ImportIcs && !listed) {
            if (!ListLeftOut(request))
                return 2;
            listed = true;
        }
        int status = 1;
        if (AskRunningCopy(request, canonical, status, reason) != Asked::NobodyListens)
            return status;
        if (deadline.hasExpired())
            break;
        QThread::msleep(static_cast<unsigned long>(pauseMs));
    }
    long pid = 0;
    CInstanceLock::IsHeld(canonical, pid);
    CommandOutput::Say(QStringLiteral("%1 is locked by %2, which does not answer (%3); nothing changed")
                           .arg(QString::fromStdString(canonical),
                                pid > 0 ? QStringLiteral("another Varnolet (process %1)").arg(pid)
                                        : QStringLiteral("another Varnolet"),
                                reason));
    return 1;
}

} // namespace

int RunReminderRequest(const ReminderRequest& given, const std::string& settingsPath) {
    ReminderRequest request = given;
    if (request.kind == ReminderRequest::Kind::Add) {
        // Here, where the names were given (the running copy has another working folder).
        QString reason;
        QString note;
        if (!CheckNamedFiles(request, reason, note)) {
            CommandOutput::Say(reason);
            return 2;
        }
        if (!note.isEmpty())
            CommandOutput::Say(note);
    }
    if (settingsPath.empty()) {
        // No settings file, as the line before said: nothing is read or changed, though a
        // reminder that could never be added is still told as bad input.
        CVarnoletDoc scratch;
        QString answer;
        if (request.kind == ReminderRequest::Kind::Add &&
            ApplyReminderRequest(scratch, request, answer) == 2) {
            CommandOutput::Say(answer);
            return 2;
        }
        return 1;
    }
    if (request.kind == ReminderRequest::Kind::PublishVdir) {
        // The running copy has another current folder: it is told the folder's whole name.
        if (!request.folder.isEmpty()) {
            QString reason;
            request.folder = CalendarFolder::Prepare(request.folder, reason);
            if (request.folder.isEmpty()) {
                CommandOutput::Say(QStringLiteral("%1; nothing changed").arg(reason));
                return 2;
            }
        }
        request.arguments = {QStringLiteral("--publish-vdir"),
                             request.folder.isEmpty() ? QStringLiteral("off") : request.folder};
    }
    if (request.GoesToTheRunningCopy())
        return RunChange(request, settingsPath);
    CVarnoletDoc doc;
    if (!ReadInto(doc, settingsPath))
        return 1;
    switch (request.kind) {
    case ReminderRequest::Kind::List:
        request.json ? CommandOutput::AnswerJson(ListText(doc, true))
                     : CommandOutput::Answer(ListText(doc, false));
        return 0;
    case ReminderRequest::Kind::Agenda:
        if (PrintAgenda(doc, request.days, request.json, stdout))
            return 0;
        CommandOutput::Say(
            QStringLiteral("cannot write the agenda: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
        return 1;
    case ReminderRequest::Kind::ExportIcs:
        return ExportTo(doc, request.file);
    case ReminderRequest::Kind::ImportIcs: { // --dry-run: on a copy of the list, nothing written
        QString answer;
        const int status = ImportInto(doc, request, answer);
        status == 0 ? CommandOutput::Answer(answer + QLatin1Char('\n')) : CommandOutput::Say(answer);
        return status;
    }
    default:
        return 0;
    }
}
