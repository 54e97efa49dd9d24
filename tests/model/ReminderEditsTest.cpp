// Changes to the reminder list from the command line: --enable on a reminder that is on and on
// one that is off; and what the settings file can keep of a reminder added from outside the
// dialogs: each text up to the 16-bit length the file stores, a message of up to 65,535 lines,
// a list of up to 32,767 and a file the reader takes back.
#include "ReminderEdits.h"

#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using testsupport::FixedNow;
using testsupport::LibcLocal;
using testsupport::LocalReading;
using testsupport::TzScope;

namespace {

// Enabling one that is already on changes nothing, a moment due this minute included, which then
// fires as it would have; only one switched on from off skips what it missed while off.
TEST(ReminderEdits, EnableChangesOnlyAReminderThatWasOff) {
    TzScope berlin("Europe/Berlin");
    FixedNow now(LibcLocal(2026, 6, 10, 9, 0, 10));
    struct Case {
        const char* name;
        Frequency frequency;
        std::int16_t enabled;
        std::int64_t due;
        std::int64_t want;
        const char* message;
    };
    const std::int64_t thisMinute = LibcLocal(2026, 6, 10, 9, 0, 0);
    const Case cases[] = {
        {"one time due now, on", FREQ_ONETIME, 1, thisMinute, thisMinute,
         "reminder 1 (once Jun 10 09:00) is already enabled, next Wed Jun 10 2026 09:00"},
        {"daily due now, on", FREQ_DAILY, 1, thisMinute, thisMinute,
         "reminder 1 (daily 09:00) is already enabled, next Wed Jun 10 2026 09:00"},
        {"daily missed while off", FREQ_DAILY, 0, LibcLocal(2026, 6, 1, 9, 0, 0),
         LibcLocal(2026, 6, 11, 9, 0, 0), "enabled reminder 1 (daily 09:00), next Thu Jun 11 2026 09:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CVarnoletDoc doc;
        auto e = std::make_unique<CEvent>();
        e->m_nFrequency = c.frequency;
        e->m_nMonth = 6;
        e->m_nDay = 10;
        e->m_nHour = 9;
        e->m_bEnabled = c.enabled;
        e->m_time = CTimeValue(c.due);
        doc.AddEvent(std::move(e));
        ReminderEdit edit;
        edit.kind = ReminderEdit::Kind::Enable;
        edit.number = 1;
        std::string message;
        EXPECT_TRUE(ApplyReminderEdit(doc, edit, message));
        EXPECT_EQ(message, c.message);
        EXPECT_TRUE(doc.GetEvent(0)->m_bEnabled);
        EXPECT_EQ(doc.GetEvent(0)->m_time.GetTime(), c.want)
            << "due " << LocalReading(doc.GetEvent(0)->m_time.GetTime()) << ", want " << LocalReading(c.want);
        EXPECT_EQ(doc.GetEvent(0)->IsDue(), c.enabled != 0);
    }
}

} // namespace

namespace {

std::unique_ptr<CEvent> Daily() {
    auto e = std::make_unique<CEvent>();
    e->m_nFrequency = FREQ_DAILY;
    e->m_nHour = 7;
    e->m_bEnabled = true;
    e->m_bPopUp = true;
    e->m_astrMessage = {"Tea"};
    return e;
}

TEST(FitsTheFile, EachTextUpToItsLengthWordAndNoFurther) {
    const std::string most(CArchive::kMaxStringBytes, 'x');
    const std::string over = most + 'x';
    struct Case {
        const char* name;
        std::function<void(CEvent&)> change;
        const char* why; // empty: it fits
    };
    const std::vector<Case> cases = {
        {"a message line of 65,535 bytes", [&](CEvent& e) { e.m_astrMessage = {most}; }, ""},
        {"one of 65,536", [&](CEvent& e) { e.m_astrMessage = {over}; },
         "the message is too long: 65,536 bytes, and the settings file keeps at most 65,535"},
        {"the second line of two",
         [&](CEvent& e) {
             e.m_astrMessage = {"a", over};
         },
         "the message is too long: its line 2 is 65,536 bytes, and the settings file keeps at most 65,535"},
        {"65,535 lines", [&](CEvent& e) { e.m_astrMessage.assign(CArchive::kMaxListCount, "a"); }, ""},
        {"65,536 lines", [&](CEvent& e) { e.m_astrMessage.assign(CArchive::kMaxListCount + 1, "a"); },
         "the message is too long: 65,536 lines, and the settings file keeps at most 65,535"},
        {"the wave file's name", [&](CEvent& e) { e.m_strWavFile = over; },
         "the wave file's name is too long: 65,536 bytes, and the settings file keeps at most 65,535"},
        {"the command", [&](CEvent& e) { e.m_strProgram = over; },
         "the command is too long: 65,536 bytes, and the settings file keeps at most 65,535"},
        {"the command's folder", [&](CEvent& e) { e.m_strWorkDir = over; },
         "the command's folder is too long: 65,536 bytes, and the settings file keeps at most 65,535"},
    };
    for (const Case& c : cases) {
        CVarnoletDoc doc;
        ReminderEdit edit;
        edit.added = Daily();
        c.change(*edit.added);
        std::string message;
        const bool fits = *c.why == '\0';
        EXPECT_EQ(ApplyReminderEdit(doc, edit, message), fits) << c.name << ": " << message;
        EXPECT_EQ(doc.GetEventCount(), fits ? 1 : 0) << c.name;
        if (!fits) {
            EXPECT_EQ(message, c.why) << c.name;
        }
    }
}

TEST(ApplyReminderEdit, AFullListTakesNoMore) {
    CVarnoletDoc doc;
    for (int i = 0; i < CVarnoletDoc::kMaxEvents - 1; ++i) {
        doc.AddEvent(Daily());
    }
    ReminderEdit last;
    last.added = Daily();
    std::string message;
    ASSERT_TRUE(ApplyReminderEdit(doc, last, message)) << message;
    EXPECT_EQ(message.rfind("added reminder 32767: ", 0), 0u) << message;
    EXPECT_TRUE(doc.IsFull());
    ReminderEdit more;
    more.added = Daily();
    EXPECT_FALSE(ApplyReminderEdit(doc, more, message));
    EXPECT_EQ(message, "the list is full: the settings file keeps at most 32,767 reminders; nothing added");
    EXPECT_EQ(doc.m_events.size(), 32767u);
}

// The settings reader takes files of up to 8 MiB: no reminder is added that would make the file
// one the next start could not read.
TEST(ApplyReminderEdit, NoFileGrowsPastWhatIsReadBack) {
    testsupport::TempDir dir;
    CVarnoletDoc doc;
    const auto big = [] {
        auto e = Daily();
        e->m_astrMessage = {std::string(CArchive::kMaxStringBytes, 'x')};
        return e;
    };
    std::string message;
    int added = 0;
    for (;; ++added) {
        ReminderEdit edit;
        edit.added = big();
        if (!ApplyReminderEdit(doc, edit, message)) {
            break;
        }
    }
    EXPECT_EQ(added, 127) << "127 of 65,545 bytes make 8,324,215";
    EXPECT_EQ(message,
              "the settings file would grow past 8 MiB, more than the program reads back; nothing added");
    EXPECT_EQ(doc.GetEventCount(), 127);
    ReminderEdit small;
    small.added = Daily();
    EXPECT_TRUE(ApplyReminderEdit(doc, small, message)) << "a small one still fits: " << message;
    const std::string path = dir / "varnolet.cfg";
    ASSERT_TRUE(doc.SaveTo(path));
    CVarnoletDoc reread;
    ASSERT_TRUE(reread.LoadFrom(path)) << "the file as large as it may grow is read back";
    EXPECT_EQ(reread.GetEventCount(), 128);
}

} // namespace
