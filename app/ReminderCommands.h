#pragma once

#include <QString>
#include <QStringList>

#include <cstdio>
#include <functional>
#include <string>

class CVarnoletDoc;

// The reminder commands of the command line: --list, --add, --remove, --enable, --disable,
// --agenda, --export-ics and --import-ics. They read the settings file; the ones that change the list do it
// through the running copy when one runs, and on the file under its lock when none does.
struct ReminderRequest {
    enum class Kind {
        None,
        List,
        Add,
        Remove,
        Enable,
        Disable,
        Agenda,
        ExportIcs,
        ImportIcs,
        Snooze,
        PublishVdir
    };
    Kind kind = Kind::None;
    bool json = false;     // --json, with --list and --agenda
    int number = 0;        // --remove, --enable, --disable N
    int days = 7;          // --agenda [DAYS]
    QString when;          // --add WHEN
    QStringList message;   // --message TEXT (repeated or with newlines: one line each)
    bool beep = false;     // --beep
    QString wav;           // --wav FILE
    QString run;           // --run COMMAND
    bool popUp = true;     // not --no-popup
    bool force = false;    // --force: a --wav file or --run program that is not there is taken
    QString file;          // --export-ics FILE ("-" for standard output), --import-ics FILE (absolute)
    bool dryRun = false;   // --dry-run, with --import-ics
    int minutes = 0;       // --snooze MINUTES
    QString folder;        // --publish-vdir DIR; empty for "off"
    QStringList arguments; // the command line as given, for the running copy
    bool ChangesTheList() const {
        return kind == Kind::Add || kind == Kind::Remove || kind == Kind::Enable || kind == Kind::Disable ||
               (kind == Kind::ImportIcs && !dryRun);
    }
    // What only the running copy can do: it shows the pop-ups.
    bool NeedsTheRunningCopy() const { return kind == Kind::Snooze; }
    // What the running copy does when one runs, so that it has it at once.
    bool GoesToTheRunningCopy() const {
        return ChangesTheList() || NeedsTheRunningCopy() || kind == Kind::PublishVdir;
    }
};

// Carries out a request on the settings file at settingsPath and gives the exit status: 0 done,
// 1 the file could not be read or written, 2 bad input (one line said, nothing written). A change
// goes to the copy that runs for that file, when one does, and is made on the file under the
// file's lock otherwise, so that the two never write over each other.
int RunReminderRequest(const ReminderRequest& request, const std::string& settingsPath);

// What the running copy is sent for a change, and how it reads it back: "reminders" and the
// arguments, each percent-encoded, on one line.
QByteArray RemoteCommandFor(const ReminderRequest& request);
bool IsRemoteReminderCommand(const QByteArray& command);

// What the running copy does for a later start beyond changing its document's list.
struct RunningCopyActions {
    // Snoozes the shown pop-up for minutes; false when no pop-up is shown.
    std::function<bool(int minutes)> snooze;
    // Publishes the reminders to folder from now on (none when empty); false with one line in error
    // when the folder could not be brought up to date.
    std::function<bool(const QString& folder, QString& error)> publishVdir;
};

// The running copy's side: the change carried out on its document and written; the reply line is
// "<status> <message>".
QByteArray AnswerRemoteCommand(CVarnoletDoc& doc, const QByteArray& command,
                               const RunningCopyActions& actions = {});

// A change asked for by another start, carried out on the running copy's own document; the
// answer is the status (0 or 2) and what to print (an import lists each component on a line of
// its own, its last line the sum). The caller writes the settings file.
int ApplyReminderRequest(CVarnoletDoc& doc, const ReminderRequest& request, QString& answer);

// The --list text (plain or JSON) of doc, as printed.
QString ListText(const CVarnoletDoc& doc, bool json);
// The --agenda (plain or JSON) of doc written to out as it is worked out, occurrence by
// occurrence, so that a long one never waits whole in memory; false when out could not take it.
bool PrintAgenda(const CVarnoletDoc& doc, int days, bool json, std::FILE* out);
