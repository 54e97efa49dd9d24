#include "CommandRunner.h"

#include "Autostart.h"
#include "Diagnostics.h"
#include "ReminderCommands.h"
#include "SettingsLocation.h"
#include "TerminalText.h"
#include "VarnoletVersion.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

void PrintTo(std::FILE* stream, const QString& text) {
    const std::string bytes = TerminalText::Lines(text.toLocal8Bit().toStdString());
    std::fwrite(bytes.data(), 1, bytes.size(), stream);
}

} // namespace

int RunCommandLine(const CommandLine& commandLine, int argc, char** argv) {
    QCoreApplication::setApplicationName(QString::fromUtf8(kVarnoletTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kVarnoletVersion));
    if (commandLine.action == CommandAction::Check) {
        return RunDiagnostics(argc, argv); // makes its own application object: it may need a display
    }
    const QCoreApplication core(argc, argv);
    switch (commandLine.action) {
    case CommandAction::Help:
        PrintTo(stdout, CommandLineHelp());
        return 0;
    case CommandAction::Version:
        std::printf("%s %s\n", kVarnoletTitle, kVarnoletVersion);
        return 0;
    case CommandAction::AutostartOn:
    case CommandAction::AutostartOff: {
        const bool on = commandLine.action == CommandAction::AutostartOn;
        const QString entry = AutostartEntryPath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        QString message;
        const bool ok = SetAutostart(on, QCoreApplication::applicationFilePath(), entry, message);
        PrintTo(ok ? stdout : stderr, message + QLatin1Char('\n'));
        return ok ? 0 : 1;
    }
    case CommandAction::Error:
        PrintTo(stderr, QStringLiteral("varnolet: %1\nTry 'varnolet --help'.\n").arg(commandLine.error));
        return 2;
    case CommandAction::Reminders: {
        const SettingsFileChoice settings =
            ChooseSettingsFile(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                               std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
        if (!settings.note.empty()) {
            PrintTo(stderr, QStringLiteral("varnolet: %1\n").arg(QString::fromStdString(settings.note)));
        }
        return RunReminderRequest(commandLine.reminders, settings.path);
    }
    case CommandAction::Run:
    case CommandAction::Check:
        break;
    }
    return 0;
}
