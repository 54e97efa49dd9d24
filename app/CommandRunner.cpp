/*
 * Carries out one parsed command line and turns its outcome into the exit status. The check
 * branches off before an application object exists; the other actions run under a
 * QCoreApplication, which needs no display. Autostart and reminder actions work out their paths
 * from the environment and the program's own location.
 */
#include "CommandRunner.h"

#include "Autostart.h"
#include "CommandOutput.h"
#include "Diagnostics.h"
#include "ReminderCommands.h"
#include "SettingsLocation.h"
#include "VarnoletVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

int RunCommandLine(const CommandLine& commandLine, int argc, char** argv) {
    // Static setters that may run before an application object exists, so the check gets them as
    // well.
    QCoreApplication::setApplicationName(QString::fromUtf8(kVarnoletTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kVarnoletVersion));
    if (commandLine.action == CommandAction::Check) {
        return RunDiagnostics(argc, argv); // makes its own application object: it may need a display
    }
    // Qt allows one application object at a time, so this one comes after the check has returned.
    // applicationFilePath and applicationDirPath below need it.
    const QCoreApplication core(argc, argv);
    switch (commandLine.action) {
    case CommandAction::Help:
        CommandOutput::Answer(CommandLineHelp());
        return 0;
    case CommandAction::Version:
        CommandOutput::Answer(QStringLiteral("%1 %2\n").arg(QString::fromUtf8(kVarnoletTitle),
                                                            QString::fromUtf8(kVarnoletVersion)));
        return 0;
    case CommandAction::AutostartOn:
    case CommandAction::AutostartOff: {
        const bool on = commandLine.action == CommandAction::AutostartOn;
        const QString entry = AutostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        QString message;
        const bool ok = SetAutostart(on, QCoreApplication::applicationFilePath(), entry, message);
        // Its texts name the program themselves when they tell a failure.
        CommandOutput::Answer(message + QLatin1Char('\n'), ok ? stdout : stderr);
        return ok ? 0 : 1;
    }
    case CommandAction::Error:
        CommandOutput::SayUsageMistake(commandLine.reason);
        return 2;
    case CommandAction::Reminders: {
        const SettingsFileChoice settings =
            ChooseSettingsFile(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                               std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        // A note does not stop the request: it goes to standard error, apart from the answer on
        // standard output, and the chosen path is handed on as it is.
        if (!settings.note.empty()) {
            CommandOutput::Say(QString::fromStdString(settings.note));
        }
        return RunReminderRequest(commandLine.reminders, settings.path);
    }
    case CommandAction::Run:
    case CommandAction::Check:
        break;
    }
    return 0;
}
