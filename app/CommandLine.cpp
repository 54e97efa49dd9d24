/*
 * Turns the program's arguments into one CommandLine: an action, with an error text or a filled
 * ReminderRequest where the action needs it. ParseCommandLine parses with the options declared in
 * Parser, answers help and version first, then lets ParseReminderRequest look for a reminder
 * command. A result of Run from there means that none was asked for, and only then are --check,
 * --autostart and a plain start considered. Nothing is printed or carried out here: a wrong
 * combination or value comes back as an Error result for the caller to show.
 */
#include "CommandLine.h"

#include "Snooze.h"
#include "VarnoletVersion.h"

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>

#include <memory>
#include <optional>

namespace {

// Qt's options that take a value and those that do not; the QApplication reads them itself.
const char* const kQtValueOptions[] = {
    "platform",    "platformpluginpath", "platformtheme", "plugin",
    "display",     "geometry",           "title",         "name",
    "style",       "stylesheet",         "session",       "qwindowgeometry",
    "qwindowicon", "qwindowtitle",       "qmljsdebugger"};
const char* const kQtFlagOptions[] = {"reverse", "widgetcount", "nograb", "dograb", "sync"};

// The one declaration of the options, used for parsing and for the help text alike. The option
// members are initialised before the constructor body runs, so the constructor can add them, and
// later lookups pass the same members instead of repeating names.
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
    // The parser takes whatever word follows; ParseCommandLine checks that it is on or off.
    QCommandLineOption autostart{QStringLiteral("autostart"),
                                 QStringLiteral("Start the clock at login (on) or no longer (off), "
                                                "through an entry in ~/.config/autostart/, and exit."),
                                 QStringLiteral("on|off")};

    // The reminder commands.
    QCommandLineOption list{QStringLiteral("list"),
                            QStringLiteral("List the reminders, one line each: number, on or off, when, next "
                                           "due moment, actions, first message line; and exit.")};
    QCommandLineOption json{QStringLiteral("json"),
                            QStringLiteral("With --list or --agenda: print JSON, for scripts.")};
    QCommandLineOption add{QStringLiteral("add"),
                           QStringLiteral("Add a reminder due WHEN: \"once Dec 31 23:59\", \"daily 07:30\", "
                                          "\"weekly Thursday 18:00\", \"monthly day 31 09:00\" or "
                                          "\"yearly Feb 29 08:00\"; with the options below; and exit."),
                           QStringLiteral("WHEN")};
    // Each use adds one value, and the values are read as a list in the order given.
    QCommandLineOption message{
        QStringLiteral("message"),
        QStringLiteral("With --add: the pop-up's text (give it again for more lines)."),
        QStringLiteral("TEXT")};
    QCommandLineOption beep{QStringLiteral("beep"), QStringLiteral("With --add: ring the bell.")};
    QCommandLineOption wav{QStringLiteral("wav"), QStringLiteral("With --add: play this wave file."),
                           QStringLiteral("FILE")};
    QCommandLineOption run{QStringLiteral("run"),
                           QStringLiteral("With --add: start this command line (no shell; see the guide)."),
                           QStringLiteral("COMMAND")};
    QCommandLineOption noPopup{QStringLiteral("no-popup"), QStringLiteral("With --add: no pop-up window.")};
    QCommandLineOption force{QStringLiteral("force"),
                             QStringLiteral("With --add: take a --wav file or a --run program that is not "
                                            "there (yet).")};
    QCommandLineOption remove{QStringLiteral("remove"),
                              QStringLiteral("Remove reminder N (as --list numbers it)."),
                              QStringLiteral("N")};
    QCommandLineOption enable{QStringLiteral("enable"), QStringLiteral("Switch reminder N on."),
                              QStringLiteral("N")};
    QCommandLineOption disable{QStringLiteral("disable"), QStringLiteral("Switch reminder N off."),
                               QStringLiteral("N")};
    // Declared without a value, since a QCommandLineOption either requires one or takes none. The
    // optional number of days therefore arrives as a positional argument: "--agenda 14" leaves
    // "14" there.
    QCommandLineOption agenda{
        QStringLiteral("agenda"),
        QStringLiteral("List what comes due in the next DAYS days (7 unless given after it), "
                       "with the calendar rules that shaped it, and exit.")};
    // The range is written out in this text, while the check in ParseReminderRequest uses the
    // Snooze constants; change both together.
    QCommandLineOption snooze{
        QStringLiteral("snooze"),
        QStringLiteral("Put off the reminder pop-up the running clock shows for MINUTES (1 to 1440): it "
                       "is acknowledged and comes due again, once, then; and exit."),
        QStringLiteral("MINUTES")};
    QCommandLineOption publishVdir{
        QStringLiteral("publish-vdir"),
        QStringLiteral("Keep the reminders in DIR as a calendar, one .ics file each, brought up to date "
                       "after every change (for vdirsyncer and CalDAV; nothing is read back from it), "
                       "or no longer (off); and exit."),
        QStringLiteral("DIR|off")};
    QCommandLineOption exportIcs{
        QStringLiteral("export-ics"),
        QStringLiteral("Write the enabled reminders as an iCalendar file (- for standard "
                       "output), and exit."),
        QStringLiteral("FILE")};

