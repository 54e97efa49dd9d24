// The command line's view of reminders: the schedule read and written as text, the agenda of
// what comes due with the calendar rules that shaped it, and the iCalendar export.
#include "Agenda.h"
#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "IcsExport.h"
#include "ReminderText.h"
#include "TestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

using testsupport::TzScope;

namespace {

// The schedule fields are set but `m_time` is not, so a caller must follow with `ComputeNextAfter`
// or write `m_time` itself before the reminder has a due moment. For a weekly reminder `day` is
// the weekday counted from Sunday as 1: 5 is Thursday, 2 is Monday.
std::unique_ptr<CEvent> Reminder(Frequency frequency, int month, int day, int hour, int minute) {
    auto e = std::make_unique<CEvent>();
    e->m_nFrequency = frequency;
    e->m_nMonth = static_cast<std::int16_t>(month);
    e->m_nDay = static_cast<std::int16_t>(day);
    e->m_nHour = static_cast<std::int16_t>(hour);
    e->m_nMinute = static_cast<std::int16_t>(minute);
    e->m_bEnabled = true;
    e->m_bPopUp = true;
    e->m_astrMessage = {"Take the bins out"};
    return e;
}

// A document whose one reminder got its next due moment at `now`, as a commit gives it.
std::unique_ptr<CVarnoletDoc> DocWith(std::unique_ptr<CEvent> e, CTimeValue now) {
    auto doc = std::make_unique<CVarnoletDoc>();
    // An invalid moment keeps the Big Event out of the agenda, which would otherwise list it
    // beside the reminders; the expected rows hold reminder occurrences alone.
    doc->m_timeBigEvent = CTimeValue(CTimeValue::kInvalid);
    // This has to come before the move below, which hands the reminder to the document and leaves
    // `e` null.
    e->ComputeNextAfter(now);
    doc->AddEvent(std::move(e));
    return doc;
}

// No notes give an empty string, so an occurrence without any reads "Mon May 31 2027 09:00 | "
// with nothing after the bar. The expected rows rely on that trailing space.
std::string Joined(const std::vector<std::string>& notes) {
    std::string all;
    for (const std::string& n : notes)
        all += (all.empty() ? "" : " / ") + n;
    return all;
}

} // namespace

TEST(ReminderText, EveryFrequencyReadsBackAsItWasWritten) {
    struct Row {
        const char* text;
        Frequency frequency;
        int month, day, hour, minute;
    };
    // The texts must be spelled just as `When` writes them, since the last check compares strings:
    // hours with two digits, short month names, whole weekday names. Other spellings that the
    // parser also takes belong in the next test.
    const std::vector<Row> rows = {
        {"once Dec 31 23:59", FREQ_ONETIME, 12, 31, 23, 59},
        {"daily 07:30", FREQ_DAILY, 1, 1, 7, 30},
        {"weekly Thursday 18:00", FREQ_WEEKLY, 1, 5, 18, 0},
        {"monthly day 31 09:00", FREQ_MONTHLY, 1, 31, 9, 0},
        {"yearly Feb 29 08:00", FREQ_YEARLY, 2, 29, 8, 0},
    };
    for (const Row& row : rows) {
        CEvent e;
        std::string error;
        ASSERT_TRUE(ReminderText::ParseWhen(row.text, e, error)) << row.text << ": " << error;
        EXPECT_EQ(e.m_nFrequency, row.frequency) << row.text;
        // A daily text names no day, and only the once and yearly texts name a month. The fields a
        // text does not mention are left unchecked; their numbers in the rows merely fill the
        // columns.
        if (row.frequency != FREQ_DAILY) {
            EXPECT_EQ(e.m_nDay, row.day) << row.text;
        }
        if (row.frequency == FREQ_ONETIME || row.frequency == FREQ_YEARLY) {
            EXPECT_EQ(e.m_nMonth, row.month) << row.text;
        }
        EXPECT_EQ(e.m_nHour, row.hour) << row.text;
        EXPECT_EQ(e.m_nMinute, row.minute) << row.text;
        EXPECT_EQ(ReminderText::When(e), row.text);
    }
}

// Only acceptance is tested here, not the fields that result. The last text also has an hour of
// one digit, "8:00", which `When` would not write.
TEST(ReminderText, NamesAreReadInAnyCaseWholeOrShort) {
    for (const char* text : {"WEEKLY thu 18:00", "weekly THURSDAY 18:00", "Yearly february 29 8:00"}) {
        CEvent e;
        std::string error;
        EXPECT_TRUE(ReminderText::ParseWhen(text, e, error)) << text << ": " << error;
    }
}

