/*
 * Publishes a document's reminders into a temporary folder and checks which files are written,
 * kept and removed. The fixture pins the time zone and the moment, Add fills the document, and
 * Publish writes the folder and hands back the counts. The tests then ask Vdir::Entries for the
 * names and bytes expected and compare them with what lies on disk. Entries is asked at a fixed
 * moment, so its answer changes with the document alone.
 */
#include "Vdir.h"
#include "CVarnoletDoc.h"
#include "ReminderRecords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

using testsupport::LibcLocal;

namespace {

namespace fs = std::filesystem;

// Binary mode keeps the CRLF line ends that the checks look for. A file that cannot be opened
// reads as an empty string.
std::string Read(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Replaces what the file held. The temporary stream closes at the end of the statement, so the
// bytes are there for the next line to read.
void Write(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// The folder's reminder files, sorted, and the number of VEVENTs and UIDs inside each.
std::string Own(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder)) {
        if (Vdir::IsOwnFileName(e.path().filename().string()))
            names.push_back(e.path().filename().string());
    }
    // A directory is walked in no particular order; sorting makes two listings comparable as
    // strings.
    std::sort(names.begin(), names.end());
    std::string out;
    // One space between names and none at the ends: a test below counts on this when it compares
    // lengths.
    for (const auto& n : names)
        out += (out.empty() ? "" : " ") + n;
    return out;
}

class VdirTest : public ::testing::Test {
protected:
    // Must stay above m_now: members are initialised in order of declaration, and LibcLocal reads
    // 08:00 in whatever zone is set at that moment.
    testsupport::TzScope m_tz{"Europe/Berlin"};
    const std::int64_t m_now = LibcLocal(2026, 3, 2, 8, 0, 0);
    testsupport::TempDir m_dir;
    CVarnoletDoc m_doc;