    QCommandLineOption importIcs{
        QStringLiteral("import-ics"),
        QStringLiteral("Add the events and to-dos of an iCalendar file that the program can hold as "
                       "pop-up reminders, list what became of each, and exit."),
        QStringLiteral("FILE")};
    QCommandLineOption dryRun{QStringLiteral("dry-run"),
                              QStringLiteral("With --import-ics: list what it would do, and write nothing.")};

    Parser() {
        parser.setApplicationDescription(QString::fromUtf8(kVarnoletDescription));
        // Qt's own options come with one dash ("-platform xcb"), as Qt documents them.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        parser.addOption(help);
        parser.addOption(version);
        parser.addOption(check);
        parser.addOption(autostart);
        // An option declared above must be in this list as well, or parse() rejects it as unknown.
        for (const QCommandLineOption* option :
             {&list, &json, &add, &message, &beep, &wav, &run, &noPopup, &force, &remove, &enable, &disable,
              &agenda, &exportIcs, &importIcs, &dryRun, &snooze, &publishVdir})
            parser.addOption(*option);
        // Declared so that parse() does not refuse them when they are still among the arguments.
        // The value name makes "-platform xcb" take "xcb" along; without it the word would be left
        // over and refused as an unexpected argument.
        for (const char* name : kQtValueOptions) {
            QCommandLineOption option(QString::fromLatin1(name), QString(), QStringLiteral("value"));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
        // No value name here, so the word after "-sync" is not swallowed.
        for (const char* name : kQtFlagOptions) {
            QCommandLineOption option(QString::fromLatin1(name));
            option.setFlags(QCommandLineOption::HiddenFromHelp);
            parser.addOption(option);
        }
    }
};

// The refusals in this file are built here; callers tell them from a real request by the Error
// action.
CommandLine Mistake(const QString& what) {
    return CommandLine{CommandAction::Error, what, {}};
}

// Shared by the range check and the message, so the two cannot disagree.
constexpr int kMaxAgendaDays = 3660;

// The user's text is filled in last, so a percent sign in it is not taken for a place marker.
CommandLine AgendaDaysMistake(const QString& given) {
    return Mistake(QStringLiteral("--agenda takes a number of days from 1 to %1, not '%2'.")
                       .arg(kMaxAgendaDays)
                       .arg(given));
}

// "--agenda -5" would read as an unknown option -5: it is a number of days out of range.
std::optional<QString> NegativeAgendaDays(const QStringList& arguments) {
    // Starts after the program's name and stops one short of the end, since each step looks at the
    // following word too.
    for (qsizetype i = 1; i + 1 < arguments.size(); ++i) {
        const QString& next = arguments[i + 1];
        if (arguments[i] != QLatin1String("--agenda") || !next.startsWith(QLatin1Char('-')))
            continue;
        bool number = false;
        // Only whether it reads as a number counts: "--agenda --json" passes on to the parser,
        // "--agenda -5" does not. The 64-bit conversion also recognises negative numbers too large
        // for an int.
        static_cast<void>(next.toLongLong(&number));
        if (number)
            return next;
    }
    return std::nullopt;
}

// Every value of the option `name` in arguments (as "--name VALUE", "--name=VALUE", or with one
// dash) becomes value.
void GiveOptionValue(QStringList& arguments, const QString& name, const QString& value) {
    // With "ring.wav" becoming "/home/u/ring.wav", "--wav ring.wav" changes in its second word and
    // "-wav=ring.wav" within its only one.
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        for (const QString& dashes : {QStringLiteral("--"), QStringLiteral("-")}) {
            const QString option = dashes + name;
            if (arguments[i] == option && i + 1 < arguments.size()) {
                // Steps onto the value as it replaces it, so the new value is not itself examined
                // as an option.
                arguments[++i] = value;
                break;
            }
            // The equals sign is part of the match, so a longer option that merely begins with the
            // same name is left alone.
            if (arguments[i].startsWith(option + QLatin1Char('='))) {
                arguments[i] = option + QLatin1Char('=') + value;
                break;
            }
        }
    }
}