// Each text but the empty one spoils an otherwise plausible schedule: an hour or minute past its
// range, a missing colon, a missing "day", words left over. Days are held against the longest form
// of their month, so Feb 30 and Apr 31 are refused while the yearly Feb 29 above is taken.
TEST(ReminderText, WhatCannotBeAScheduleIsRefusedAndLeavesTheRecordAlone) {
    for (const char* text : {"", "hourly 07:30", "daily 24:00", "daily 7:60", "daily 07:30 extra",
                             "daily 0730", "weekly Someday 18:00", "monthly day 32 09:00", "monthly 31 09:00",
                             "yearly Feb 30 08:00", "once Apr 31 12:00", "once Dec 12:00", "daily -1:30"}) {
        CEvent e;
        // A marker that none of the texts contains as an hour. A parser that stored fields as it
        // went would turn it into 7 for "daily 07:30 extra" or 12 for "once Apr 31 12:00", even
        // though it then returned false.
        e.m_nHour = 5;
        std::string error;
        EXPECT_FALSE(ReminderText::ParseWhen(text, e, error)) << "\"" << text << "\" was taken";
        // For the empty text this holds with any message, because an empty string is found at
        // position 0.
        EXPECT_NE(error.find(text), std::string::npos) << "the message names what was given: " << error;
        EXPECT_EQ(e.m_nHour, 5) << text;
        EXPECT_EQ(e.m_nFrequency, FREQ_ONETIME) << text;
    }
}

TEST(Agenda, OccurrencesFollowTheProgramsCalendarRules) {
    struct Row {
        const char* what;
        const char* zone;
        const char* when; // the reminder
        CTimeValue from;
        int days;
        std::vector<std::string> expected; // "local reading | notes" per occurrence
    };
    // Must be in force before the rows are built, the Lord Howe ones included. Noon in Berlin on
    // Apr 1 2028 is 10:00 UTC, which is 21:00 that evening on Lord Howe, so the first 01:45 after
    // it falls on Apr 2.
    const TzScope berlinForTheRows("Europe/Berlin"); // CTimeValue below is built in this zone
    // The windows are sized to end soon after the last expected occurrence: 60 days from Apr 10
    // reach Jun 9, past May 31 but short of Jun 30. The weekly row starts on a Thursday at 19:00,
    // an hour after that day's reminder, and its 14 days just take in Jan 7 at 18:00.
    const std::vector<Row> rows = {
        {"a monthly 31st in April is its last day",
         "Europe/Berlin",
         "monthly day 31 09:00",
         CTimeValue(2027, 4, 10, 12, 0, 0),
         60,
         {"Fri Apr 30 2027 09:00 | day 31: Apr ends on the 30, its last day stands in",
          "Mon May 31 2027 09:00 | "}},
        {"a yearly Feb 29 in a common year is 1 March",
         "Europe/Berlin",
         "yearly Feb 29 08:00",
         CTimeValue(2027, 2, 1, 0, 0, 0),
         400,
         {"Mon Mar 1 2027 08:00 | Feb 29 in a common year: due Mar 1", "Tue Feb 29 2028 08:00 | "}},
        {"a daily time the clocks skip is an hour later that one day",
         "Europe/Berlin",
         "daily 02:30",
         CTimeValue(2027, 3, 27, 12, 0, 0),
         2,
         {"Sun Mar 28 2027 03:30 | the clocks go forward: 02:30 does not exist that day, due 03:30",
          "Mon Mar 29 2027 02:30 | "}},
        {"a daily time the clocks repeat fires once, at the first",
         "Europe/Berlin",
         "daily 02:30",
         CTimeValue(2027, 10, 30, 12, 0, 0),
         2,
         {"Sun Oct 31 2027 02:30 | the clocks go back: 02:30 happens twice that day, due at the first",
          "Mon Nov 1 2027 02:30 | "}},
        {"Lord Howe's clocks go back half an hour: 01:45 happens twice",
         "Australia/Lord_Howe",
         "daily 01:45",
         CTimeValue(2028, 4, 1, 12, 0, 0),
         2,
         {"Sun Apr 2 2028 01:45 | the clocks go back: 01:45 happens twice that day, due at the first",
          "Mon Apr 3 2028 01:45 | "}},
        {"a reading just before Lord Howe's change is not repeated",
         "Australia/Lord_Howe",
         "daily 01:15",
         CTimeValue(2028, 4, 1, 12, 0, 0),
         1,
         {"Sun Apr 2 2028 01:15 | "}},
        {"weekly on its weekday",
         "Europe/Berlin",
         "weekly Thursday 18:00",
         CTimeValue(2026, 12, 24, 19, 0, 0),
         14,
         {"Thu Dec 31 2026 18:00 | ", "Thu Jan 7 2027 18:00 | "}},
    };
    for (const Row& row : rows) {
        // From here on the row's own zone decides how readings are computed and printed.
        // `row.from` is already a fixed moment, so the change of zone alters only how it reads,
        // not when it is.
        const TzScope zone(row.zone);
        auto e = std::make_unique<CEvent>();
        std::string error;
        ASSERT_TRUE(ReminderText::ParseWhen(row.when, *e, error)) << error;
        e->m_bEnabled = true;
        // The next due moment is computed from the same `from` at which the agenda starts, so no
        // row begins with an overdue reminder.
        const auto doc = DocWith(std::move(e), row.from);
        std::vector<std::string> got;
        for (const AgendaEntry& entry : BuildAgenda(*doc, row.from, row.days))
            got.push_back(ReminderText::LocalMoment(entry.when) + " | " + Joined(entry.notes));
        EXPECT_EQ(got, row.expected) << row.what;
    }
}