    // The due moment and the hour agree: 08:00 plus 3600 seconds is 09:00, and hour is 9. A test
    // that changes the day afterwards has to compute the moment anew.
    void Add(const std::string& name, Frequency frequency = FREQ_DAILY, bool enabled = true) {
        m_doc.AddEvent(remtest::Make({.name = name,
                                      .due = m_now + 3600,
                                      .frequency = frequency,
                                      .enabled = enabled,
                                      .popUp = true,
                                      .hour = 9}));
    }
    // Takes the moment as an argument so that a test can publish the same list again later. A
    // failure is reported with the error text, and the test goes on with the outcome as it stands.
    Vdir::Outcome Publish(std::int64_t at) {
        Vdir::Outcome outcome;
        std::string error;
        EXPECT_TRUE(
            Vdir::Publish(m_doc, m_dir.Path().string(), CTimeValue(at), "Europe/Berlin", outcome, error))
            << error;
        return outcome;
    }
};

TEST_F(VdirTest, OneFileAReminderNamedAfterItsUidWithOneEventEach) {
    Add("Tea");
    Add("Off", FREQ_DAILY, false);
    Add("Dentist", FREQ_ONETIME);
    const Vdir::Outcome done = Publish(m_now);
    EXPECT_EQ(done.written, 2) << "the disabled one never fires: left out, as the export leaves it";
    // Asked for the same moment as the publishing, so the bytes can be compared whole.
    const std::vector<Vdir::Entry> entries = Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin");
    ASSERT_EQ(entries.size(), 2U);
    for (const Vdir::Entry& entry : entries) {
        SCOPED_TRACE(entry.fileName);
        const std::string ics = Read(m_dir / entry.fileName);
        EXPECT_EQ(ics, entry.ics);
        // The 4 is the length of ".ics"; what is left has to be the part of the UID before the @.
        const std::string stem = entry.fileName.substr(0, entry.fileName.size() - 4);
        EXPECT_NE(ics.find("\r\nUID:" + stem + "@varnolet\r\n"), std::string::npos);
        // The first and the last find meet at one place when there is no second event.
        EXPECT_EQ(ics.find("BEGIN:VEVENT"), ics.rfind("BEGIN:VEVENT")) << "one event";
        EXPECT_NE(ics.find("BEGIN:VTIMEZONE"), std::string::npos);
        EXPECT_TRUE(ics.ends_with("END:VCALENDAR\r\n"));
    }
    // Entries come in the order of the list with the disabled one skipped, so Dentist, third in
    // the list, is entry 1.
    EXPECT_NE(Read(m_dir / entries[0].fileName).find("SUMMARY:Tea"), std::string::npos);
    EXPECT_NE(Read(m_dir / entries[1].fileName).find("SUMMARY:Dentist"), std::string::npos);
}

// Removing a reminder removes its file and no other; the others are not even rewritten, and a
// new stamp alone is no change.
TEST_F(VdirTest, TheOthersStayAsTheyAreWhenOneGoes) {
    Add("Tea");
    Add("Walk");
    Add("Read");
    Publish(m_now);
    const std::string before = Own(m_dir.Path());
    // Taken before the removal, while Walk is still entry 1 and Read entry 2.
    const std::string walk = Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin")[1].fileName;
    const std::string readBytes =
        Read(m_dir / Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin")[2].fileName);

    Vdir::Outcome again = Publish(m_now + 3600);
    // The three counts are compared as one tuple, so a failure shows all of them together.
    EXPECT_EQ((std::tuple{again.written, again.removed, again.kept}), (std::tuple{0, 0, 3}));

    m_doc.RemoveEvent(0);
    const Vdir::Outcome after = Publish(m_now + 7200);
    EXPECT_EQ((std::tuple{after.written, after.removed, after.kept}), (std::tuple{0, 1, 2}));
    EXPECT_TRUE(fs::exists(m_dir / walk)) << "its name does not hang on its place in the list";
    // With Tea gone, Read has moved from entry 2 to entry 1, yet its file still holds the bytes of
    // the first publishing.
    EXPECT_EQ(Read(m_dir / Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin")[1].fileName), readBytes);
    // The listing shrinks by one name and one joining space. With names of 29 characters, three
    // take 89 and two take 59, which is 89 - 29 - 1. It needs the removed name to be as long as
    // Walk's.
    EXPECT_EQ(Own(m_dir.Path()).size(), before.size() - walk.size() - 1);
}

// Reminders alike in schedule and message are told apart by their order; a changed reminder is a
// new entry, and its old one goes.
TEST_F(VdirTest, AlikeRemindersGetNumberedNamesAndAChangeIsANewEntry) {
    Add("Tea");
    Add("Tea");
    Publish(m_now);
    const std::vector<Vdir::Entry> entries = Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin");
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_EQ(entries[1].fileName, entries[0].fileName.substr(0, entries[0].fileName.size() - 4) + "-2.ics");

    // At 10 o'clock the second Tea has no twin, so it gets a name without a number. That is one
    // file written, the numbered one removed, and the first Tea kept.
    m_doc.GetEvent(1)->m_nHour = 10;
    const Vdir::Outcome changed = Publish(m_now);
    EXPECT_EQ((std::tuple{changed.written, changed.removed, changed.kept}), (std::tuple{1, 1, 1}));
    EXPECT_EQ(Own(m_dir.Path()).find("-2.ics"), std::string::npos);
}

// A reminder the export writes as two events (a monthly 30th: the 30th, and February's last day)
// is two files, a UID each, and both go with it.
TEST_F(VdirTest, EachEventOfAReminderIsAFileOfItsOwn) {
    Add("Rent", FREQ_MONTHLY);
    m_doc.GetEvent(0)->m_nDay = 30;
    // Add left the due moment at 2 March 09:00; with the day now 30 it has to be worked out again
    // before publishing.
    m_doc.GetEvent(0)->ComputeNextAfter(CTimeValue(m_now));
    Publish(m_now);
    const std::vector<Vdir::Entry> entries = Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin");
    ASSERT_EQ(entries.size(), 2U);
    EXPECT_TRUE(entries[1].fileName.ends_with("-february.ics")) << entries[1].fileName;
    for (const Vdir::Entry& entry : entries) {
        SCOPED_TRACE(entry.fileName);
        const std::string ics = Read(m_dir / entry.fileName);
        EXPECT_EQ(ics.find("BEGIN:VEVENT"), ics.rfind("BEGIN:VEVENT")) << "one event";
        const std::string stem = entry.fileName.substr(0, entry.fileName.size() - 4);
        EXPECT_NE(ics.find("\r\nUID:" + stem + "@varnolet\r\n"), std::string::npos);
    }
    m_doc.RemoveEvent(0);
    EXPECT_EQ(Publish(m_now).removed, 2);
    EXPECT_EQ(Own(m_dir.Path()), "");
}

// The folder is filled with names that miss the pattern in different ways, a directory whose name
// does match, and one matching file that no reminder stands behind. That last file alone may go,
// which is why removed is 1.
TEST_F(VdirTest, NothingElseInTheFolderIsTouched) {
    Write(m_dir / "0f1e6a6c-phone-made.ics", "made on the phone");
    Write(m_dir / "displayname", "Reminders");
    Write(m_dir / "reminder-notours.ics", "someone else's");
    Write(m_dir / "reminder-0123456789abcdef.ics.txt", "not a calendar file");
    fs::create_directory(m_dir / "reminder-0123456789abcdef.ics");
    Write(m_dir / "reminder-00000000000000aa.ics", "a reminder removed before this run");
    Add("Tea");
    const Vdir::Outcome done = Publish(m_now);
    EXPECT_EQ(done.removed, 1);
    EXPECT_FALSE(fs::exists(m_dir / "reminder-00000000000000aa.ics"));
    EXPECT_EQ(Read(m_dir / "0f1e6a6c-phone-made.ics"), "made on the phone");
    EXPECT_EQ(Read(m_dir / "displayname"), "Reminders");
    EXPECT_EQ(Read(m_dir / "reminder-notours.ics"), "someone else's");
    EXPECT_EQ(Read(m_dir / "reminder-0123456789abcdef.ics.txt"), "not a calendar file");
    EXPECT_TRUE(fs::is_directory(m_dir / "reminder-0123456789abcdef.ics"));

    // A file edited in the folder is not read back: the list puts it right.
    const std::string name = Vdir::Entries(m_doc, CTimeValue(m_now), "Europe/Berlin")[0].fileName;
    // Valid calendar text, but without the event, so its bytes differ from the entry's and the
    // next publishing writes the file again. The event count shows that nothing was taken into the
    // list.
    Write(m_dir / name, "BEGIN:VCALENDAR\r\nEND:VCALENDAR\r\n");
    EXPECT_EQ(Publish(m_now).written, 1);
    EXPECT_EQ(m_doc.GetEventCount(), 1);
    EXPECT_NE(Read(m_dir / name).find("SUMMARY:Tea"), std::string::npos);
}

TEST_F(VdirTest, AFolderThatIsNotThereIsSaidAndNotMade) {
    Add("Tea");
    Vdir::Outcome outcome;
    std::string error;
    // A name inside the temporary folder that nothing creates, so the last check can tell whether
    // Publish made it.
    const std::string missing = m_dir / "gone";
    EXPECT_FALSE(Vdir::Publish(m_doc, missing, CTimeValue(m_now), "Europe/Berlin", outcome, error));
    EXPECT_EQ(error, missing + " is not a folder");
    EXPECT_FALSE(fs::exists(missing));
}

// The accepted rows have sixteen lower-case hex digits, then optional parts, each a hyphen with
// digits or lower-case letters after it. Fifteen or seventeen digits, capitals, an empty part, or
// anything before or after the name is refused. This decides which files Publish may remove.
TEST(VdirFileName, OnlyTheProgramsOwnPattern) {
    const std::pair<const char*, bool> cases[] = {
        {"reminder-0123456789abcdef.ics", true},          {"reminder-0123456789abcdef-2.ics", true},
        {"reminder-0123456789abcdef-12.ics", true},       {"reminder-0123456789abcdef-2-march.ics", true},
        {"reminder-0123456789abcdef-.ics", false},        {"reminder-0123456789abcdef--2.ics", false},
        {"reminder-0123456789abcdef-20261025.ics", true}, {"reminder-0123456789abcdef-March.ics", false},
        {"reminder-0123456789ABCDEF.ics", false},         {"reminder-0123456789abcde.ics", false},
        {"reminder-0123456789abcdef0.ics", false},        {"reminder-0123456789abcdef.ics.bak", false},
        {"x-reminder-0123456789abcdef.ics", false},       {"reminder-0123456789abcdef.ics.Ab12Cd", false},
    };
    for (const auto& [name, own] : cases) {
        EXPECT_EQ(Vdir::IsOwnFileName(name), own) << name;
    }
}

} // namespace
