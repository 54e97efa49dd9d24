#include "CommandLine.h"
#include "CVarnoletDoc.h"
#include "ReminderCommands.h"

#include <QDir>

#include <gtest/gtest.h>

#include <vector>

namespace {
// Gives the action as a word, so that a failed comparison prints "Check" and not a bare number.
// The switch has no default, which lets a compiler warn when a new enumerator is left out; the "?"
// after it is reached only by a value that no case names.
const char* Name(CommandAction action) {
    switch (action) {
    case CommandAction::Run:
        return "Run";
    case CommandAction::Help:
        return "Help";
    case CommandAction::Version:
        return "Version";
    case CommandAction::Check:
        return "Check";
    case CommandAction::AutostartOn:
        return "AutostartOn";
    case CommandAction::AutostartOff:
        return "AutostartOff";
    case CommandAction::Reminders:
        return "Reminders";
    case CommandAction::Error:
        return "Error";
    }
    return "?";
}
} // namespace

// The table covers three groups: the program's own requests, Qt options that must be passed over,
// and mistakes. A Qt option that takes a value has to swallow it as well: in "-platform xcb
// --check" the word xcb would otherwise count as a stray argument and give Error in place of
// Check.
TEST(ParseCommandLine, TellsEachRequestAndLetsQtOptionsThrough) {
    struct Case {
        const char* name;
        QStringList arguments; // after the program's name
        CommandAction want;
    };
    // Order and spelling matter in some rows. "--autostart maybe" alone is an Error, but with
    // --help beside it the answer is Help. The value is compared with its case, so ON is refused
    // where on is taken, and both "--autostart on" and "--autostart=off" are accepted forms.
    const std::vector<Case> cases = {
        {"no arguments: the clock", {}, CommandAction::Run},
        {"--help", {"--help"}, CommandAction::Help},
        {"-h", {"-h"}, CommandAction::Help},
        {"--version", {"--version"}, CommandAction::Version},
        {"-v", {"-v"}, CommandAction::Version},
        {"--check", {"--check"}, CommandAction::Check},
        {"--autostart on", {"--autostart", "on"}, CommandAction::AutostartOn},
        {"--autostart=off", {"--autostart=off"}, CommandAction::AutostartOff},
        {"Qt's -platform with its value", {"-platform", "offscreen"}, CommandAction::Run},
        {"Qt's -session from a session manager", {"-session", "1234abc"}, CommandAction::Run},
        {"Qt's --style=", {"--style=fusion"}, CommandAction::Run},
        {"Qt's -reverse flag", {"-reverse"}, CommandAction::Run},
        {"a Qt option before --check", {"-platform", "xcb", "--check"}, CommandAction::Check},
        {"--help wins over a mistake in the rest", {"--help", "--autostart", "maybe"}, CommandAction::Help},
        {"--autostart with another word", {"--autostart", "maybe"}, CommandAction::Error},
        {"--autostart ON is not on", {"--autostart", "ON"}, CommandAction::Error},
        {"--autostart without its value", {"--autostart"}, CommandAction::Error},
        {"--autostart given twice", {"--autostart", "on", "--autostart", "off"}, CommandAction::Error},
        {"--check with --autostart", {"--check", "--autostart", "on"}, CommandAction::Error},
        {"an unknown option", {"--frobnicate"}, CommandAction::Error},
        {"a stray argument", {"file.cfg"}, CommandAction::Error},
    };
    for (const Case& c : cases) {
        // The parser expects the program's name as the first element, as in argv, so it is put in
        // front of each row's arguments.
        const CommandLine got = ParseCommandLine(QStringList{QStringLiteral("varnolet")} + c.arguments);
        // EXPECT_STREQ compares the characters. EXPECT_EQ on two const char pointers would compare
        // addresses.
        EXPECT_STREQ(Name(got.action), Name(c.want))
            << c.name << " (error: " << got.reason.toStdString() << ")";
        // Holds in both directions: an Error must come with a reason, and any other action must
        // leave the reason empty.
        EXPECT_EQ(got.action == CommandAction::Error, !got.reason.isEmpty()) << c.name;
    }
}