TEST(Agenda, OverdueDisabledAndTheBigEventInTimeOrder) {
    const TzScope zone("America/New_York");
    const CTimeValue from(2026, 12, 24, 8, 0, 0);
    CVarnoletDoc doc;
    doc.m_timeBigEvent = CTimeValue(2026, 12, 24, 12, 0, 0);
    auto overdue = Reminder(FREQ_DAILY, 1, 1, 7, 0);
    // Written by hand because `ComputeNextAfter(from)` would give the next 07:00, on Dec 25, and
    // nothing would be overdue. The agenda shows one catch-up at `from`, not one for each missed
    // day.
    overdue->m_time = CTimeValue(2026, 12, 22, 7, 0, 0); // the program was off for two days
    doc.AddEvent(std::move(overdue));
    auto disabled = Reminder(FREQ_DAILY, 1, 1, 9, 0);
    // Its 09:00 lies inside the one-day window, so the flag alone keeps it out; were it listed,
    // the agenda would have four entries instead of three.
    disabled->m_bEnabled = false;
    disabled->ComputeNextAfter(from);
    doc.AddEvent(std::move(disabled));
    const std::vector<AgendaEntry> agenda = BuildAgenda(doc, from, 1);
    // The checks below index the entries, so a shorter list has to end the test here.
    ASSERT_EQ(agenda.size(), 3u);
    EXPECT_EQ(agenda[0].when, from) << "an overdue reminder fires at the next check";
    // Reminders are numbered from 1 in the order they were added; 0 is kept for the Big Event.
    EXPECT_EQ(agenda[0].reminder, 1);
    EXPECT_EQ(Joined(agenda[0].notes), "overdue since Tue Dec 22 2026 07:00: due at the next check");
    EXPECT_EQ(agenda[1].when, doc.m_timeBigEvent);
    EXPECT_EQ(agenda[1].reminder, 0) << "the Big Event";
    EXPECT_EQ(agenda[2].when, CTimeValue(2026, 12, 25, 7, 0, 0))
        << "the day after, the overdue reminder is back at its hour";
    EXPECT_TRUE(agenda[2].notes.empty());
}

