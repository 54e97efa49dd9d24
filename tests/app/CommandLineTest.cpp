#include "CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {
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

TEST(ParseCommandLine, TellsEachRequestAndLetsQtOptionsThrough) {
    struct Case {
        const char* name;
        QStringList arguments; // after the program's name
        CommandAction want;
    };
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
        const CommandLine got = ParseCommandLine(QStringList{QStringLiteral("varnolet")} + c.arguments);
        EXPECT_STREQ(Name(got.action), Name(c.want))
            << c.name << " (error: " << got.error.toStdString() << ")";
        EXPECT_EQ(got.action == CommandAction::Error, !got.error.isEmpty()) << c.name;
    }
}

TEST(ParseCommandLine, MistakesSayWhatWasWrong) {
    EXPECT_EQ(ParseCommandLine({"varnolet", "--frobnicate"}).error.toStdString(),
              "Unknown option 'frobnicate'.");
    EXPECT_EQ(ParseCommandLine({"varnolet", "--autostart", "maybe"}).error.toStdString(),
              "--autostart takes on or off, not 'maybe'.");
    EXPECT_EQ(ParseCommandLine({"varnolet", "file.cfg"}).error.toStdString(),
              "Unexpected argument 'file.cfg'.");
}

TEST(CommandLineHelp, NamesTheProgramAndItsOwnOptionsOnly) {
    const std::string help = CommandLineHelp().toStdString();
    EXPECT_NE(help.find("--check"), std::string::npos) << help;
    EXPECT_NE(help.find("--autostart <on|off>"), std::string::npos) << help;
    EXPECT_NE(help.find("--version"), std::string::npos) << help;
    // Qt's options are accepted but are not this program's to explain.
    EXPECT_EQ(help.find("platform"), std::string::npos) << help;
    EXPECT_EQ(help.find("session"), std::string::npos) << help;
}
