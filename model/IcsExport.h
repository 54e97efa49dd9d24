#pragma once

#include "CTimeValue.h"

#include <string>

class CEvent;
class CVarnoletDoc;

// The reminders as an iCalendar stream (RFC 5545), for desktop calendars: one VEVENT per enabled
// reminder at its next due moment, an RRULE for the repeating ones written so that a calendar
// expands it to the days the program fires on (a monthly day past the 28th as the month's last
// day where the month is shorter; 29 February in a common year as 1 March), a VALARM DISPLAY with
// the message, and the local zone as a VTIMEZONE of its own. Disabled reminders are left out:
// they never fire. Nothing is ever read back.
namespace IcsExport {

// The local zone's name as the tz database has it ("Europe/Berlin"): from TZ when it names a zone,
// otherwise from where /etc/localtime points. Empty when neither tells.
std::string LocalZoneName();

// The calendar for doc's reminders, stamped now; zoneName is the TZID (a made-up name is used when
// it is empty). Lines end in CRLF and are folded at 75 octets; text is UTF-8.
std::string Export(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName);

// What a calendar of the reminders begins with, made once for any number of them: the stamp, the
// TZID and the VTIMEZONE, as Export writes them.
struct CalendarStart {
    CalendarStart(CTimeValue now, const std::string& zoneName);
    std::string Begin() const { return header; }
    std::string tzid;
    std::string stamp;  // DTSTAMP
    std::string header; // up to the first VEVENT
};

// Whether Export writes the reminder (it is enabled and can come due).
bool IsExported(const CEvent& e);
// One reminder as a calendar of its own, its VEVENT as Export writes it under uid; empty when
// Export leaves it out. For a folder of one file a reminder (a vdir).
std::string ExportOne(const CEvent& e, const std::string& uid, const CalendarStart& calendar);
// 16 hex digits from the reminder's schedule and message: the same while they are.
std::string ContentKey(const CEvent& e);

} // namespace IcsExport