TEST(IcsExport, EachReminderIsAnEventWithItsRuleAlarmAndZone) {
    const TzScope zone("Europe/Berlin");
    const CTimeValue now(2026, 12, 24, 6, 0, 0);
    CVarnoletDoc doc;
    struct Row {
        const char* when;
        const char* rule; // the RRULE line, or "" for none
    };
    const std::vector<Row> rows = {
        {"daily 07:30", "RRULE:FREQ=DAILY"},
        {"weekly Thursday 18:00", "RRULE:FREQ=WEEKLY;BYDAY=TH"},
        {"monthly day 15 09:00", "RRULE:FREQ=MONTHLY;BYMONTHDAY=15"},
        {"monthly day 31 09:00", "RRULE:FREQ=MONTHLY;BYMONTHDAY=-1"},
        {"yearly Mar 12 09:00", "RRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=12"},
        {"once Dec 31 23:59", ""},
    };
    for (const Row& row : rows) {
        auto e = Reminder(FREQ_ONETIME, 1, 1, 0, 0);
        std::string error;
        ASSERT_TRUE(ReminderText::ParseWhen(row.when, *e, error)) << error;
        // The first line makes each event recognisable, the second holds the characters iCalendar
        // text must escape: semicolon, comma and backslash.
        e->m_astrMessage = {row.when, "semi; colon, and \\ slash"};
        e->ComputeNextAfter(now);
        doc.AddEvent(std::move(e));
    }
    auto disabled = Reminder(FREQ_DAILY, 1, 1, 6, 0);
    disabled->m_bEnabled = false;
    disabled->m_astrMessage = {"never fires"};
    disabled->ComputeNextAfter(now);
    doc.AddEvent(std::move(disabled));

    const std::string ics = IcsExport::Export(doc, now, "Europe/Berlin");
    const auto count = [&ics](const std::string& s) {
        std::size_t n = 0;
        for (std::size_t at = ics.find(s); at != std::string::npos; at = ics.find(s, at + 1))
            ++n;
        return n;
    };
    EXPECT_EQ(ics.rfind("BEGIN:VCALENDAR\r\nVERSION:2.0\r\n", 0), 0u);
    // One event per row also means that none of these schedules needs a second one; day 31 gets by
    // with a single rule because -1 is the last day of whatever month it is.
    EXPECT_EQ(count("BEGIN:VEVENT\r\n"), rows.size()) << "the disabled reminder is left out";
    EXPECT_EQ(count("never fires"), 0u);
    EXPECT_EQ(count("BEGIN:VALARM\r\nACTION:DISPLAY\r\n"), rows.size());
    for (const Row& row : rows) {
        // With an empty rule the search would be for two line ends in a row, not for a rule, so
        // the once row is left to the total below.
        if (*row.rule != '\0') {
            EXPECT_EQ(count(std::string("\r\n") + row.rule + "\r\n"), 1u) << row.when;
        }
    }
    // Five rules were each found once above, so a total of five also shows that the time zone
    // block carries no rule of its own.
    EXPECT_EQ(count("RRULE:"), rows.size() - 1) << "a once reminder has no rule";
    EXPECT_EQ(count("DTSTART;TZID=Europe/Berlin:20261224T073000\r\n"), 1u)
        << "the daily one, due this morning";
    EXPECT_EQ(count("DTSTART;TZID=Europe/Berlin:20261231T090000\r\n"), 1u)
        << "the monthly 31st, at the stored reading";
    EXPECT_GE(count("semi\\; colon\\, and \\\\ slash"), rows.size()) << "text is escaped";
    EXPECT_EQ(count("TZID:Europe/Berlin\r\n"), 1u);
    EXPECT_GE(
        count("BEGIN:DAYLIGHT\r\nDTSTART:20270328T020000\r\nTZOFFSETFROM:+0100\r\nTZOFFSETTO:+0200\r\n"), 1u)
        << "the zone's next change to summer time";
    // The length is taken without the line end, which iCalendar does not count towards the 75
    // octets.
    for (std::size_t start = 0, end; (end = ics.find("\r\n", start)) != std::string::npos; start = end + 2) {
        EXPECT_LE(end - start, 75u) << "a line longer than 75 octets: " << ics.substr(start, end - start);
    }
}

