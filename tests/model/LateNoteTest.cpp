/*
 * Checks how a fired reminder's lateness is counted, put into words and carried over to a later
 * showing. The tests share a fixture that fixes the local zone. One table gives Assess a reminder
 * and a current moment and compares the count; another gives Line ready-made counts and compares
 * the text. The last test passes ShownAgain an earlier or empty note with a due and a current
 * moment.
 */
#include "LateNote.h"
#include "CEvent.h"
#include "ReminderRecords.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using remtest::MakeReminder;
using remtest::Rule;
using testsupport::LibcLocal;

namespace {

class LateNoteTest : public ::testing::Test {
protected:
    // GoogleTest builds a new fixture for each test, so the zone is set before the body runs. The
    // LibcLocal moments are therefore computed inside the bodies; a table at namespace scope would
    // be filled in under whatever zone the machine has.
    testsupport::TzScope m_tz{"Europe/Berlin"};
};

struct AssessCase {
    const char* what;
    Rule recurrence;
    std::int64_t due;
    std::int64_t now;
    std::uint32_t missed; // 0: on time
};

TEST_F(LateNoteTest, LateAfterOneDispatchCycleAndCountsTheOccurrencesThatWentBy) {
    const std::int64_t tue = LibcLocal(2026, 12, 22, 9, 0, 0); // Tuesday 22 December 2026
    // The count includes the due occurrence itself: weekly from 1 December to 24 December gives
    // the 1st, 8th, 15th and 22nd, so 4. In Berlin 02:30 does not exist on 31 March 2024, yet that
    // day still counts between 30 March and 1 April, making 3.
    const std::vector<AssessCase> cases = {
        {"fired in its minute", {}, tue, tue + 20, 0},
        {"fired at the next dispatch, one cycle on", {}, tue, tue + 30, 0},
        {"a second more: late", {}, tue, tue + 31, 1},
        {"the next day, before the next occurrence", {}, tue, LibcLocal(2026, 12, 23, 8, 59, 59), 1},
        {"the next day, in the next occurrence's minute", {}, tue, LibcLocal(2026, 12, 23, 9, 0, 5), 2},
        {"off across three daily occurrences", {}, tue, LibcLocal(2026, 12, 24, 10, 0, 0), 3},
        {"One Time fires once however late",
         {FREQ_ONETIME, 12, 22},
         tue,
         LibcLocal(2026, 12, 24, 10, 0, 0),
         1},
        {"weekly on Tuesdays from 1 December",
         {FREQ_WEEKLY, 1, 3},
         LibcLocal(2026, 12, 1, 9, 0, 0),
         LibcLocal(2026, 12, 24, 10, 0, 0),
         4},
        {"monthly on the 31st: January, February's last, March",
         {FREQ_MONTHLY, 1, 31},
         LibcLocal(2026, 1, 31, 9, 0, 0),
         LibcLocal(2026, 4, 15, 12, 0, 0),
         3},
        {"yearly across a leap day's years",
         {FREQ_YEARLY, 3, 12},
         LibcLocal(2020, 3, 12, 9, 0, 0),
         LibcLocal(2024, 3, 12, 10, 0, 0),
         5},
        {"daily at 02:30 across the clocks going forward",
         {FREQ_DAILY, 1, 1, 2, 30},
         LibcLocal(2024, 3, 30, 2, 30, 0),
         LibcLocal(2024, 4, 1, 3, 0, 0),
         3},
        {"daily, left for 26 years: counted up to the cap",
         {},
         LibcLocal(2000, 1, 1, 9, 0, 0),
         LibcLocal(2026, 1, 1, 10, 0, 0),
         LateNote::kMostCounted},
        {"a due moment that cannot be held", {}, CTimeValue::kInvalid, tue, 0},
    };
    for (const AssessCase& c : cases) {
        SCOPED_TRACE(c.what);
        const auto fired = MakeReminder(c.recurrence, c.due);
        const LateNote note = LateNote::Assess(*fired, CTimeValue(c.now));
        EXPECT_EQ(note.missed, c.missed);
        EXPECT_EQ(note.IsLate(), c.missed > 0);
        if (note.IsLate()) {
            EXPECT_EQ(note.due.GetTime(), c.due) << "the first occurrence missed";
        }
        EXPECT_EQ(fired->m_time.GetTime(), c.due) << "the fired copy is left as it is";
    }
}

struct LineCase {
    const char* what;
    std::int64_t due;
    std::uint32_t missed;
    std::int64_t now;
    std::string line;
};

TEST_F(LateNoteTest, TheLineSaysWhenItWasDueAndHowOftenItWasMissed) {
    const std::int64_t tue = LibcLocal(2026, 12, 22, 9, 0, 0);
    const std::int64_t thu = LibcLocal(2026, 12, 24, 10, 0, 0);
    const std::vector<LineCase> cases = {
        {"on time: no line", tue, 0, thu, ""},
        {"late once", tue, 1, thu, "Due 09:00, Tue Dec 22"},
        {"three occurrences", tue, 3, thu, "Due 09:00, Tue Dec 22 (3 missed)"},
        {"24-hour time, the day without a leading zero", LibcLocal(2026, 1, 5, 21, 5, 0), 1,
         LibcLocal(2026, 1, 6, 8, 0, 0), "Due 21:05, Mon Jan 5"},
        {"another year than now's", LibcLocal(2025, 12, 31, 23, 0, 0), 2, LibcLocal(2026, 1, 1, 1, 0, 0),
         "Due 23:00, Wed Dec 31, 2025 (2 missed)"},
        {"the count's cap", LibcLocal(2000, 1, 1, 9, 0, 0), LateNote::kMostCounted, thu,
         "Due 09:00, Sat Jan 1, 2000 (1000 or more missed)"},
    };
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Built by hand, so no recurrence has to produce the count. A count of 1 adds nothing
        // after the date, while 2 adds "(2 missed)". The year appears for 31 December 2025 read on
        // 1 January 2026, but not for 5 January 2026 read a day later.
        const LateNote note{CTimeValue(c.due), c.missed};
        EXPECT_EQ(note.Line(CTimeValue(c.now)), c.line);
    }
}

// A pop-up that waited across a restart keeps its note; one that fired on time says when it was
// due once it comes back later than a dispatch cycle.
TEST_F(LateNoteTest, APopUpShownAgainLaterSaysWhenItWasDue) {
    const CTimeValue due(LibcLocal(2026, 12, 22, 9, 0, 0));
    const LateNote kept{due, 3};
    EXPECT_EQ(LateNote::ShownAgain(kept, due, due + CTimeDelta(0, 5, 0, 0)).missed, 3U);
    // No recurrence is passed, so five hours late counts as one missed occurrence, whereas the
    // kept note above holds its 3. Thirty seconds is still on time, as in Assess.
    const LateNote again = LateNote::ShownAgain({}, due, due + CTimeDelta(0, 5, 0, 0));
    EXPECT_EQ(again.missed, 1U);
    EXPECT_EQ(again.due, due);
    EXPECT_FALSE(LateNote::ShownAgain({}, due, due + CTimeDelta(0, 0, 0, 30)).IsLate());
}

} // namespace
