#include "PendingPopups.h"
#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "ReminderFileStore.h"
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

// Lines are shown in hex so that control bytes and NULs stay readable in a failure. A message
// without lines shows as {}, which keeps it apart from no messages at all.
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

// Pop-ups with these messages and every other field at its default, their actions still due.
PendingPopups::Entries Popups(const std::vector<Message>& messages) {
    PendingPopups::Entries entries;
    for (const Message& lines : messages) {
        PendingPopups::Entry entry{std::make_unique<CEvent>(), true, {}};
        entry.reminder->m_bPopUp = true;
        entry.reminder->m_astrMessage = lines;
        entries.push_back(std::move(entry));
    }
    return entries;
}

// The flags and the other fields are dropped here, so tests that care about them look at the
// entries themselves.
std::vector<Message> MessagesOf(const PendingPopups::Entries& entries) {
    std::vector<Message> messages;
    for (const PendingPopups::Entry& e : entries) {
        messages.push_back(e.reminder->m_astrMessage);
    }
    return messages;
}

// The file's handling, told in messages.
bool WriteMessages(const std::string& path, const std::vector<Message>& messages, std::string& error) {
    return PendingPopups::Write(path, Popups(messages), error);
}
bool ReadMessages(const std::string& path, std::vector<Message>& messages, std::string& problem) {
    PendingPopups::Entries entries;
    const bool result = PendingPopups::Read(path, entries, problem);
    // The caller's list is replaced whatever Read returned, so a test of a failed read can check
    // that nothing came through.
    messages = MessagesOf(entries);
    return result;
}
std::string EncodeMessages(const std::vector<Message>& messages) {
    return PendingPopups::Encode(Popups(messages));
}

class PendingPopupsTest : public ::testing::Test {
protected:
    TempDir m_dir;
    // Built from m_dir, which therefore has to be declared first.
    std::string m_path = m_dir / "varnolet.pending";
};

TEST(PendingPopupsPath, BesideTheSettingsFile) {
    // What follows the last slash is replaced. A file in the root keeps its slash, and a bare name
    // stays relative to the current directory.
    EXPECT_EQ(PendingPopups::PathBeside("/home/u/.config/varnolet/varnolet.cfg"),
              "/home/u/.config/varnolet/varnolet.pending");
    EXPECT_EQ(PendingPopups::PathBeside("/varnolet.cfg"), "/varnolet.pending");
    EXPECT_EQ(PendingPopups::PathBeside("varnolet.cfg"), "varnolet.pending");
}