// A reminder number as --list gives it.
bool ReminderNumber(const QString& text, int& number) {
    // "3" is accepted; "0", "-1", "3x" and a number too large for an int are not. There is no
    // upper limit here, because the length of the list is not known at this point. number is
    // overwritten even when the result is false.
    bool ok = false;
    number = text.toInt(&ok);
    return ok && number >= 1;
}

// The reminder command the options ask for; Run when they ask for none.
CommandLine ParseReminderRequest(Parser& p, const QStringList& arguments) {
    QCommandLineParser& q = p.parser;
    ReminderRequest r;
    // The words as given, without the program's name. The cases below that make a path absolute
    // must change it here as well as in the request's own field.
    r.arguments = arguments.mid(1);
    // Counts the different commands, not their repetitions: "--list --list" is 1, "--list
    // --agenda" is 2. kind holds the last one found, which is good enough because more than one is
    // refused below.
    int asked = 0;
    const auto take = [&](const QCommandLineOption& option, ReminderRequest::Kind kind) {
        if (q.isSet(option)) {
            ++asked;
            r.kind = kind;
        }
    };
    take(p.list, ReminderRequest::Kind::List);
    take(p.add, ReminderRequest::Kind::Add);
    take(p.remove, ReminderRequest::Kind::Remove);
    take(p.enable, ReminderRequest::Kind::Enable);
    take(p.disable, ReminderRequest::Kind::Disable);
    take(p.agenda, ReminderRequest::Kind::Agenda);
    take(p.exportIcs, ReminderRequest::Kind::ExportIcs);
    take(p.importIcs, ReminderRequest::Kind::ImportIcs);
    take(p.snooze, ReminderRequest::Kind::Snooze);
    take(p.publishVdir, ReminderRequest::Kind::PublishVdir);
    // The options that mean something only with --add, gathered so that both checks below treat
    // them alike.
    const bool addOptions = q.isSet(p.message) || q.isSet(p.beep) || q.isSet(p.wav) || q.isSet(p.run) ||
                            q.isSet(p.noPopup) || q.isSet(p.force);
    // A helper option without its command is a mistake rather than a plain start of the clock.
    // Stray words are left for ParseCommandLine to refuse.
    if (asked == 0) {
        if (q.isSet(p.dryRun))
            return Mistake(QStringLiteral("--dry-run goes with --import-ics."));
        if (addOptions || q.isSet(p.json))
            return Mistake(
                QStringLiteral("--message, --beep, --wav, --run, --no-popup and --force go with --add, "
                               "--json with --list or --agenda."));
        return CommandLine{CommandAction::Run, {}, {}};
    }
    // From here on exactly one command is set, so r.kind can be relied on by the checks that
    // follow.
    if (asked > 1)
        return Mistake(QStringLiteral("--list, --add, --remove, --enable, --disable, --agenda, --export-ics, "
                                      "--import-ics, --snooze and --publish-vdir go one at a time."));
    if (addOptions && r.kind != ReminderRequest::Kind::Add)
        return Mistake(
            QStringLiteral("--message, --beep, --wav, --run, --no-popup and --force go with --add."));
    r.dryRun = q.isSet(p.dryRun);
    if (r.dryRun && r.kind != ReminderRequest::Kind::ImportIcs)
        return Mistake(QStringLiteral("--dry-run goes with --import-ics."));
    r.json = q.isSet(p.json);
    if (r.json && r.kind != ReminderRequest::Kind::List && r.kind != ReminderRequest::Kind::Agenda)
        return Mistake(QStringLiteral("--json goes with --list or --agenda."));
    // Only --agenda has a use for a loose word. For the others this catches a WHEN without quotes:
    // "--add daily 07:30" takes "daily" as its value and leaves "07:30" as the unexpected
    // argument.
    const QStringList positional = q.positionalArguments();
    if (!positional.isEmpty() && r.kind != ReminderRequest::Kind::Agenda)
        return Mistake(QStringLiteral("Unexpected argument '%1'.").arg(positional.first()));
    switch (r.kind) {
    case ReminderRequest::Kind::Add:
        // WHEN is passed on as text; nothing here checks that it is a valid schedule.
        r.when = q.value(p.add);
        r.message = q.values(p.message);
        r.beep = q.isSet(p.beep);
        r.wav = q.value(p.wav);
        // Without --wav the value is empty and has to stay empty, so it is kept out of the path
        // conversion.
        if (!r.wav.isEmpty() && QFileInfo(r.wav).isRelative()) {
            // The clock plays it from a working folder of its own: the file is kept by its whole
            // path, as the dialog keeps it, found here where it was named (also when a running
            // copy makes the change).
            r.wav = QFileInfo(r.wav).absoluteFilePath();
            // Keeps the forwarded arguments in step with r.wav; otherwise a copy working from them
            // would look for the relative name in its own folder.
            GiveOptionValue(r.arguments, QStringLiteral("wav"), r.wav);
        }
        r.run = q.value(p.run);
        // A pop-up is the default, and the option only takes it away.
        r.popUp = !q.isSet(p.noPopup);
        r.force = q.isSet(p.force);
        break;
    case ReminderRequest::Kind::Remove:
    case ReminderRequest::Kind::Enable:
    case ReminderRequest::Kind::Disable: {
        // The three commands differ only in the option that carries the number, so one check and
        // one message serve them all.
        const QCommandLineOption& option = r.kind == ReminderRequest::Kind::Remove   ? p.remove
                                           : r.kind == ReminderRequest::Kind::Enable ? p.enable
                                                                                     : p.disable;
        // Only the form of the number is checked; whether such a reminder exists is not known
        // here.
        if (!ReminderNumber(q.value(option), r.number))
            return Mistake(QStringLiteral("--%1 takes a reminder's number as --list shows it, not '%2'.")
                               .arg(option.names().first(), q.value(option)));
        break;
    }
    case ReminderRequest::Kind::Agenda:
        if (positional.size() > 1)
            return Mistake(QStringLiteral("--agenda takes one number of days."));
        // Without a number r.days keeps the default it has in ReminderRequest. 1 and 3660 are
        // accepted; 0, 3661 and "week" are refused.
        if (positional.size() == 1) {
            bool ok = false;
            r.days = positional.first().toInt(&ok);
            if (!ok || r.days < 1 || r.days > kMaxAgendaDays)
                return AgendaDaysMistake(positional.first());
        }
        break;
    case ReminderRequest::Kind::ExportIcs:
        // Kept as typed, unlike the import file: "-" stands for standard output, and an absolute
        // path would turn it into the name of a file.
        r.file = q.value(p.exportIcs);
        break;
    case ReminderRequest::Kind::ImportIcs:
        // Absolute, for the running copy, which has a working folder of its own.
        r.file = QFileInfo(q.value(p.importIcs)).absoluteFilePath();
        // Built anew instead of patched, so other words such as --dry-run or Qt's options are no
        // longer in it. A dry run is carried by r.dryRun alone.
        r.arguments = QStringList{QStringLiteral("--import-ics"), r.file};
        break;
    case ReminderRequest::Kind::PublishVdir:
        r.folder = q.value(p.publishVdir);
        // Must come before "off" is turned into an empty folder: empty means to stop publishing,
        // and "--publish-vdir=" would otherwise do that by accident.
        if (r.folder.isEmpty())
            return Mistake(QStringLiteral("--publish-vdir takes a folder, or off."));
        // Only the exact word counts, so a folder of that name can still be given as "./off".
        if (r.folder == QLatin1String("off"))
            r.folder.clear();
        break;
    case ReminderRequest::Kind::Snooze: {
        bool ok = false;
        r.minutes = q.value(p.snooze).toInt(&ok);
        // Both limits are themselves allowed. toInt also fails on a number too large for an int,
        // so no overflowed value gets through.
        if (!ok || r.minutes < Snooze::kFewestMinutes || r.minutes > Snooze::kMostMinutes)
            return Mistake(QStringLiteral("--snooze takes a number of minutes from %1 to %2, not '%3'.")
                               .arg(Snooze::kFewestMinutes)
                               .arg(Snooze::kMostMinutes)
                               .arg(q.value(p.snooze)));
        break;
    }
    // --list needs nothing beyond the json flag read above.
    default:
        break;
    }
    CommandLine line{CommandAction::Reminders, {}, {}};
    line.reminders = r;
    return line;
}

} // namespace

