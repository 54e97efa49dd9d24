#pragma once

#include "CTimeValue.h"

#include <cstdint>
#include <string>
#include <vector>

class CEvent;
class CVarnoletDoc;

// The reminders as an iCalendar stream (RFC 5545), for desktop calendars: a VEVENT per enabled
// reminder from its next due moment, an RRULE for the repeating ones written so that a calendar
// expands it to the days the program fires on (a monthly day past the 28th as the month's last
// day where the month is shorter; 29 February in a common year as 1 March), a VALARM DISPLAY with
// the message, and the local zone as a VTIMEZONE of its own. Only plain rules are written (no
// RDATE, BYSETPOS or BYYEARDAY, which some calendars do not read), so a monthly 29th or 30th and a
// yearly 29 February take a second VEVENT for what one such rule cannot say. Each reminder's first
// VEVENT names its schedule (X-VARNOLET-WHEN) for this program's import, the others name the first
// (X-VARNOLET-PART-OF). Disabled reminders are left out: they never fire.
namespace IcsExport {

// The local zone's name as the tz database has it ("Europe/Berlin"): from TZ when it names a zone,
// otherwise from where /etc/localtime points. Empty when neither tells.
std::string LocalZoneName();

// One change of the local zone's offset (seconds east of UTC) at onset (seconds since the epoch).
struct ZoneChange {
    std::int64_t onset = 0;
    long before = 0, after = 0;
    bool daylight = false; // summer time after it
    std::string name;      // the zone's abbreviation after it ("CEST")
};
// The local zone as an export writes it: its TZID (zoneName, or a made-up name when that is
// empty), the offset a year before now, and its changes from then to the end of what is written.
struct Zone {
    std::string tzid;
    ZoneChange initial;
    std::vector<ZoneChange> changes;
};
Zone LocalZone(const std::string& zoneName, CTimeValue now);
// The zone as a VTIMEZONE (folded, CRLF), which the events' TZID refers to.
std::string VTimeZone(const Zone& zone);

// The VEVENTs of one reminder, each whole (BEGIN:VEVENT to END:VEVENT, folded, CRLF) with a UID of
// its own that stays the same while the reminder and its number do: one, or two for a monthly
// 29th or 30th and a yearly 29 February, and one more for each occurrence at a reading that the
// clocks going back repeat (written in UTC, so that every calendar takes its first occurrence).
// number is its place in the list (from 1), zone the local zone (its VTIMEZONE is written once
// for all reminders), stamp the DTSTAMP value. Nothing for a reminder without a due moment.
std::vector<std::string> ReminderEvents(const CEvent& e, int number, const Zone& zone,
                                        const std::string& stamp);

// The calendar for doc's reminders, stamped now; zoneName is the TZID (a made-up name is used when
// it is empty). Lines end in CRLF and are folded at 75 octets; text is UTF-8.
std::string Export(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName);

} // namespace IcsExport
