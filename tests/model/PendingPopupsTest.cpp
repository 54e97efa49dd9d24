#include "PendingPopups.h"
#include "TestSupport.h"

#include <filesystem>
#include <functional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace fs = std::filesystem;
using PendingPopups::Message;
using testsupport::FirstDifference;
using testsupport::ReadFile;
using testsupport::TempDir;
using testsupport::WriteFile;

namespace {

std::string Describe(const std::vector<Message>& messages) {
    std::string out;
    for (const Message& m : messages) {
        out += "{";
        for (const std::string& line : m) {
            out += "[" + testsupport::Hex(line) + "]";
        }
        out += "}";
    }
    return out.empty() ? "(none)" : out;
}

class PendingPopupsTest : public ::testing::Test {
protected:
    TempDir m_dir;
    std::string m_path = m_dir / "varnolet.pending";
};

TEST(PendingPopupsPath, BesideTheSettingsFile) {
    EXPECT_EQ(PendingPopups::PathBeside("/home/u/.config/varnolet/varnolet.cfg"),
              "/home/u/.config/varnolet/varnolet.pending");
    EXPECT_EQ(PendingPopups::PathBeside("/varnolet.cfg"), "/varnolet.pending");
    EXPECT_EQ(PendingPopups::PathBeside("varnolet.cfg"), "varnolet.pending");
}

// The layout is the file's contract with the next run of the program: pinned byte for byte.
TEST(PendingPopupsFormat, VersionTagCountThenStringLists) {
    const std::string tag(PendingPopups::kVersionTag);
    const std::string want = std::string(1, static_cast<char>(tag.size())) + tag +
                             std::string("\x02\x00\x00\x00", 4) +   // two messages
                             std::string("\x02\x00\x02Hi\x00", 6) + // "Hi", ""
                             std::string("\x00\x00", 2);            // no lines
    const std::string got = PendingPopups::Encode({{"Hi", ""}, {}});
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

struct RoundTripCase {
    const char* what;
    std::vector<Message> messages;
};

TEST_F(PendingPopupsTest, WhatIsWrittenIsReadBackAndNothingElseIsLeft) {
    const std::vector<RoundTripCase> cases = {
        {"one message of one line", {{"Dentist at 3"}}},
        {"several messages in queue order", {{"first"}, {"second", "two lines"}, {"third"}}},
        {"a message without lines and an empty line", {{}, {"", "after an empty line"}}},
        {"lines at the long-length switch",
         {{std::string(254, 'a'), std::string(255, 'b'), std::string(300, 'c'), std::string(65535, 'd')}}},
        {"Windows-1252 and control bytes",
         {{"caf\xE9 \x80 5", std::string("nul\0inside", 10), "tab\tand\r\n"}}},
    };
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(PendingPopups::Write(m_path, c.messages, error)) << error;
        std::string problem;
        std::vector<Message> back;
        EXPECT_TRUE(PendingPopups::Read(m_path, back, problem));
        EXPECT_EQ(problem, "");
        EXPECT_EQ(back, c.messages) << "read " << Describe(back).substr(0, 200);
        EXPECT_EQ(m_dir.Listing(), "varnolet.pending"); // no temporary file, nothing set aside
    }
}

TEST_F(PendingPopupsTest, NoMessagesRemoveTheFile) {
    std::string error;
    ASSERT_TRUE(PendingPopups::Write(m_path, {{"waiting"}}, error)) << error;
    ASSERT_TRUE(PendingPopups::Write(m_path, {}, error)) << error;
    EXPECT_EQ(m_dir.Listing(), "");
    // Nothing to remove is no failure.
    EXPECT_TRUE(PendingPopups::Write(m_path, {}, error)) << error;
}

TEST_F(PendingPopupsTest, AMissingFileGivesNothingAndSaysNothing) {
    std::string problem = "stale";
    std::vector<Message> messages = {{"stale"}};
    EXPECT_TRUE(PendingPopups::Read(m_path, messages, problem));
    EXPECT_EQ(messages, std::vector<Message>{});
    EXPECT_EQ(problem, "");
    EXPECT_EQ(m_dir.Listing(), "");
}

struct DamageCase {
    const char* what;
    std::string bytes;
};

TEST_F(PendingPopupsTest, ADamagedFileIsSetAsideOnceAndNothingOfItIsTrusted) {
    const std::string good = PendingPopups::Encode({{"first"}, {"second", "line"}});
    std::string otherVersion = good;
    otherVersion[otherVersion.find('1')] = '2';
    const std::vector<DamageCase> cases = {
        {"empty file", ""},
        {"cut inside the last message", good.substr(0, good.size() - 2)},
        {"cut inside the count", good.substr(0, PendingPopups::kVersionTag.size() + 3)},
        {"a later version", otherVersion},
        {"one byte more", good + "x"},
        {"a count beyond the messages",
         PendingPopups::Encode({{"a"}}).replace(PendingPopups::kVersionTag.size() + 1, 1, "\x07")},
        {"something else entirely", "[REMINDER]\nWIDTH=250\n"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir.Path());
        fs::create_directory(m_dir.Path());
        WriteFile(m_path, c.bytes);
        std::string problem;
        std::vector<Message> messages;
        EXPECT_TRUE(PendingPopups::Read(m_path, messages, problem)) << "set aside: the place is free";
        EXPECT_EQ(messages, std::vector<Message>{}) << Describe(messages);
        EXPECT_NE(problem.find("is unreadable"), std::string::npos) << problem;
        EXPECT_NE(problem.find("kept as " + m_path + ".bad"), std::string::npos) << problem;
        EXPECT_EQ(m_dir.Listing(), "varnolet.pending.bad");
        const std::string kept = ReadFile(m_dir / "varnolet.pending.bad");
        EXPECT_EQ(kept, c.bytes) << FirstDifference(kept, c.bytes);
        // Set aside once: the next start finds no file and says nothing.
        EXPECT_TRUE(PendingPopups::Read(m_path, messages, problem));
        EXPECT_EQ(messages, std::vector<Message>{});
        EXPECT_EQ(problem, "");
    }
}

TEST_F(PendingPopupsTest, AnEarlierCopyAsideIsNeverReplaced) {
    WriteFile(m_dir / "varnolet.pending.bad", "older damage");
    WriteFile(m_path, "new damage");
    std::string problem;
    std::vector<Message> messages;
    EXPECT_TRUE(PendingPopups::Read(m_path, messages, problem));
    EXPECT_NE(problem.find("kept as " + m_path + ".bad.1"), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(m_dir / "varnolet.pending.bad"), "older damage");
    EXPECT_EQ(ReadFile(m_dir / "varnolet.pending.bad.1"), "new damage");
}

// Without a copy kept, removing a damaged file would lose it: it stays, and the caller is told
// not to replace it.
TEST_F(PendingPopupsTest, ADamagedFileThatCannotBeCopiedStays) {
    WriteFile(m_path, "damage");
    WriteFile(m_dir / "varnolet.pending.bad", "");
    for (int i = 1; i < 1000; ++i) {
        WriteFile(m_dir / ("varnolet.pending.bad." + std::to_string(i)), "");
    }
    std::string problem;
    std::vector<Message> messages;
    EXPECT_FALSE(PendingPopups::Read(m_path, messages, problem));
    EXPECT_EQ(messages, std::vector<Message>{});
    EXPECT_NE(problem.find("no copy kept"), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(m_path), "damage");
}

// Something that cannot be read at all is not damage: it is left as it is, and the caller is
// told not to replace it.
// A FIFO would block the start for good and a device would never end: only a regular file is read.
TEST_F(PendingPopupsTest, AnUnreadableFileIsLeftAlone) {
    struct Case {
        const char* name;
        std::function<void()> make;
        const char* says;
    };
    const std::vector<Case> cases = {
        {"a directory", [&] { fs::create_directory(m_path); }, "it is a directory"},
        {"a FIFO", [&] { ::mkfifo(m_path.c_str(), 0600); }, "it is a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", m_path); }, "it is a device"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_path);
        c.make();
        std::string problem;
        std::vector<Message> messages;
        EXPECT_FALSE(PendingPopups::Read(m_path, messages, problem));
        EXPECT_EQ(messages, std::vector<Message>{});
        EXPECT_NE(problem.find("cannot read pending pop-ups file " + m_path), std::string::npos) << problem;
        EXPECT_NE(problem.find(c.says), std::string::npos) << problem;
        EXPECT_TRUE(fs::exists(fs::symlink_status(m_path)));
        EXPECT_EQ(m_dir.Listing(), "varnolet.pending");
    }
}

