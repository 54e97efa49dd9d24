#pragma once

#include "ReminderRequest.h"

#include <QString>
#include <QStringList>

// What the command line asks for. Everything but Run is answered without a window and, except
// for Check, without a display.
enum class CommandAction {
    Run,          // the clock
    Help,         // --help
    Version,      // --version
    Check,        // --check
    AutostartOn,  // --autostart on
    AutostartOff, // --autostart off
    Reminders,    // --list, --add, --remove, --enable, --disable, --agenda, --export-ics, --import-ics,
                  //   --snooze, --publish-vdir
    Error,        // a usage mistake, said in CommandLine::reason
};

struct CommandLine {
    CommandAction action = CommandAction::Run;
    QString reason;            // one line, for Error
    ReminderRequest reminders; // for Reminders
};

// Parses the arguments (argv[0] first). Qt's own options (-platform, -display, -session, ...)
// are let through for the QApplication; anything else unknown is an Error.
CommandLine ParseCommandLine(const QStringList& arguments);

// The --help text.
QString CommandLineHelp();

// The arguments of main() as Qt reads them.
QStringList ArgumentsOf(int argc, char** argv);
