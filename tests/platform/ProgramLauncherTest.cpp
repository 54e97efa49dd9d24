/*
 * Exercises splitting, quoting and launching of command lines, partly on strings alone and partly
 * with real processes. The splitting rules run as one table of named cases. The launch tests write
 * a shell script into a temporary directory, start it through a command line, and then poll for
 * the marker file it leaves there, because the script runs on independently of the test. What the
 * script saw, such as its arguments and stdin, is read back from that file. Failed launches are
 * checked by their exact reason text.
 */
#include "ProgramLauncher.h"
#include "EnvironmentScope.h"
#include "RealServices.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <sstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Words = std::vector<std::string>;

// An empty optional in words means the line is refused. That differs from an engaged but empty
// list, which is what a blank line gives.
struct SplitCase {
    const char* name;
    const char* line;
    std::optional<Words> words;
};

// googletest finds this by argument-dependent lookup, so it has to stay in the same namespace as
// SplitCase.
void PrintTo(const SplitCase& c, std::ostream* out) {
    *out << c.name;
}

class SplitCommandLine : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitCommandLine, FollowsTheShellsQuoting) {
    const SplitCase& c = GetParam();
    EXPECT_EQ(ProgramLauncher::SplitCommandLine(c.line), c.words) << "line: " << c.line;
}

// Inside double quotes a backslash disappears before a quote, a backslash or a dollar sign but
// stays before other characters, so "\n" yields two characters, a backslash and an n. In
// UnbalancedDouble the last quote is escaped, so it does not close the word and the line is
// refused.
INSTANTIATE_TEST_SUITE_P(
    Cases, SplitCommandLine,
    ::testing::Values(
        SplitCase{"PlainWords", "/usr/bin/prog one two", Words{"/usr/bin/prog", "one", "two"}},
        SplitCase{"RunsOfWhitespace", "  prog \t a\n b  ", Words{"prog", "a", "b"}},
        SplitCase{"Empty", "", Words{}}, SplitCase{"OnlyBlanks", " \t ", Words{}},
        SplitCase{"SingleQuotesAreLiteral", "prog 'a b' 'x\\y\"z'", Words{"prog", "a b", "x\\y\"z"}},
        SplitCase{"DoubleQuotesKeepBlanks", "prog \"a  b\"", Words{"prog", "a  b"}},
        SplitCase{"DoubleQuoteEscapes", R"(prog "q\"uote" "back\\slash" "\$v" "\n")",
                  Words{"prog", "q\"uote", "back\\slash", "$v", "\\n"}},
        SplitCase{"BackslashOutsideQuotes", R"(prog a\ b \'c \\)", Words{"prog", "a b", "'c", "\\"}},
        SplitCase{"TrailingBackslashIsItself", "prog a\\", Words{"prog", "a\\"}},
        SplitCase{"BackslashNewlineJoins", "prog a\\\nb", Words{"prog", "ab"}},
        SplitCase{"EmptyArguments", "prog '' \"\" x", Words{"prog", "", "", "x"}},
        SplitCase{"QuotesJoinAWord", "/opt/'my apps'/run\"ner\" arg", Words{"/opt/my apps/runner", "arg"}},
        SplitCase{"NoExpansions", "prog $HOME ~ *.txt `id` ;|&",
                  Words{"prog", "$HOME", "~", "*.txt", "`id`", ";|&"}},
        SplitCase{"UnbalancedSingle", "prog 'abc", std::nullopt},
        SplitCase{"UnbalancedDouble", "prog \"abc\\\"", std::nullopt},
        SplitCase{"LoneQuote", "'", std::nullopt}),
    [](const ::testing::TestParamInfo<SplitCase>& param) { return std::string(param.param.name); });