// The program's name stays in as the first element: QCommandLineParser expects it there, and the
// code above skips it by starting at index 1. The bytes are read in the locale's encoding.
QStringList ArgumentsOf(int argc, char** argv) {
    QStringList arguments;
    for (int i = 0; i < argc; ++i) {
        arguments << QString::fromLocal8Bit(argv[i]);
    }
    return arguments;
}

CommandLine ParseCommandLine(const QStringList& arguments) {
    // Looks at the raw words before parse(), which would stop with its own message about an
    // unknown option. It therefore also comes before --help.
    if (const std::optional<QString> days = NegativeAgendaDays(arguments))
        return AgendaDaysMistake(*days);
    Parser p;
    // parse() rather than process(), which would print the error and end the program itself.
    if (!p.parser.parse(arguments)) {
        return Mistake(p.parser.errorText());
    }
    // Answered before the combinations are checked, so "--help --list --agenda" shows the help and
    // not a complaint. An unknown option still fails above.
    if (p.parser.isSet(p.help)) {
        return CommandLine{CommandAction::Help, {}, {}};
    }
    if (p.parser.isSet(p.version)) {
        return CommandLine{CommandAction::Version, {}, {}};
    }
    const CommandLine reminders = ParseReminderRequest(p, arguments);
    // Anything but Run is final: a complete request or a mistake.
    if (reminders.action != CommandAction::Run) {
        // Tested for a valid request only, so that a mistake already found keeps its own, more
        // exact message.
        if (reminders.action == CommandAction::Reminders &&
            (p.parser.isSet(p.check) || p.parser.isSet(p.autostart)))
            return Mistake(QStringLiteral("--check and --autostart go on their own."));
        return reminders;
    }
    // Reached only when there is no reminder command; a stray word then stops the start instead of
    // being ignored.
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
        return CommandLine{CommandAction::Check, {}, {}};
    }
    if (autostart) {
        // All the values are read, not just the last one, so "--autostart on --autostart off" is
        // refused with 'on off' in the message instead of the last one winning.
        const QStringList values = p.parser.values(p.autostart);
        if (values.size() == 1 && values.first() == QLatin1String("on")) {
            return CommandLine{CommandAction::AutostartOn, {}, {}};
        }
        if (values.size() == 1 && values.first() == QLatin1String("off")) {
            return CommandLine{CommandAction::AutostartOff, {}, {}};
        }
        return Mistake(
            QStringLiteral("--autostart takes on or off, not '%1'.").arg(values.join(QLatin1Char(' '))));
    }
    return CommandLine{CommandAction::Run, {}, {}};
}

// Builds a fresh Parser, as the help depends on the declared options and not on what was parsed.
QString CommandLineHelp() {
    Parser p;
    QString text = p.parser.helpText();
    // Qt names the program by the path it was started with; the usage line wants its name.
    const QStringList arguments = QCoreApplication::arguments();
    // Without a program name there is nothing to shorten, and Qt's text is returned unchanged.
    if (!arguments.isEmpty()) {
        const QString usage = QStringLiteral("Usage: ");
        // "Usage: /opt/bin/clock [options]" becomes "Usage: clock [options]". Text that begins
        // otherwise is left as it is.
        if (text.startsWith(usage + arguments.first())) {
            // Replaces by position and length, so the same path elsewhere in the text would not
            // change.
            text.replace(usage.size(), arguments.first().size(), QFileInfo(arguments.first()).fileName());
        }
    }
    return text;
}
