// Calendars brought in: which events become which reminders, why the others are left out, and
// what hostile files (folded, CRLF, escaped, huge, nested, not UTF-8) come to.
#include "IcsImport.h"
#include "CVarnoletDoc.h"
#include "ReminderText.h"
#include "TestSupport.h"
#include "Win1252.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using testsupport::FixedNow;
using testsupport::TzScope;

namespace {

// The moment of a reading in another zone, as the program's zone database gives it.
std::optional<std::int64_t> Lookup(const std::string& tzid, const IcsImport::Reading& r) {
    // Knows just two zones, so that a name such as Mars/Olympus takes the path for an unknown
    // zone.
    if (tzid != "America/New_York" && tzid != "UTC")
        return std::nullopt;
    // CTimeValue reads its arguments in the zone in force, so that zone is switched for the length
    // of this call. The moment is worked out before the scope ends, and the rows that follow rely
    // on Berlin being back.
    const TzScope zone(tzid.c_str());
    return CTimeValue(r.year, r.month, r.day, r.hour, r.minute, r.second).GetTime();
}

// What one Read produced: its items, its error text and, in ok, its return value.
struct Imported {
    std::vector<IcsImport::Item> items;
    std::string error;
    bool ok = false;
};

// text read in Berlin on Sunday 10 January 2027 at noon.
Imported Import(const std::string& text) {
    // Needs the fixture's Berlin zone in force, because noon is given here as a local reading. The
    // zone and the clock in the options must agree with those of the fixture.
    Imported out;
    const IcsImport::Options options{CTimeValue(2027, 1, 10, 12, 0, 0), "Europe/Berlin", Lookup};
    out.ok = IcsImport::Read(text, options, out.items, out.error);
    return out;
}

std::string Calendar(const std::string& body) {
    return "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:test\r\n" + body + "END:VCALENDAR\r\n";
}

// Adds three lines before and one after the given ones. The UID is the same for all events made
// here, and they are still read as separate items.
std::string Event(const std::string& lines) {
    return "BEGIN:VEVENT\r\nUID:x\r\nSUMMARY:Dentist\r\n" + lines + "END:VEVENT\r\n";
}

// Joins the message lines with "|" so a single comparison covers both the text and where it is
// split. The lines are stored in Windows-1252 and turned into UTF-8 to match the literals.
std::string Message(const CEvent& e) {
    std::string text;
    for (const std::string& line : e.m_astrMessage)
        text += (text.empty() ? "" : "|") + Win1252ToUtf8(line);
    return text;
}

class IcsImportTest : public ::testing::Test {
protected:
    // Must stay declared before now: members are initialised in order, and the noon below is a
    // reading in this zone.
    TzScope zone{"Europe/Berlin"};
    FixedNow now{CTimeValue(2027, 1, 10, 12, 0, 0).GetTime()};
};

// Wraps each row in a calendar with one event, reads it, and compares either the schedule in words
// or the beginning of the reason for leaving it out. Every reminder taken must also be enabled,
// pop up, and carry the SUMMARY as its message.
TEST_F(IcsImportTest, EachEventBecomesTheReminderItsScheduleSaysOrIsLeftOutWithItsReason) {
    struct Row {
        const char* lines; // the VEVENT's lines besides UID and SUMMARY, \n for CRLF
        const char* want;  // the reminder's schedule, or "-" and the reason's start after it
        // Stays empty in rows that expect a reminder. A row with "-" needs text here, since an
        // empty reason would match anything.
        const char* reason = "";
    };
    // Times from other zones are turned into Berlin's: 04:00 in New York on 15 March 2027 is
    // 09:00, five hours apart because America has already changed its clocks. The weekday may move
    // along, so Thursday 20:00 becomes Friday 02:00, but a monthly 31st that would spill into the
    // next day is refused. An alarm shifts the reminder: 39 hours before the start of 15 March
    // gives 13 March 09:00. A one-time start must lie within a year after 10 January 2027, so 5
    // January 2028 is taken and 15 March 2028 is not.
    const std::vector<Row> rows = {
        {"DTSTART:20270315T090000\n", "once Mar 15 09:00"},
        {"DTSTART;TZID=Europe/Berlin:20270315T090000\n", "once Mar 15 09:00"},
        {"DTSTART:20270315T080000Z\n", "once Mar 15 09:00"},
        {"DTSTART;TZID=America/New_York:20270315T040000\n", "once Mar 15 09:00"},
        {"DTSTART;TZID=\"America/New_York\":20270315T040000\n", "once Mar 15 09:00"},
        {"DTSTART:20270315T090000\nBEGIN:VALARM\nACTION:DISPLAY\nTRIGGER:-PT15M\nEND:VALARM\n",
         "once Mar 15 08:45"},
        {"DTSTART:20270315T000500\nBEGIN:VALARM\nTRIGGER;RELATED=START:-PT10M\nEND:VALARM\n",
         "once Mar 14 23:55"},
        {"DTSTART;VALUE=DATE:20270315\nBEGIN:VALARM\nTRIGGER:-P1DT15H\nEND:VALARM\n", "once Mar 13 09:00"},
        {"DTSTART:20270315T090000\nDTEND:20270315T100000\nBEGIN:VALARM\nTRIGGER;RELATED=END:PT0S\nEND:"
         "VALARM\n",
         "once Mar 15 10:00"},
        {"DTSTART:20270315T090000\nBEGIN:VALARM\nTRIGGER:-"
         "P999999999W999999999W999999999W999999999W999999999W99"
         "9999999W999999999W999999999W999999999W999999999W999999999W999999999W999999999W999999999W999999999W"
         "\n"
         "END:VALARM\n",
         "-", "its VALARM TRIGGER cannot be read"},
        {"DTSTART:20270315T090000\nBEGIN:VALARM\nTRIGGER;VALUE=DATE-TIME:20270315T070000Z\nEND:VALARM\n", "-",
         "its alarm is at a moment in UTC"},
        {"DTSTART:20200101T073000\nRRULE:FREQ=DAILY\n", "daily 07:30"},
        {"DTSTART:20200101T073000\nRRULE:FREQ=DAILY;INTERVAL=1;WKST=MO\n", "daily 07:30"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=WEEKLY\n", "weekly Monday 18:00"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=WEEKLY;BYDAY=TH\n", "weekly Thursday 18:00"},
        {"DTSTART;TZID=America/New_York:20260105T200000\nRRULE:FREQ=WEEKLY;BYDAY=TH\n",
         "weekly Friday 02:00"},
        {"DTSTART:20260115T090000\nRRULE:FREQ=MONTHLY\n", "monthly day 15 09:00"},
        {"DTSTART:20260131T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\n", "monthly day 31 09:00"},
        {"DTSTART:20260312T083000\nRRULE:FREQ=YEARLY\n", "yearly Mar 12 08:30"},
        {"DTSTART:20240229T080000\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\n", "yearly Feb 29 08:00"},
        {"DTSTART:20260101T073000\nRRULE:FREQ=DAILY;UNTIL=20300101T000000Z\n", "daily 07:30"},
        // This program's export names the schedule; a name the start no longer fits is not taken.
        {"DTSTART;TZID=Europe/Berlin:20270130T090000\nRRULE:FREQ=MONTHLY;BYMONTH=1,3,4,5,6,7,8,9,10,11,12;"
         "BYMONTHDAY=30\nX-VARNOLET-WHEN:monthly day 30 09:00\n",
         "monthly day 30 09:00"},
        {"DTSTART:20260101T090000\nRRULE:FREQ=DAILY\nX-VARNOLET-WHEN:daily 07:30\n", "daily 09:00"},
        {"DTSTART:20270228T090000\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\nX-VARNOLET-PART-OF:r-1@"
         "varnolet\n",
         "-", "it is a part of the reminder of r-1@varnolet"},
        // Left out.
        {"DTSTART:20260101T073000\nRRULE:FREQ=DAILY;COUNT=10\n", "-", "its rule ends within the year"},
        // Numbers too long for an int are refused like any other out of range.
        {"DTSTART:20260115T090000\nRRULE:FREQ=MONTHLY;BYMONTHDAY=403333333333\n", "-",
         "its RRULE BYMONTHDAY=4033333333 is no day the program can hold"},
        {"DTSTART:20260312T083000\nRRULE:FREQ=YEARLY;BYMONTH=403333333333\n", "-",
         "its yearly RRULE is on no date the program can hold"},
        {"DTSTART:20260101T073000\nRRULE:FREQ=DAILY;UNTIL=20270601\n", "-", "its rule ends within the year"},
        {"DTSTART:20260101T073000\nRRULE:FREQ=DAILY;INTERVAL=2\n", "-", "it repeats every 2"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=WEEKLY;BYDAY=MO,WE\n", "-", "its RRULE lists more than one"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=MONTHLY;BYDAY=2TU\n", "-",
         "its RRULE (FREQ=MONTHLY;BYDAY=2TU)"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=HOURLY\n", "-", "its RRULE (FREQ=HOURLY)"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=YEARLY;BYWEEKNO=20\n", "-", "its RRULE has BYWEEKNO"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=DAILY\nEXDATE:20270111T180000\n", "-", "it leaves dates out"},
        {"DTSTART:20260105T180000\nRRULE:FREQ=DAILY\nRDATE:20270111T120000\n", "-", "it has extra dates"},
        {"DTSTART:20260105T180000\nRECURRENCE-ID:20270111T180000\n", "-", "it changes one occurrence"},
        {"DTSTART:20260105T180000\nSTATUS:CANCELLED\n", "-", "it is cancelled"},
        {"DTSTART:20260105T180000\n", "-", "Jan 5 2026 is past"},
        {"DTSTART:20280315T180000\n", "-", "Mar 15 2028 is more than a year ahead"},
        {"DTSTART:20280105T180000\n", "once Jan 5 18:00"},
        {"DTSTART;VALUE=DATE:20270315\n", "-", "an all-day event without an alarm"},
        {"DTSTART;TZID=Mars/Olympus:20270315T090000\n", "-", "its time zone Mars/Olympus is not known"},
        {"DTSTART:20270230T090000\n", "-", "DTSTART is no date and time"},
        {"DTSTART;TZID=America/New_York:20260131T200000\nRRULE:FREQ=MONTHLY\n", "-", "at this zone's time"},
        {"RRULE:FREQ=DAILY\n", "-", "it has no start"},
    };
    for (const Row& row : rows) {
        std::string lines;
        // iCalendar lines end in CRLF; the rows write a plain \n to stay readable.
        for (const char* c = row.lines; *c != '\0'; ++c)
            lines += *c == '\n' ? std::string("\r\n") : std::string(1, *c);
        const Imported got = Import(Calendar(Event(lines)));
        ASSERT_TRUE(got.ok) << got.error;
        // An event that is left out still yields an item, with a reason in place of a reminder.
        ASSERT_EQ(got.items.size(), 1u) << row.lines;
        const IcsImport::Item& item = got.items.front();
        if (std::string(row.want) == "-") {
            EXPECT_EQ(item.reminder, nullptr) << row.lines;
            // rfind with position 0 can match only at the very start, so this tests for a prefix
            // and the rest of the reason is free to vary.
            EXPECT_EQ(item.reason.rfind(row.reason, 0), 0u) << row.lines << " -> " << item.reason;
            continue;
        }
        ASSERT_NE(item.reminder, nullptr) << row.lines << " -> " << item.reason;
        EXPECT_EQ(ReminderText::When(*item.reminder), row.want) << row.lines;
        EXPECT_TRUE(item.reminder->m_bPopUp);
        EXPECT_TRUE(item.reminder->m_bEnabled);
        EXPECT_EQ(Message(*item.reminder), "Dentist");
    }
}

// A to-do takes its moment from DUE, where an event has DTSTART. The ones left out, and even a
// component of another kind, still come back as items in file order, so the user can be told about
// each.
TEST_F(IcsImportTest, ToDosWithADueTimeAreRemindersAndTheOthersAreNot) {
    const Imported got =
        Import(Calendar("BEGIN:VTODO\r\nSUMMARY:Taxes\r\nDUE:20270401T170000\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nSUMMARY:Some day\r\nEND:VTODO\r\n"
                        "BEGIN:VTODO\r\nSUMMARY:Done\r\nDUE:20270401T170000\r\nSTATUS:COMPLETED\r\n"
                        "END:VTODO\r\nBEGIN:VJOURNAL\r\nSUMMARY:Notes\r\nEND:VJOURNAL\r\n"));
    ASSERT_TRUE(got.ok) << got.error;
    ASSERT_EQ(got.items.size(), 4u);
    ASSERT_NE(got.items[0].reminder, nullptr) << got.items[0].reason;
    EXPECT_EQ(ReminderText::When(*got.items[0].reminder), "once Apr 1 17:00");
    EXPECT_EQ(got.items[1].reason, "a to-do without a due time (DUE)");
    EXPECT_EQ(got.items[2].reason, "it is done");
    EXPECT_EQ(got.items[3].reason, "a VJOURNAL is neither an event nor a to-do");
    // The line of its BEGIN, counted from 1: three header lines and three to-dos of 4, 3 and 5
    // lines come before it.
    EXPECT_EQ(got.items[3].line, 16);
}

// Four events in one file, two of them refused, show that trouble with one text does not spoil its
// neighbours.
TEST_F(IcsImportTest, TextIsUnfoldedUnescapedAndRefusedWhenTheSettingsFileCannotKeepIt) {
    // LF line ends, a line folded in the middle of a UTF-8 character, escapes, a tab and a bell.
    const std::string folded =
        "BEGIN:VCALENDAR\nBEGIN:VEVENT\nDTSTART:20270315T090000\nSUMMARY:Caf\xC3\n \xA9 \\, tea\\;"
        " \\\\ \t\a\nDESCRIPTION:Dentist\\nsecond line\\Nthird\nEND:VEVENT\n"
        "BEGIN:VEVENT\nDTSTART:20270315T090000\nSUMMARY:\xE4\xB8\xAD\xE6\x96\x87 "
        "\xE2\x82\xAC\nEND:VEVENT\n"
        "BEGIN:VEVENT\nDTSTART:20270315T090000\nSUMMARY:bad \xFF\nEND:VEVENT\n"
        "BEGIN:VEVENT\nDTSTART:20270315T090000\nSUMMARY:Dentist\nDESCRIPTION:Dentist\\nat 9\n"
        "END:VEVENT\nEND:VCALENDAR\n";
    // The fold separates the bytes C3 and A9. Taking out the line end and the one space after it
    // joins them again into an accented e, so unfolding has to work on bytes, before the text is
    // checked as UTF-8.
    const Imported got = Import(folded);
    ASSERT_TRUE(got.ok) << got.error;
    ASSERT_EQ(got.items.size(), 4u);
    ASSERT_NE(got.items[0].reminder, nullptr) << got.items[0].reason;
    // The tab and the bell together leave one space behind, and both \n and \N start a new line.
    // The DESCRIPTION follows in full, as its first line differs from this SUMMARY.
    EXPECT_EQ(Message(*got.items[0].reminder), "Caf\xC3\xA9 , tea; \\  |Dentist|second line|third");
    EXPECT_EQ(got.items[1].reminder, nullptr);
    EXPECT_EQ(got.items[1].reason,
              "the message has characters the settings file cannot keep: \xE4\xB8\xAD\xE6\x96\x87")
        << "the euro sign is kept; the two others are not";
    // The byte FF cannot occur in UTF-8, so this text is refused for its encoding, with a reason
    // other than the one for characters that are valid but cannot be kept.
    EXPECT_EQ(got.items[2].reason, "its text is not UTF-8");
    ASSERT_NE(got.items[3].reminder, nullptr);
    // The first line of this DESCRIPTION equals the SUMMARY and is kept once, not twice.
    EXPECT_EQ(Message(*got.items[3].reminder), "Dentist|at 9") << "a DESCRIPTION repeating the SUMMARY";
}

// Two grades of trouble: a file refused as a whole, with an error and no success, and a single
// event left out of a file that is otherwise read.
TEST_F(IcsImportTest, WhatIsNoCalendarOrTooLargeIsRefusedWhole) {
    struct Row {
        std::string text;
        const char* error;
    };
    // Twenty components open inside the calendar and none is closed. The error wanted is the one
    // about depth, not one about the missing ends.
    std::string nested = "BEGIN:VCALENDAR\r\n";
    for (int i = 0; i < 20; ++i)
        nested += "BEGIN:X\r\n";
    // The oversized text is one byte past the limit and made of spaces, so it is no calendar
    // either. It must be refused for its size, which means the size is looked at first.
    const std::vector<Row> rows = {
        {"", "this is no iCalendar file"},
        {"hello\r\nworld", "this is no iCalendar file"},
        {std::string(IcsImport::kMaxFileBytes + 1, ' '), "the file is larger than 16 MiB"},
        {nested, "components are nested too deep"},
    };
    for (const Row& row : rows) {
        const Imported got = Import(row.text);
        EXPECT_FALSE(got.ok);
        EXPECT_EQ(got.error.rfind(row.error, 0), 0u) << got.error;
    }
    // Damage inside one event leaves that event out and the rest in.
    const Imported damaged = Import(Calendar(Event("DTSTART:20270315T090000\r\nnot a content line\r\n") +
                                             Event("DTSTART:20270316T090000\r\n") + "END:VTODO\r\n"));
    // The stray END:VTODO, which closes nothing that was opened, must not make the whole file fail
    // either.
    ASSERT_TRUE(damaged.ok);
    ASSERT_EQ(damaged.items.size(), 2u);
    EXPECT_EQ(damaged.items[0].reason, "it has a line that cannot be read");
    EXPECT_NE(damaged.items[1].reminder, nullptr);
}

// Reads the same text three times, for a dry run, a real one and a repeat. Likeness is judged by
// the reminder and not by the UID: the daily event shares its UID with the other two and is still
// added.
TEST_F(IcsImportTest, AReminderAlreadyInTheListIsNotAddedAgain) {
    const std::string text =
        Calendar(Event("DTSTART:20270315T090000\r\n") + Event("DTSTART:20270315T090000\r\n") +
                 Event("DTSTART:20200101T073000\r\nRRULE:FREQ=DAILY\r\n"));
    CVarnoletDoc doc;
    Imported first = Import(text);
    // The second event repeats the first, which a dry run does not put into the document. To
    // report "1 already there" it has to compare with what it would have added as well.
    const IcsImport::Outcome dry = IcsImport::Apply(doc, first.items, true);
    EXPECT_EQ(doc.GetEventCount(), 0) << "a dry run adds nothing";
    EXPECT_EQ(dry.Summary(true), "would add 2, 1 already there, 0 left out (nothing written)");
    first = Import(text);
    const IcsImport::Outcome once = IcsImport::Apply(doc, first.items, false);
    EXPECT_EQ(once.Summary(false), "added 2, 1 already there, 0 left out");
    ASSERT_EQ(doc.GetEventCount(), 2);
    // Reminders are numbered from 1 in these messages, while GetEvent counts from 0.
    EXPECT_EQ(once.lines[0],
              "added reminder 1: once Mar 15 09:00, next Mon Mar 15 2027 09:00: line 4 \"Dentist\"");
    EXPECT_EQ(once.lines[1], "already there as reminder 1: line 9 \"Dentist\"");
    // The daily 07:30 began in 2020; at noon on 10 January 2027 that day's time has passed, so it
    // is due on the 11th and not at its old start.
    EXPECT_EQ(doc.GetEvent(1)->m_time, CTimeValue(2027, 1, 11, 7, 30, 0)) << "due at its next time";
    Imported second = Import(text);
    EXPECT_EQ(IcsImport::Apply(doc, second.items, false).Summary(false),
              "added 0, 3 already there, 0 left out");
    EXPECT_EQ(doc.GetEventCount(), 2);
}

// Fills the document until one place is left, then brings in two events: the first takes the place
// and the second is turned away with a message.
TEST_F(IcsImportTest, TheListStopsWhereTheSettingsFileDoes) {
    Imported got =
        Import(Calendar(Event("DTSTART:20270315T090000\r\n") + Event("DTSTART:20270316T090000\r\n")));
    ASSERT_TRUE(got.ok);
    CVarnoletDoc doc;
    for (int i = 0; i < 32766; ++i) {
        auto e = std::make_unique<CEvent>();
        // The numbers keep these fillers different from one another and from "Dentist", so none of
        // them is taken for an event being brought in.
        e->m_astrMessage = {std::to_string(i)};
        doc.AddEvent(std::move(e));
    }
    const IcsImport::Outcome outcome = IcsImport::Apply(doc, got.items, false);
    ASSERT_EQ(outcome.lines.size(), 2u);
    EXPECT_EQ(outcome.lines[0].rfind("added reminder 32767: ", 0), 0u) << outcome.lines[0];
    EXPECT_EQ(outcome.lines[1], "left out line 9 \"Dentist\": the list is full (32767 reminders)");
    EXPECT_EQ(doc.GetEventCount(), 32767) << "the most the settings file stores";
    // Brings in the event that got the last place. The search for an equal reminder must come
    // before the check for a full list, or this would be reported as left out.
    got = Import(Calendar(Event("DTSTART:20270315T090000\r\n")));
    EXPECT_EQ(IcsImport::Apply(doc, got.items, false).lines[0],
              "already there as reminder 32767: line 4 \"Dentist\"")
        << "a full list still knows its own";
}

} // namespace
