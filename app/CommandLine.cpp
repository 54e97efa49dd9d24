#include "CommandLine.h"

#include "Autostart.h"
#include "Diagnostics.h"
#include "VarnoletVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// Qt's options that take a value and those that do not; the QApplication reads them itself.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",
    "display",     "geometry",           "title",         "name",
    "style",       "stylesheet",         "session",       "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

struct Parser {
    QCommandLineParser parser;
    QCommandLineOption help{QStringList{QStringLiteral("h"), QStringLiteral("help")},
                            QStringLiteral("Show this help and exit.")};
    QCommandLineOption version{QStringList{QStringLiteral("v"), QStringLiteral("version")},
                               QStringLiteral("Show the name and version and exit.")};
    QCommandLineOption check{QStringLiteral("check"),
                             QStringLiteral("Tell whether the display, the system tray, the sound device, "
                                            "the bell and the settings file are in order and whether a "
                                            "copy of the clock runs for that file, and exit (status 0 "
                                            "when all is in order, 1 when not).")};
    QCommandLineOption autostart{QStringLiteral("autostart"),
                                 QStringLiteral("Start the clock at login (on) or no longer (off), "
                                                "through an entry in ~/.config/autostart/, and exit."),
                                 QStringLiteral("on|off")};

    Parser() {
        parser.setApplicationDescription(QString::fromUtf8(kVarnoletDescription));
        // Qt's own options come with one dash ("-platform xcb"), as Qt documents them.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(check);
        parser.addOption(autostart);
        for (const char* name : kQtValueOptions) {
            QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        for (const char* name : kQtFlagOptions) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

CommandLine Mistake(const QString& what) {
    return CommandLine{CommandAction::Error, what};
}

void PrintTo(std::FILE* stream, const QString& text) {
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, static_cast<std::size_t>(bytes.size()), stream);
}

} // namespace

QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    Parser p;
    if (!p.parser.parse(arguments)) {
        return Mistake(p.parser.errorText());
    }
    if (p.parser.isSet(p.help)) {
        return CommandLine{CommandAction::Help, {}};
    }
    if (p.parser.isSet(p.version)) {
        return CommandLine{CommandAction::Version, {}};
    }
    if (!p.parser.positionalArguments().isEmpty()) {
        return Mistake(
            QStringLiteral("Unexpected argument '%1'.").arg(p.parser.positionalArguments().first()));
    }
    const bool check = p.parser.isSet(p.check);
    const bool autostart = p.parser.isSet(p.autostart);
    if (check && autostart) {
        return Mistake(QStringLiteral("--check and --autostart go one at a time."));
    }
    if (check) {
        return CommandLine{CommandAction::Check, {}};
    }
    if (autostart) {
        const QStringList values = p.parser.values(p.autostart);
        if (values.size() == 1 && values.first() == QLatin1String("on")) {
            return CommandLine{CommandAction::AutostartOn, {}};
        }
        if (values.size() == 1 && values.first() == QLatin1String("off")) {
            return CommandLine{CommandAction::AutostartOff, {}};
        }
        return Mistake(
            QStringLiteral("--autostart takes on or off, not '%1'.").arg(values.join(QLatin1Char(' '))));
    }
    return CommandLine{CommandAction::Run, {}};
}

QString CommandLineHelp() {
    Parser p;
    QString text = p.parser.helpText();
    // Qt names the program by the path it was started with; the usage line wants its name.
    const QStringList arguments = QCoreApplication::arguments();
    if (!arguments.isEmpty()) {
        const QString usage = QStringLiteral("Usage: ");
        if (text.startsWith(usage + arguments.first())) {
            text.replace(usage.size(), arguments.first().size(), QFileInfo(arguments.first()).fileName());
        }
    }
    return text;
}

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
    case CommandAction::Run:
    case CommandAction::Check:
        break;
    }
    return 0;
}