// A file that cannot be opened reads as an empty string, so a caller sees a failed comparison
// rather than an error.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The started program runs on its own; its marker file is waited for, up to a bound.
bool WaitForFile(const std::string& path) {
    // 500 rounds of 10 ms give the script about five seconds before the wait is given up.
    for (int i = 0; i < 500; ++i) {
        if (access(path.c_str(), F_OK) == 0) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// Gives each test a fresh directory, which QTemporaryDir removes with the fixture, so a marker
// left by one test cannot satisfy another.
class ProgramLauncherStart : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::string Dir() const { return dir.path().toStdString(); }

    // A script that writes its arguments, its session and its stdin to <dir>/marker,
    // renaming it into place so that the test never reads half a file.
    std::string WriteScript(const std::string& name) const {
        const std::string path = Dir() + "/" + name;
        std::ofstream out(path);
        // The marker goes beside the script, found through $0, whatever the working directory is.
        // Each argument gets its own line in brackets, so an empty argument still shows, as [].
        out << "#!/bin/sh\n"
               "out=\"$(dirname \"$0\")/marker\"\n"
               "for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done > \"$out.tmp\"\n"
               "echo \"sid $(cut -d' ' -f6 /proc/$$/stat)\" >> \"$out.tmp\"\n"
               "echo \"stdin $(readlink /proc/$$/fd/0)\" >> \"$out.tmp\"\n"
               "mv \"$out.tmp\" \"$out\"\n";
        // Closing flushes the text and gives up the write handle; Linux refuses to execute a file
        // that is still open for writing.
        out.close();
        chmod(path.c_str(), 0755);
        return path;
    }

    std::string Marker() const { return Dir() + "/marker"; }

    QTemporaryDir dir;
};

TEST(QuoteWord, ReadsBackAsOneWordAndJoinsWithItsNeighbour) {
    // The reminder dialog stores a chosen file as its directory and its name, each quoted, and
    // the launch reads the two joined together.
    const std::vector<std::pair<std::string, std::string>> paths = {
        {"/usr/bin/", "env"},
        {"/opt/My Tools/", "run it"},
        {"/opt/it's/", "x\"y"},
        {"/tab\there/", "back\\slash"},
        {"/", ""},
    };
    // Each pair must come back as its plain concatenation: "/opt/it's/" and x"y give the single
    // word /opt/it's/x"y. The pair with an empty name checks that quoting nothing adds nothing to
    // the word before it.
    for (const auto& [dir, name] : paths) {
        SCOPED_TRACE(dir + name);
        const std::string joined =
            ProgramLauncher::QuoteWord(dir) + ProgramLauncher::QuoteWord(name) + " arg";
        const auto words = ProgramLauncher::SplitCommandLine(joined);
        // These two are assertions because the lines below dereference the optional and index two
        // elements.
        ASSERT_TRUE(words.has_value()) << joined;
        ASSERT_EQ(words->size(), 2u) << joined;
        EXPECT_EQ((*words)[0], dir + name);
        EXPECT_EQ((*words)[1], "arg");
    }
    EXPECT_EQ(ProgramLauncher::QuoteWord("/usr/bin/"), "/usr/bin/") << "plain text stays as typed";
}

TEST_F(ProgramLauncherStart, RunsTheProgramWithItsArgumentsDetached) {
    const std::string script = WriteScript("marker script");
    // The script's name contains a blank, hence the quotes around its path. The last argument
    // closes its quote, adds an escaped one and opens a new one, which makes the single word it's.
    const std::string line = "'" + script + "' plain \"two words\" '' 'it'\\''s'";
    std::string reason;
    ASSERT_TRUE(ProgramLauncher::Start(line, reason)) << reason;
    // The program is not our child: nothing to reap, now or later.
    int status = 0;
    // Cleared so that ECHILD can only come from this call. With WNOHANG a child that is still
    // running would give 0 instead of -1.
    errno = 0;
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1);
    EXPECT_EQ(errno, ECHILD);

    ASSERT_TRUE(WaitForFile(Marker())) << "the script did not run";
    const std::string text = ReadAll(Marker());
    EXPECT_EQ(text.substr(0, text.find("sid")), "[plain]\n[two words]\n[]\n[it's]\n");
    // Skips the four characters of "sid "; stol then stops at the line end, so the stdin line
    // after it does no harm.
    const std::string sidLine = text.substr(text.find("sid ") + 4);
    const long sid = std::stol(sidLine);
    EXPECT_NE(sid, static_cast<long>(getsid(0))) << "the program must have a session of its own";
    EXPECT_NE(text.find("stdin /dev/null"), std::string::npos) << text;
}