// The wording is compared whole, since it is what the user reads. An unknown option is quoted
// without its dashes, while a wrong value is quoted as it was typed.
TEST(ParseCommandLine, MistakesSayWhatWasWrong) {
    EXPECT_EQ(ParseCommandLine({"varnolet", "--frobnicate"}).reason.toStdString(),
              "Unknown option 'frobnicate'.");
    EXPECT_EQ(ParseCommandLine({"varnolet", "--autostart", "maybe"}).reason.toStdString(),
              "--autostart takes on or off, not 'maybe'.");
    EXPECT_EQ(ParseCommandLine({"varnolet", "file.cfg"}).reason.toStdString(),
              "Unexpected argument 'file.cfg'.");
}

// Searches for pieces of the text rather than comparing all of it, so the descriptions can be
// reworded without breaking the test. The value's form, <on|off>, is part of what must be shown.
TEST(CommandLineHelp, NamesTheProgramAndItsOwnOptionsOnly) {
    const std::string help = CommandLineHelp().toStdString();
    EXPECT_NE(help.find("--check"), std::string::npos) << help;
    EXPECT_NE(help.find("--autostart <on|off>"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
    // Qt's options are accepted but are not this program's to explain.
    EXPECT_EQ(help.find("platform"), std::string::npos) << help;
    EXPECT_EQ(help.find("session"), std::string::npos) << help;
}

TEST(ParseCommandLine, ReminderCommandsCarryWhatTheyNeed) {
    using Kind = ReminderRequest::Kind;
    // Each row lists the fields a request could fill, including those its command does not use.
    // These must keep their defaults, number 0 and days 7: "--remove 3" gives number 3 and still
    // days 7, and "--agenda 30 --json" gives days 30 and still number 0.
    struct Case {
        const char* name;
        QStringList arguments;
        Kind kind;
        bool json;
        int number;
        int days;
    };
    const std::vector<Case> cases = {
        {"--list", {"--list"}, Kind::List, false, 0, 7},
        {"--list --json", {"--list", "--json"}, Kind::List, true, 0, 7},
        {"--agenda: seven days unless told", {"--agenda"}, Kind::Agenda, false, 0, 7},
        {"--agenda 30 --json", {"--agenda", "30", "--json"}, Kind::Agenda, true, 0, 30},
        {"--remove 3", {"--remove", "3"}, Kind::Remove, false, 3, 7},
        {"--enable=2", {"--enable=2"}, Kind::Enable, false, 2, 7},
        {"--disable 12", {"--disable", "12"}, Kind::Disable, false, 12, 7},
        {"--export-ics", {"--export-ics", "out.ics"}, Kind::ExportIcs, false, 0, 7},
    };
    for (const Case& c : cases) {
        const CommandLine line = ParseCommandLine(QStringList{"varnolet"} + c.arguments);
        // An ASSERT, because the request's fields mean nothing to compare if the line was not
        // taken as a reminder command. The std::string on one side makes this a comparison of
        // text, not of pointers.
        ASSERT_EQ(Name(line.action), std::string("Reminders")) << c.name << ": " << line.reason.toStdString();
        EXPECT_EQ(line.reminders.kind, c.kind) << c.name;
        EXPECT_EQ(line.reminders.json, c.json) << c.name;
        EXPECT_EQ(line.reminders.number, c.number) << c.name;
        EXPECT_EQ(line.reminders.days, c.days) << c.name;
        // The kept arguments leave out the program's name, which is why they equal the row as it
        // stands.
        EXPECT_EQ(line.reminders.arguments, c.arguments)
            << c.name << ": the running copy is sent them as given";
    }
    // One line with many options of --add at once. A repeated --message adds a line in the order
    // given, and values that hold blanks or quotes, such as "/a b.wav" and "x 'y z'", stay one
    // argument and are not split again.
    const CommandLine add =
        ParseCommandLine({"varnolet", "--add", "daily 07:30", "--message", "one", "--message", "two",
                          "--beep", "--wav", "/a b.wav", "--run", "x 'y z'", "--no-popup"});
    ASSERT_EQ(add.action, CommandAction::Reminders) << add.reason.toStdString();
    EXPECT_EQ(add.reminders.when, "daily 07:30");
    EXPECT_EQ(add.reminders.message, (QStringList{"one", "two"}));
    EXPECT_TRUE(add.reminders.beep);
    EXPECT_EQ(add.reminders.wav, "/a b.wav");
    EXPECT_EQ(add.reminders.run, "x 'y z'");
    // The pop-up is on unless --no-popup is given, so this option clears a flag, whereas --beep
    // and --force set theirs.
    EXPECT_FALSE(add.reminders.popUp);
    EXPECT_FALSE(add.reminders.force);
    EXPECT_TRUE(add.reminders.ChangesTheList());

    // A wave file named from here is kept, and sent to a running copy, by its whole path.
    const QString whole = QDir::current().absoluteFilePath(QStringLiteral("sounds/tea.wav"));
    // Both spellings are tried, because the path has to be replaced inside the arguments too: as
    // an element of its own after --wav, and as the tail of a single --wav= element.
    for (const QStringList& given :
         {QStringList{"--wav", "sounds/tea.wav"}, QStringList{"--wav=sounds/tea.wav"}}) {
        const CommandLine relative =
            ParseCommandLine(QStringList{"varnolet", "--add", "daily 07:30", "--force"} + given);
        ASSERT_EQ(relative.action, CommandAction::Reminders) << relative.reason.toStdString();
        EXPECT_EQ(relative.reminders.wav, whole);
        EXPECT_TRUE(relative.reminders.force);
        // Parses the rewritten arguments a second time, as the receiver would. An absolute path
        // must come through unchanged; if the relative one had been left in the list, it would be
        // resolved against the receiver's folder.
        EXPECT_EQ(ParseCommandLine(QStringList{"varnolet"} + relative.reminders.arguments).reminders.wav,
                  whole)
            << given.join(' ').toStdString();
    }
    // A value that begins with a dash must reach --agenda's own range check. Treated as an option
    // it would be reported as unknown, which would hide the real mistake.
    const CommandLine negative = ParseCommandLine({"varnolet", "--agenda", "-5"});
    EXPECT_EQ(negative.reason, "--agenda takes a number of days from 1 to 3660, not '-5'.");
    // The running copy has a working folder of its own: it is sent the file's absolute path.
    const CommandLine import = ParseCommandLine({"varnolet", "--import-ics", "cal.ics"});
    ASSERT_EQ(import.action, CommandAction::Reminders) << import.reason.toStdString();
    EXPECT_EQ(import.reminders.kind, ReminderRequest::Kind::ImportIcs);
    EXPECT_EQ(import.reminders.file, QDir::current().absoluteFilePath("cal.ics"));
    // The list is compared whole: the option stays, and the file name after it is replaced by the
    // same absolute path that the file field holds.
    EXPECT_EQ(import.reminders.arguments, (QStringList{"--import-ics", import.reminders.file}));
    EXPECT_TRUE(import.reminders.ChangesTheList());
    const CommandLine dry = ParseCommandLine({"varnolet", "--import-ics", "/c.ics", "--dry-run"});
    EXPECT_TRUE(dry.reminders.dryRun);
    EXPECT_FALSE(dry.reminders.ChangesTheList()) << "a dry run only reads";
    // 1440 is the largest value accepted; the table of mistakes below has 1441 and 0, the nearest
    // values outside the range.
    const CommandLine snooze = ParseCommandLine({"varnolet", "--snooze", "1440"});
    ASSERT_EQ(snooze.action, CommandAction::Reminders) << snooze.reason.toStdString();
    EXPECT_EQ(snooze.reminders.kind, ReminderRequest::Kind::Snooze);
    EXPECT_EQ(snooze.reminders.minutes, 1440);
    EXPECT_TRUE(snooze.reminders.NeedsTheRunningCopy());
    EXPECT_FALSE(snooze.reminders.ChangesTheList()) << "no dialog stands in its way";
    // The word off is turned into an empty folder, so an empty folder in the request means "stop
    // publishing". A path is carried as given.
    for (const auto& [given, folder] :
         {std::pair{"off", ""}, std::pair{"/home/me/calendar", "/home/me/calendar"}}) {
        const CommandLine publish = ParseCommandLine({"varnolet", "--publish-vdir", given});
        ASSERT_EQ(publish.action, CommandAction::Reminders) << publish.reason.toStdString();
        EXPECT_EQ(publish.reminders.kind, ReminderRequest::Kind::PublishVdir);
        EXPECT_EQ(publish.reminders.folder, folder);
        EXPECT_TRUE(publish.reminders.GoesToTheRunningCopy());
    }
}

// Each row must give Error with some reason; the wording is left open here. The rows fall into
// options without the command they belong to (--beep, --dry-run, --json), two commands at once,
// missing or surplus values, and numbers that are out of range or not numbers. An empty value for
// --publish-vdir is refused, since an empty folder is how off is carried and the two would
// otherwise be confused.
TEST(ParseCommandLine, ReminderCommandsRefuseWhatDoesNotGoTogether) {
    const std::vector<QStringList> mistakes = {
        {"--list", "--add", "daily 07:30"},
        {"--beep"},
        {"--list", "--beep"},
        {"--remove", "0"},
        {"--enable", "two"},
        {"--agenda", "0"},
        {"--agenda", "1", "2"},
        {"--list", "7"},
        {"--dry-run"},
        {"--list", "--dry-run"},
        {"--import-ics", "a.ics", "--export-ics", "b.ics"},
        {"--json"},
        {"--add", "daily 07:30", "--json"},
        {"--list", "--check"},
        {"--snooze", "0"},
        {"--snooze", "1441"},
        {"--snooze", "ten"},
        {"--snooze"},
        {"--snooze", "10", "--list"},
        {"--publish-vdir", ""},
        {"--publish-vdir"},
        {"--publish-vdir", "off", "--json"},
    };
    for (const QStringList& arguments : mistakes) {
        const CommandLine line = ParseCommandLine(QStringList{"varnolet"} + arguments);
        EXPECT_EQ(Name(line.action), std::string("Error")) << arguments.join(' ').toStdString();
        EXPECT_FALSE(line.reason.isEmpty()) << arguments.join(' ').toStdString();
    }
}

// What the running copy answers a later start's --snooze and --publish-vdir, through what it was
// given to do them with.
TEST(AnswerRemoteCommand, SnoozeAndPublishAreDoneByTheRunningCopysActions) {
    CVarnoletDoc doc;
    // Builds the command by the same route as a later start: parse the arguments, then encode the
    // request. The action is not checked here, so a mistyped option shows up as a wrong answer
    // further down.
    const auto command = [](QStringList arguments) {
        return RemoteCommandFor(ParseCommandLine(QStringList{"varnolet"} + arguments).reminders);
    };
    // No actions are passed, so there is nothing to call and the reply is a refusal. A reply
    // starts with a digit and a blank, 0 for done and 1 for not done, followed by the text.
    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--snooze", "7"})), "1 no pop-up is shown; nothing to snooze")
        << "a copy that cannot snooze";

    bool shown = true;
    int minutes = 0;
    // Starts as "unset" so that the empty folder passed for off can be told from an action that
    // was not called.
    QString folder = QStringLiteral("unset");
    bool publishes = true;
    RunningCopyActions actions;
    // Captures by reference: setting shown or publishes later in the test changes what the same
    // action returns, without building it anew.
    actions.snooze = [&](int m) {
        minutes = m;
        return shown;
    };
    actions.publishVdir = [&](const QString& f, QString& error) {
        folder = f;
        // The error is filled in even when the action succeeds, so the expected replies below also
        // show that the text is used only after a false return.
        error = QStringLiteral("cannot write /cal/x.ics: No space left on device");
        return publishes;
    };
    // One minute is spelled in the singular.
    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--snooze", "1"}), actions), "0 snoozed for 1 minute");
    EXPECT_EQ(minutes, 1);
    shown = false;
    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--snooze", "7"}), actions),
              "1 no pop-up is shown; nothing to snooze");
    // The refusal reads the same as the one given without any action, so the recorded 7 is what
    // shows that the action was asked this time.
    EXPECT_EQ(minutes, 7);

    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--publish-vdir", "/cal"}), actions).toStdString(),
              "0 the reminders are published to /cal after every change, one .ics file each (changes made in "
              "that folder are not read back)");
    EXPECT_EQ(folder, "/cal");
    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--publish-vdir", "off"}), actions).toStdString(),
              "0 the reminders are no longer published; the folder is left as it is");
    EXPECT_EQ(folder, "");
    publishes = false;
    EXPECT_EQ(AnswerRemoteCommand(doc, command({"--publish-vdir", "/cal"}), actions).toStdString(),
              "1 cannot write /cal/x.ics: No space left on device");
    EXPECT_EQ(doc.GetEventCount(), 0) << "neither touches the list itself";
}