// The layout is the file's contract with the next run of the program: pinned byte for byte. Each
// reminder is its flag and then exactly the record the settings file holds.
TEST(PendingPopupsFormat, VersionTagCountThenFlagAndSettingsRecordEach) {
    PendingPopups::Entries entries = Popups({{"Hi", ""}, {}});
    entries[0].actionsDue = false;
    CEvent& whole = *entries[1].reminder;
    whole.m_time = CTimeValue(1'710'000'000);
    whole.m_strWavFile = "/snd/bell.wav";
    whole.m_strWorkDir = "/usr/bin/";
    whole.m_strProgram = "xmessage hi";
    whole.m_nFrequency = FREQ_WEEKLY;
    whole.m_bBeep = whole.m_bPlayWav = whole.m_bLaunch = true;
    whole.m_nReserved2 = -7;
    entries[1].late = LateNote{whole.m_time, 0x0102};
    const auto record = [](CEvent& e) {
        auto ar = CArchive::ForStoring();
        e.Serialize(ar);
        return ar.Bytes();
    };
    const std::string tag(PendingPopups::kVersionTag);
    EXPECT_EQ(tag, "Varnolet pending pop-ups 3");
    const std::string want = std::string(1, static_cast<char>(tag.size())) + tag +
                             std::string("\x02\x00\x00\x00", 4) +                        // two reminders
                             std::string("\x00\x00", 2) + record(*entries[0].reminder) + // actions done
                             std::string("\x00\x00\x00\x00", 4) +                        // on time
                             std::string("\x01\x00", 2) + record(whole) +                // actions due
                             std::string("\x02\x01\x00\x00", 4);                         // 258 missed
    const std::string got = PendingPopups::Encode(entries);
    EXPECT_EQ(got, want) << FirstDifference(got, want);
}

// The first version held each message only; it still reads, as pop-ups without any action, so
// that what an earlier run showed is never rung or launched again.
TEST(PendingPopupsFormat, TheFirstVersionReadsAsMessagesWithoutActions) {
    const std::string tag(PendingPopups::kMessagesOnlyTag);
    const std::string bytes = std::string(1, static_cast<char>(tag.size())) + tag +
                              std::string("\x02\x00\x00\x00", 4) +   // two messages
                              std::string("\x02\x00\x02Hi\x00", 6) + // "Hi", ""
                              std::string("\x00\x00", 2);            // no lines
    PendingPopups::Entries entries;
    std::string damage;
    ASSERT_TRUE(PendingPopups::Decode(bytes, entries, damage)) << damage;
    EXPECT_EQ(MessagesOf(entries), (std::vector<Message>{{"Hi", ""}, {}}));
    for (const PendingPopups::Entry& e : entries) {
        EXPECT_FALSE(e.actionsDue);
        EXPECT_TRUE(e.reminder->m_bPopUp);
        EXPECT_EQ(e.reminder->m_bBeep + e.reminder->m_bPlayWav + e.reminder->m_bLaunch, 0);
    }
    // A cut first-version file is damage like any other.
    EXPECT_FALSE(PendingPopups::Decode(bytes.substr(0, bytes.size() - 1), entries, damage));
    EXPECT_TRUE(entries.empty());
}

// Every field of a waiting reminder comes back, and so does whether its actions are due.
TEST(PendingPopupsFormat, WholeRemindersComeBackWithTheirFlags) {
    PendingPopups::Entries entries = Popups({{"Tea", "is ready"}, {"Call"}});
    CEvent& e = *entries[0].reminder;
    e.m_time = CTimeValue(2'000'000'000);
    e.m_strWavFile = "/home/u/Sounds/kettle 2.wav";
    e.m_strWorkDir = "/opt/My Tools/";
    e.m_strProgram = "notify --loud 'two words'";
    e.m_nFrequency = FREQ_MONTHLY;
    e.m_nMonth = 12;
    e.m_nDay = 31;
    e.m_nHour = 23;
    e.m_nMinute = 59;
    e.m_bEnabled = e.m_bBeep = e.m_bPlayWav = e.m_bLaunch = true;
    e.m_nReserved1 = 1234;
    entries[1].actionsDue = false;
    PendingPopups::Entries back;
    std::string damage;
    ASSERT_TRUE(PendingPopups::Decode(PendingPopups::Encode(entries), back, damage)) << damage;
    ASSERT_EQ(back.size(), 2U);
    for (std::size_t i = 0; i < back.size(); ++i) {
        EXPECT_TRUE(*back[i].reminder == *entries[i].reminder) << i;
        EXPECT_EQ(back[i].reminder->m_time, entries[i].reminder->m_time) << i;
        EXPECT_EQ(back[i].actionsDue, entries[i].actionsDue) << i;
    }
    // A flag that is neither 0 nor 1 is damage.
    std::string bad = PendingPopups::Encode(entries);
    bad[PendingPopups::kVersionTag.size() + 5] = '\x02';
    EXPECT_FALSE(PendingPopups::Decode(bad, back, damage));
    EXPECT_NE(damage.find("actions flag"), std::string::npos) << damage;
}

// A late pop-up's count of missed occurrences comes back with it, its due moment being the
// record's; the second version, without counts, reads as pop-ups that were on time; a count beyond
// what the program ever counts is damage.
TEST(PendingPopupsFormat, TheLateCountComesBackAndTheSecondVersionStillReads) {
    PendingPopups::Entries entries = Popups({{"pills"}, {"tea"}});
    entries[0].reminder->m_time = CTimeValue(1'798'000'000);
    entries[0].late = LateNote{entries[0].reminder->m_time, 3};
    const std::string bytes = PendingPopups::Encode(entries);
    PendingPopups::Entries back;
    std::string damage;
    ASSERT_TRUE(PendingPopups::Decode(bytes, back, damage)) << damage;
    ASSERT_EQ(back.size(), 2U);
    EXPECT_EQ(back[0].late.missed, 3U);
    EXPECT_EQ(back[0].late.due, CTimeValue(1'798'000'000));
    EXPECT_FALSE(back[1].late.IsLate());

    // The second version: the same records without the counts.
    const auto record = [](CEvent& e) {
        auto ar = CArchive::ForStoring();
        e.Serialize(ar);
        return ar.Bytes();
    };
    const std::string tag(PendingPopups::kNoLateTag);
    const std::string second = std::string(1, static_cast<char>(tag.size())) + tag +
                               std::string("\x01\x00\x00\x00", 4) + std::string("\x01\x00", 2) +
                               record(*entries[0].reminder);
    ASSERT_TRUE(PendingPopups::Decode(second, back, damage)) << damage;
    ASSERT_EQ(back.size(), 1U);
    EXPECT_EQ(back[0].reminder->m_astrMessage, Message{"pills"});
    EXPECT_TRUE(back[0].actionsDue);
    EXPECT_FALSE(back[0].late.IsLate());

    std::string beyond = bytes;
    const std::size_t count = bytes.size() - 4 - 4 - 2 - record(*entries[1].reminder).size();
    beyond.replace(count, 4, std::string("\xE9\x03\x00\x00", 4)); // 1001
    EXPECT_FALSE(PendingPopups::Decode(beyond, back, damage));
    EXPECT_NE(damage.find("late count"), std::string::npos) << damage;
}

struct RoundTripCase {
    const char* what;
    std::vector<Message> messages;
};

TEST_F(PendingPopupsTest, WhatIsWrittenIsReadBackAndNothingElseIsLeft) {
    // The long lines sit at the edges of what one and two length bytes can hold: 254 and 255, then
    // 65535. The string with a NUL is given its length of 10, or it would end after "nul".
    const std::vector<RoundTripCase> cases = {
        {"one message of one line", {{"Dentist at 3"}}},
        {"several messages in queue order", {{"first"}, {"second", "two lines"}, {"third"}}},
        {"a message without lines and an empty line", {{}, {"", "after an empty line"}}},
        {"lines at the long-length switch",
         {{std::string(254, 'a'), std::string(255, 'b'), std::string(300, 'c'), std::string(65535, 'd')}}},
        {"Windows-1252 and control bytes",
         {{"caf\xE9 \x80 5", std::string("nul\0inside", 10), "tab\tand\r\n"}}},
    };
    // The path is not cleared between cases, so each write after the first also has to replace the
    // file of the case before.
    for (const RoundTripCase& c : cases) {
        SCOPED_TRACE(c.what);
        std::string error;
        ASSERT_TRUE(WriteMessages(m_path, c.messages, error)) << error;
        std::string problem;
        std::vector<Message> back;
        EXPECT_TRUE(ReadMessages(m_path, back, problem));
        EXPECT_EQ(problem, "");
        EXPECT_EQ(back, c.messages) << "read " << Describe(back).substr(0, 200);
        // The file is still there after the read: reading does not use it up, and it stays until a
        // later write replaces or removes it.
        EXPECT_EQ(m_dir.Listing(), "varnolet.pending"); // no temporary file, nothing set aside
    }
}

TEST_F(PendingPopupsTest, NoMessagesRemoveTheFile) {
    std::string error;
    ASSERT_TRUE(WriteMessages(m_path, {{"waiting"}}, error)) << error;
    // An empty list leaves no file at all instead of one with a count of zero.
    ASSERT_TRUE(WriteMessages(m_path, {}, error)) << error;
    EXPECT_EQ(m_dir.Listing(), "");
    // Nothing to remove is no failure.
    EXPECT_TRUE(WriteMessages(m_path, {}, error)) << error;
}

TEST_F(PendingPopupsTest, AMissingFileGivesNothingAndSaysNothing) {
    // Both results start out stale, so leftovers from an earlier call cannot pass for an answer.
    std::string problem = "stale";
    std::vector<Message> messages = {{"stale"}};
    EXPECT_TRUE(ReadMessages(m_path, messages, problem));
    EXPECT_EQ(messages, std::vector<Message>{});
    EXPECT_EQ(problem, "");
    EXPECT_EQ(m_dir.Listing(), "");
}

struct DamageCase {
    const char* what;
    std::string bytes;
};

TEST_F(PendingPopupsTest, ADamagedFileIsSetAsideOnceAndNothingOfItIsTrusted) {
    const std::string good = EncodeMessages({{"first"}, {"second", "line"}});
    std::string otherVersion = good;
    otherVersion[PendingPopups::kVersionTag.size()] = '9'; // the tag's number, after its length
    const std::vector<DamageCase> cases = {
        {"empty file", ""},
        {"cut inside the last message", good.substr(0, good.size() - 2)},
        {"cut inside the count", good.substr(0, PendingPopups::kVersionTag.size() + 3)},
        {"a later version", otherVersion},
        {"one byte more", good + "x"},
        {"a count beyond the messages",
         EncodeMessages({{"a"}}).replace(PendingPopups::kVersionTag.size() + 1, 1, "\x07")},
        {"something else entirely", "[REMINDER]\nWIDTH=250\n"},
    };
    for (const DamageCase& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(m_dir.Path());
        fs::create_directory(m_dir.Path());
        WriteFile(m_path, c.bytes);
        std::string problem;
        std::vector<Message> messages;
        EXPECT_TRUE(ReadMessages(m_path, messages, problem)) << "set aside: the place is free";
        EXPECT_EQ(messages, std::vector<Message>{}) << Describe(messages);
        EXPECT_NE(problem.find("is unreadable"), std::string::npos) << problem;
        EXPECT_NE(problem.find("kept as " + m_path + ".bad"), std::string::npos) << problem;
        EXPECT_EQ(m_dir.Listing(), "varnolet.pending.bad");
        const std::string kept = ReadFile(m_dir / "varnolet.pending.bad");
        EXPECT_EQ(kept, c.bytes) << FirstDifference(kept, c.bytes);
        // Set aside once: the next start finds no file and says nothing.
        EXPECT_TRUE(ReadMessages(m_path, messages, problem));
        EXPECT_EQ(messages, std::vector<Message>{});
        EXPECT_EQ(problem, "");
    }
}

TEST_F(PendingPopupsTest, AnEarlierCopyAsideIsNeverReplaced) {
    WriteFile(m_dir / "varnolet.pending.bad", "older damage");
    WriteFile(m_path, "new damage");
    std::string problem;
    std::vector<Message> messages;
    EXPECT_TRUE(ReadMessages(m_path, messages, problem));
    // When .bad is taken the copy gets a number, beginning with 1, and the message names the file
    // really used.
    EXPECT_NE(problem.find("kept as " + m_path + ".bad.1"), std::string::npos) << problem;
    EXPECT_EQ(ReadFile(m_dir / "varnolet.pending.bad"), "older damage");
    EXPECT_EQ(ReadFile(m_dir / "varnolet.pending.bad.1"), "new damage");
}

// Without a copy kept, removing a damaged file would lose it: it stays, and the caller is told
// not to replace it.
TEST_F(PendingPopupsTest, ADamagedFileThatCannotBeCopiedStays) {
    WriteFile(m_path, "damage");
    // This takes .bad and then .bad.1 to .bad.999, a thousand names, after which no further one is
    // tried.
    WriteFile(m_dir / "varnolet.pending.bad", "");
    for (int i = 1; i < 1000; ++i) {
        WriteFile(m_dir / ("varnolet.pending.bad." + std::to_string(i)), "");
    }
    std::string problem;
    std::vector<Message> messages;
    // False is what keeps the caller from writing new pop-ups over the damaged file that has no
    // copy.
    EXPECT_FALSE(ReadMessages(m_path, messages, problem));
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
    std::vector<Case> cases = {
        {"a directory", [&] { fs::create_directory(m_path); }, "it is a directory"},
        {"a FIFO", [&] { ::mkfifo(m_path.c_str(), 0600); }, "it is a FIFO"},
        {"a link to /dev/zero", [&] { fs::create_symlink("/dev/zero", m_path); }, "it is a device"},
    };
    if (::geteuid() == 0) {
        // Whole and well formed, but put there by someone else: its reminders would start programs.
        cases.push_back({"another user's file",
                         [&] {
                             std::string error;
                             ASSERT_TRUE(WriteMessages(m_path, {{"planted"}}, error)) << error;
                             ASSERT_EQ(::chown(m_path.c_str(), 65534, 65534), 0);
                         },
                         "it belongs to another user (uid 65534)"});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(m_path);
        c.make();
        std::string problem;
        std::vector<Message> messages;
        EXPECT_FALSE(ReadMessages(m_path, messages, problem));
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
    // With this mask a newly created file would usually be 0644, so a mode of 0600 below has to
    // come from the settings file. The mask belongs to the whole process and is put back at the
    // end.
    const mode_t oldMask = ::umask(022);
    // A file left 0644 by an earlier version is brought in line too.
    std::string error;
    ASSERT_TRUE(WriteMessages(m_path, {{"older"}}, error)) << error;
    ASSERT_EQ(::chmod(m_path.c_str(), 0644), 0);
    // The first round narrows 0644 to 0600 and the second widens it to 0640, so the mode is shown
    // to follow the settings file both ways.
    for (const mode_t mode : {mode_t{0600}, mode_t{0640}}) {
        ASSERT_EQ(::chmod(cfg.c_str(), mode), 0);
        // The fourth argument names the file whose permissions are taken over; the wrapper used
        // elsewhere leaves it out.
        ASSERT_TRUE(PendingPopups::Write(m_path, Popups({{"Dentist at 3"}}), error, cfg)) << error;
        struct stat st {};
        ASSERT_EQ(::stat(m_path.c_str(), &st), 0);
        EXPECT_EQ(st.st_mode & 0777, mode);
    }
    ::umask(oldMask);
}

TEST_F(PendingPopupsTest, AFailedWriteLeavesTheFileAsItWas) {
    std::string error;
    ASSERT_TRUE(WriteMessages(m_path, {{"kept"}}, error)) << error;
    // A directory that does not exist makes the write fail for every user, which missing write
    // permission would not do for root.
    const std::string missingDir = m_dir / "no-such-dir/varnolet.pending";
    EXPECT_FALSE(WriteMessages(missingDir, {{"lost"}}, error));
    EXPECT_NE(error, "");
    std::string problem;
    std::vector<Message> messages;
    EXPECT_TRUE(ReadMessages(m_path, messages, problem)) << problem;
    EXPECT_EQ(messages, (std::vector<Message>{{"kept"}}));
}

} // namespace

// The store writes nothing of its own on a terminal: a pending file it cannot keep is told to the
// document's sink, which each front end routes (stderr, a box), and said nowhere else.
TEST(ReminderFileStore, APendingFileThatCannotBeKeptIsToldToTheDocumentsSink) {
    TempDir dir;
    CVarnoletDoc doc;
    doc.m_strCfgPath = dir / "varnolet.cfg";
    const std::string pending = PendingPopups::PathBeside(doc.m_strCfgPath);
    // A link to nowhere reads as no file and is never written through.
    std::filesystem::create_symlink(dir / "nowhere", pending);
    std::vector<Report> told;
    doc.SetReportSink([&told](const Report& report) { told.push_back(report); });
    ReminderFileStore store(doc);
    std::string reason;
    EXPECT_TRUE(store.LoadPending(reason).empty());
    ASSERT_EQ(reason, "");

    PendingPopups::Entries waiting(1);
    waiting[0].reminder = std::make_unique<CEvent>();
    waiting[0].reminder->m_astrMessage = {"Tea"};
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    store.SavePending(waiting);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    ASSERT_EQ(told.size(), 1u);
    EXPECT_EQ(told[0].line.rfind("cannot keep the pending pop-ups in " + pending + ": ", 0), 0u)
        << told[0].line;
    EXPECT_FALSE(told[0].WriteFailed()) << "not the settings file: no box";
    EXPECT_TRUE(std::filesystem::is_symlink(pending));
    doc.m_strCfgPath.clear();
}
