/*
 * Checks the document's reminder list: adding, removing, copying out, replacing, and the serial
 * that identifies a record. The fixture starts with a daily a, a weekly b and a yearly c under a
 * fixed clock, and Lines turns the list into text such as a,b,c so that content and order are
 * compared at once. CopyEventsTo and ReplaceEvents form a pair: one gives the caller separate
 * records to edit, the other takes the edited array back as fresh copies.
 */
#include "CVarnoletDoc.h"
#include "TestSupport.h"

using testsupport::FixedNow;
using testsupport::LocalReading;
using testsupport::TzScope;
using testsupport::Utc;

namespace {

std::unique_ptr<CEvent> Reminder(const char* line, Frequency frequency, std::int16_t hour) {
    auto e = std::make_unique<CEvent>();
    e->m_astrMessage = {line};
    e->m_nFrequency = frequency;
    e->m_nHour = hour;
    e->m_bEnabled = true;
    return e;
}

// at(0) throws for a reminder without a message line, so the records listed here need at least
// one; Reminder gives them exactly one.
std::string Lines(const CVarnoletDoc& doc) {
    std::string out;
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        out += (out.empty() ? "" : ",") + doc.GetEvent(i)->m_astrMessage.at(0);
    }
    return out;
}

class EventList : public ::testing::Test {
protected:
    void SetUp() override {
        doc.AddEvent(Reminder("a", FREQ_DAILY, 8));
        doc.AddEvent(Reminder("b", FREQ_WEEKLY, 9));
        doc.AddEvent(Reminder("c", FREQ_YEARLY, 10));
    }
    // Zone and clock are declared before doc, so they are already in force when the document is
    // constructed.
    TzScope tz{"UTC"};
    FixedNow now{Utc(2024, 5, 6, 12, 0, 0)};
    CVarnoletDoc doc;
};

TEST_F(EventList, KeepsInsertionOrderAndRemovesByIndex) {
    EXPECT_EQ(Lines(doc), "a,b,c");
    EXPECT_EQ(doc.GetEvent(doc.GetEventCount()), nullptr);
    EXPECT_EQ(doc.GetEvent(-1), nullptr);
    doc.RemoveEvent(doc.GetEventCount());
    doc.RemoveEvent(-1);
    EXPECT_EQ(Lines(doc), "a,b,c");
    doc.RemoveEvent(1);
    EXPECT_EQ(Lines(doc), "a,c");
    doc.AddEvent(Reminder("d", FREQ_DAILY, 1));
    EXPECT_EQ(Lines(doc), "a,c,d");
    doc.AddEvent(nullptr);
    EXPECT_EQ(doc.GetEventCount(), 3);
}

TEST_F(EventList, CopiesAreIndependentAndCompareEqualWhateverTheirDueMoments) {
    CEventArray arr;
    doc.CopyEventsTo(arr);
    ASSERT_EQ(arr.size(), 3u);
    EXPECT_TRUE(doc.EventsEqual(arr));
    for (std::size_t i = 0; i < arr.size(); ++i) {
        EXPECT_NE(arr[i].get(), doc.GetEvent(static_cast<int>(i)));
        // Sets the due moment in the copy only, which the comparison after the loop has to
        // overlook.
        arr[i]->ComputeNext();
    }
    EXPECT_TRUE(doc.EventsEqual(arr)) << "due moments are not compared";

    arr[2]->m_nMinute = 1;
    EXPECT_FALSE(doc.EventsEqual(arr)) << "a changed field of the last reminder";
    EXPECT_EQ(doc.GetEvent(2)->m_nMinute, 0) << "the copy is not the document's reminder";
    arr[2]->m_nMinute = 0;
    arr.pop_back();
    EXPECT_FALSE(doc.EventsEqual(arr)) << "fewer elements";
    CEventArray empty;
    EXPECT_FALSE(doc.EventsEqual(empty));

    CEventArray appended;
    appended.push_back(std::make_unique<CEvent>());
    doc.CopyEventsTo(appended);
    EXPECT_EQ(appended.size(), 4u) << "CopyEventsTo appends";
}

TEST_F(EventList, ReplaceEventsRecomputesTheSourceAndCopiesIt) {
    CEventArray arr;
    doc.CopyEventsTo(arr);
    arr.erase(arr.begin());
    arr.push_back(Reminder("e", FREQ_MONTHLY, 7));
    CEvent* kept = arr[0].get();
    doc.ReplaceEvents(arr);

    EXPECT_EQ(Lines(doc), "b,c,e");
    ASSERT_EQ(arr.size(), 3u);
    EXPECT_EQ(arr[0].get(), kept) << "the source keeps its own elements";
    for (std::size_t i = 0; i < arr.size(); ++i) {
        const CEvent* mine = doc.GetEvent(static_cast<int>(i));
        EXPECT_NE(mine, arr[i].get());
        EXPECT_TRUE(*mine == *arr[i]);
        EXPECT_EQ(mine->m_time, arr[i]->m_time) << i;
    }
    // The clock stands at Monday 6 May 2024, 12:00. The day is left at 1, which means Sunday for a
    // weekly reminder, so 12 May is next; 1 May has passed, so the monthly one moves to 1 June.
    EXPECT_EQ(LocalReading(arr[0]->m_time.GetTime()), "2024-05-12 09:00:00 UTC") << "weekly, Sunday 09:00";
    EXPECT_EQ(LocalReading(arr[2]->m_time.GetTime()), "2024-06-01 07:00:00 UTC") << "monthly, 1st 07:00";

    // Source and target are the same array here; emptying the target before copying would lose the
    // list.
    doc.ReplaceEvents(doc.m_events);
    EXPECT_EQ(Lines(doc), "b,c,e") << "replacing the list with itself keeps it";
}

TEST_F(EventList, SerialsFollowEachReminderThroughRemovalsAndReplacement) {
    const std::uint64_t b = doc.GetEvent(1)->Serial();
    const std::uint64_t c = doc.GetEvent(2)->Serial();
    // Recomputing a due moment must not give the record a new serial; the check against c below
    // covers this.
    doc.GetEvent(2)->ComputeNext();
    doc.RemoveEvent(0);
    ASSERT_EQ(Lines(doc), "b,c");
    EXPECT_EQ(doc.GetEvent(0)->Serial(), b) << "the others keep theirs when positions shift";
    EXPECT_EQ(doc.GetEvent(1)->Serial(), c);

    auto d = Reminder("d", FREQ_DAILY, 1);
    // Read before the move, since d is null afterwards.
    const std::uint64_t dSerial = d->Serial();
    doc.AddEvent(std::move(d));
    EXPECT_EQ(doc.GetEvent(2)->Serial(), dSerial) << "the document keeps the record it was given";

    CEventArray arr;
    doc.CopyEventsTo(arr);
    doc.ReplaceEvents(arr);
    ASSERT_EQ(Lines(doc), "b,c,d");
    for (std::size_t i = 0; i < arr.size(); ++i) {
        const std::uint64_t mine = doc.GetEvent(static_cast<int>(i))->Serial();
        // The array's records and the document's have the same content but different serials, so a
        // serial names a record and not what it says.
        EXPECT_NE(mine, arr[i]->Serial()) << "the document's copy is a record of its own";
        EXPECT_NE(mine, b);
        EXPECT_NE(mine, c);
        EXPECT_NE(mine, dSerial);
    }
    const std::uint64_t first = doc.GetEvent(0)->Serial();
    doc.ReplaceEvents(doc.m_events);
    EXPECT_EQ(doc.GetEvent(0)->Serial(), first) << "replacing the list with itself keeps its records";
}

} // namespace