// Calendars without RDATE or BYSETPOS (calcurse) read these as the program fires them: each
// event's DTSTART is one of its rule's occurrences, and the rest is a second event.
TEST(IcsExport, DaysSomeMonthsLackTakeASecondEventOfPlainRules) {
    const TzScope newYork("America/New_York");
    const CTimeValue now(2026, 12, 24, 6, 0, 0);
    const IcsExport::Zone zone = IcsExport::LocalZone("America/New_York", now);
    struct Row {
        Frequency frequency;
        std::int16_t month, day;
        std::vector<std::string> events; // each event's DTSTART, RRULE and EXDATE lines (the start of each)
    };
    // A monthly 30th cannot use -1, which would mean the 31st in long months. Its first rule
    // therefore lists every month but February, and a yearly rule adds February's last day. A
    // yearly Feb 29 splits into leap years and Mar 1, and the first event starts in 2028 although
    // the next due day is Mar 1 2027. A monthly 31st needs only the last-day rule.
    const std::vector<Row> rows = {
        {FREQ_YEARLY,
         2,
         29,
         {"DTSTART;TZID=America/New_York:20280229T080000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=29\r\n",
          "DTSTART;TZID=America/New_York:20270301T080000\r\nRRULE:FREQ=YEARLY;BYMONTH=3;BYMONTHDAY=1;"
          "UNTIL=20671231T235959Z\r\nEXDATE;TZID=America/New_York:20280301T080000,20320301T080000,"}},
        {FREQ_MONTHLY,
         1,
         30,
         {"DTSTART;TZID=America/New_York:20261230T080000\r\nRRULE:FREQ=MONTHLY;BYMONTH=1,3,4,5,6,7,8,9,10,11,"
          "12;BYMONTHDAY=30\r\n",
          "DTSTART;TZID=America/New_York:20270228T080000\r\nRRULE:FREQ=YEARLY;BYMONTH=2;BYMONTHDAY=-1\r\n"}},
        {FREQ_MONTHLY,
         1,
         31,
         {"DTSTART;TZID=America/New_York:20261231T080000\r\nRRULE:FREQ=MONTHLY;BYMONTHDAY=-1\r\n"}},
    };
    for (const Row& row : rows) {
        auto e = Reminder(row.frequency, row.month, row.day, 8, 0);
        e->m_astrMessage = {"x"};
        e->ComputeNextAfter(now);
        const std::vector<std::string> events = IcsExport::ReminderEvents(*e, 3, zone, "S");
        ASSERT_EQ(events.size(), row.events.size()) << row.day;
        std::set<std::string> uids;
        for (std::size_t i = 0; i < events.size(); ++i) {
            // Unfolded, as a reader sees the lines.
            std::string text;
            // A fold is a line end and a space, three characters: two are skipped here and the
            // third by the loop's own step. Without this, a search for a property could miss it
            // where a fold cuts through.
            for (std::size_t at = 0; at < events[i].size(); ++at)
                if (events[i].compare(at, 3, "\r\n ") == 0)
                    at += 2;
                else
                    text += events[i][at];
            EXPECT_EQ(text.rfind("BEGIN:VEVENT\r\n", 0), 0u);
            for (std::size_t from = 0, to; (to = row.events[i].find("\r\n", from)) != std::string::npos;
                 from = to + 2)
                EXPECT_NE(text.find("\r\n" + row.events[i].substr(from, to - from)), std::string::npos)
                    << text;
            EXPECT_EQ(text.find("RDATE"), std::string::npos);
            EXPECT_EQ(text.find("BYSETPOS"), std::string::npos);
            // The whole UID line goes into the set, where equal ones collapse, so a set as large
            // as the list proves them all different.
            uids.insert(
                text.substr(text.find("UID:"), text.find("\r\n", text.find("UID:")) - text.find("UID:")));
        }
        EXPECT_EQ(uids.size(), events.size()) << "each event has a UID of its own";
    }
}

// 02:30 on the night the clocks go back happens twice; the program fires at the first. Calendars
// that expand the rule in local time may take the second, so that night's occurrence is written
// as a moment in UTC, and the rule leaves the day out.
TEST(IcsExport, AReadingTheClocksRepeatIsAMomentInUtc) {
    const TzScope berlin("Europe/Berlin");
    const CTimeValue now(2027, 1, 10, 12, 0, 0);
    const IcsExport::Zone zone = IcsExport::LocalZone("Europe/Berlin", now);
    auto daily = Reminder(FREQ_DAILY, 1, 1, 2, 30);
    daily->ComputeNextAfter(now);
    const std::vector<std::string> events = IcsExport::ReminderEvents(*daily, 1, zone, "S");
    // Guards the two indexed reads below: the first event carries the rule with its excluded
    // nights, the second is the moment in UTC.
    ASSERT_GE(events.size(), 2u);
    EXPECT_NE(events[0].find("EXDATE;TZID=Europe/Berlin:20271031T023000,20281029T023000,"), std::string::npos)
        << events[0];
    // The first 02:30 is still on summer time, two hours ahead of UTC, hence 00:30Z; the second,
    // on winter time, would be 01:30Z.
    EXPECT_NE(events[1].find("\r\nDTSTART:20271031T003000Z\r\n"), std::string::npos) << events[1];
    EXPECT_EQ(events[1].find("RRULE"), std::string::npos);

    auto weekly = Reminder(FREQ_WEEKLY, 1, 2, 2, 30); // Mondays: never the night of the change
    weekly->ComputeNextAfter(now);
    // The clocks change on Sundays, so a Monday rule has no night to leave out and stays one
    // event.
    EXPECT_EQ(IcsExport::ReminderEvents(*weekly, 2, zone, "S").size(), 1u);
    auto once = Reminder(FREQ_ONETIME, 10, 31, 2, 15);
    once->ComputeNextAfter(now);
    const std::vector<std::string> single = IcsExport::ReminderEvents(*once, 3, zone, "S");
    ASSERT_EQ(single.size(), 1u) << "a one-time reminder is only its moment";
    // With no rule to exclude a day from, the UTC moment takes the place of the local start: the
    // first 02:15 at +02:00 is 00:15Z.
    EXPECT_NE(single[0].find("\r\nDTSTART:20271031T001500Z\r\n"), std::string::npos) << single[0];
}
