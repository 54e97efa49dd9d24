#pragma once

#include "CTimeValue.h"

#include <string>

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

} // namespace IcsExport