// The messages are as private as the settings they come from, whatever the umask.
TEST_F(PendingPopupsTest, TheFileTakesTheSettingsFilesPermissions) {
    const std::string cfg = m_dir / "varnolet.cfg";
    WriteFile(cfg, "settings");
    const mode_t oldMask = ::umask(022);
    // A file left 0644 by an earlier version is brought in line too.
    std::string error;
    ASSERT_TRUE(PendingPopups::Write(m_path, {{"older"}}, error)) << error;
    ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
        ASSERT_EQ(::chmod(cfg.c_str(), mode), 0);
        ASSERT_TRUE(PendingPopups::Write(m_path, {{"Dentist at 3"}}, error, cfg)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    ::umask(oldMask);
}

TEST_F(PendingPopupsTest, AFailedWriteLeavesTheFileAsItWas) {
    std::string error;
    ASSERT_TRUE(PendingPopups::Write(m_path, {{"kept"}}, error)) << error;
    const std::string missingDir = m_dir / "no-such-dir/varnolet.pending";
    EXPECT_FALSE(PendingPopups::Write(missingDir, {{"lost"}}, error));
    EXPECT_NE(error, "");
    std::string problem;
    std::vector<Message> messages;
    EXPECT_TRUE(PendingPopups::Read(m_path, messages, problem)) << problem;
    EXPECT_EQ(messages, (std::vector<Message>{{"kept"}}));
}

} // namespace
