// Changes to the reminder list from the command line: --enable on a reminder that is on and on
// one that is off.
#include "ReminderEdits.h"

#include "CVarnoletDoc.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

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
        std::int16_t frequency;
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
        EXPECT_EQ(doc.GetEvent(0)->m_bEnabled, 1);
        EXPECT_EQ(doc.GetEvent(0)->m_time.GetTime(), c.want)
            << "due " << LocalReading(doc.GetEvent(0)->m_time.GetTime()) << ", want " << LocalReading(c.want);
        EXPECT_EQ(doc.GetEvent(0)->IsDue(), c.enabled != 0);
    }
}

} // namespace
