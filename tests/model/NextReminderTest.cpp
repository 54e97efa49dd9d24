/*
 * Checks which reminder in a list comes due next. Each table row becomes an event with a one-line
 * message, an enabled flag and a due moment. The list goes to NextReminderDue, and the reminder
 * returned is recognised by its message, or a null pointer is expected.
 */
#include "NextReminder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

struct Row {
    const char* line;
    bool enabled;
    std::int64_t due; // CTimeValue::kInvalid: a moment that cannot be held
};

CEventArray List(const std::vector<Row>& rows) {
    CEventArray events;
    for (const Row& row : rows) {
        auto e = std::make_unique<CEvent>();
        e->m_astrMessage = {row.line};
        e->m_bEnabled = row.enabled;
        e->m_time = CTimeValue(row.due);
        events.push_back(std::move(e));
    }
    return events;
}

} // namespace

TEST(NextReminderDue, TheEnabledReminderDueEarliest) {
    struct Case {
        const char* what;
        std::vector<Row> rows;
        const char* want; // nullptr: none
    };
    // With two due at 1000 the first stays, so a later one must be strictly earlier to win. A due
    // moment of kLast must still be found; a search that began with kLast as its best and took
    // only smaller values would miss it.
    const std::vector<Case> cases = {
        {"an empty list", {}, nullptr},
        {"only disabled ones", {{"a", false, 1000}, {"b", false, 2000}}, nullptr},
        {"the earliest of several",
         {{"late", true, 3000}, {"early", true, 1000}, {"middle", true, 2000}},
         "early"},
        {"a disabled earlier one is passed over", {{"off", false, 500}, {"on", true, 1000}}, "on"},
        {"a moment that cannot be held is passed over",
         {{"lost", true, CTimeValue::kInvalid}, {"kept", true, 9000}},
         "kept"},
        {"due together: the first in the list", {{"first", true, 1000}, {"second", true, 1000}}, "first"},
        {"the last moment the clock holds", {{"end", true, CTimeValue::kLast}}, "end"},
    };
    for (const Case& c : cases) {
        const CEventArray events = List(c.rows);
        const CEvent* next = NextReminderDue(events);
        if (c.want == nullptr) {
            EXPECT_EQ(next, nullptr) << c.what;
        } else {
            // Ends the test on null, since the next check reads through the pointer.
            ASSERT_NE(next, nullptr) << c.what;
            EXPECT_EQ(next->m_astrMessage.at(0), c.want) << c.what;
        }
    }
}