TEST_F(ProgramLauncherStart, ProgramWithoutSlashIsFoundOnPath) {
    WriteScript("varnolet-test-marker");
    const char* oldPath = std::getenv("PATH");
    // The search has to get past a missing directory and an empty entry before it reaches the
    // script. The former PATH stays at the end because the script itself calls dirname, cut,
    // readlink and mv. Its text is copied into the new string before the variable changes.
    const EnvironmentScope path("PATH",
                                "/nonexistent-dir::" + Dir() + ":" + (oldPath ? oldPath : "/usr/bin:/bin"));
    EXPECT_EQ(ProgramLauncher::FindProgram("varnolet-test-marker"), Dir() + "/varnolet-test-marker");
    std::string reason;
    ASSERT_TRUE(ProgramLauncher::Start("varnolet-test-marker from-path", reason)) << reason;
    ASSERT_TRUE(WaitForFile(Marker()));
    // With position 0, rfind looks only at the start of the text, which makes this a prefix test.
    EXPECT_EQ(ReadAll(Marker()).rfind("[from-path]\n", 0), 0U);
}

struct FailureCase {
    const char* name;
    std::string line;
    const char* reason;
};

TEST_F(ProgramLauncherStart, WhatCannotStartFailsWithItsReason) {
    const std::string plainFile = Dir() + "/notes.txt";
    // The temporary stream is destroyed at the end of the statement, so the file is written and
    // closed before its mode changes.
    std::ofstream(plainFile) << "hello\n";
    chmod(plainFile.c_str(), 0644);
    // Executable but no program: exec itself fails, which only the exec pipe can tell.
    const std::string noFormat = Dir() + "/noformat";
    // The literal is split because a hex escape swallows every hex digit after it, and the E would
    // count as one.
    std::ofstream(noFormat) << "\x7f"
                               "ELF garbage";
    chmod(noFormat.c_str(), 0755);
    const FailureCase cases[] = {
        {"missing path", Dir() + "/nothing-here arg", "no such program"},
        {"missing on PATH", "varnolet-no-such-program-xyz", "no such program"},
        {"directory", Dir(), "not an executable file"},
        {"not executable", plainFile, "not an executable file"},
        {"exec refuses it", noFormat, "Exec format error"},
        {"unbalanced quote", "'" + Dir() + "/x", "unbalanced quote"},
        {"empty", "   ", "empty command line"},
        // A directory typed without its trailing '/' runs into the program's name.
        {"directory joined without separator", Dir() + "marker", "no such program"},
    };
    for (const FailureCase& c : cases) {
        // Fresh for each case, so a reason left by the previous one cannot pass.
        std::string reason;
        EXPECT_FALSE(ProgramLauncher::Start(c.line, reason)) << c.name;
        EXPECT_EQ(reason, c.reason) << c.name;
    }
    int status = 0;
    // The result -1 means no child exists at all; an unreaped one would be reported by its process
    // id.
    EXPECT_EQ(waitpid(-1, &status, WNOHANG), -1) << "a failed start left a child behind";
}

// The captured text is compared whole, so the message has to be a single line with the complete
// command line, arguments included, followed by the reason.
TEST(ProgramLauncherService, SaysOneLineWhenAProgramCannotStart) {
    RealServices services;
    testing::internal::CaptureStderr();
    EXPECT_FALSE(services.StartProgram(QStringLiteral("/nonexistent/dir/prog --flag")));
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(err, "varnolet: cannot start /nonexistent/dir/prog --flag: no such program\n");
}

} // namespace
