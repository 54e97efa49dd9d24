#pragma once

#include <QString>
#include <QStringList>

// What one reminder command of the command line asks for (--list, --add, --remove, --enable,
// --disable, --agenda, --export-ics, --import-ics, --snooze, --publish-vdir), as ParseCommandLine
// reads it. RunReminderRequest (ReminderCommands.h) carries it out: the commands read the settings
// file, and the ones that change the list do it through the running copy when one runs, and on the
// file under its lock when none does.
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
