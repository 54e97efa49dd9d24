#pragma once

#include "CEvent.h"
#include "CTimeValue.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

class CVarnoletDoc;

// Reminders brought in from an iCalendar stream (RFC 5545: what calcurse, khal and other
// calendars export). Each VEVENT, and each VTODO with a due time, whose schedule the program can
// hold becomes a pop-up reminder with its SUMMARY and DESCRIPTION lines as the message:
//   once, or RRULE FREQ=DAILY, WEEKLY with one BYDAY, MONTHLY with one BYMONTHDAY (-1 is the
//   month's last day), YEARLY on one date; INTERVAL 1; a COUNT or UNTIL only when it ends more
//   than a year from now (the reminder then goes on past it); no RDATE or EXDATE.
// The first VALARM moves the reminder to the alarm's time. A time in a zone other than the local
// one is taken at its local reading at the event's start. This program's own export names each
// reminder's schedule (X-VARNOLET-WHEN), which is taken while it fits the event's start, so an
// export comes back as the list it was. Everything else is left out, with its reason. Lines may
// be folded and end in CRLF or LF; text is UTF-8.
namespace IcsImport {

// Files larger than this are refused whole.
inline constexpr std::size_t kMaxFileBytes = 16u << 20;

// A clock reading, as a DATE-TIME value writes it.
struct Reading {
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
};
// The moment of a reading in the zone named tzid; nothing when the zone is not known.
using ZoneLookup =
    std::function<std::optional<std::int64_t>(const std::string& tzid, const Reading& reading)>;

// One VEVENT, VTODO or other component of the calendar, as read.
struct Item {
    int line = 0;                     // the line its BEGIN is on, from 1
    std::string summary;              // its SUMMARY (UTF-8), for the listing
    std::unique_ptr<CEvent> reminder; // what it becomes, without its due moment; null when left out
    std::string note;                 // what the reminder does not keep of it ("its UNTIL ...")
    std::string reason;               // why it is left out
};

struct Options {
    CTimeValue now;
    std::string localZone; // the local zone's name: its TZID needs no lookup
    ZoneLookup lookup;     // for the other zones' TZIDs; may be empty
};

// The components of text. False, with one line in reason, when it is no iCalendar stream.
bool Read(std::string_view text, const Options& options, std::vector<Item>& items, std::string& reason);

// A file's bytes, up to kMaxFileBytes; only a regular file is read (a FIFO or a device would not
// end). False with one line in reason.
bool ReadFile(const std::string& path, std::string& text, std::string& reason);

// Adds the items' reminders to doc (or only says what it would, with dryRun) and lists what
// became of each item, one line each (with the file's text in it: TerminalText makes it safe to
// print). A reminder equal to one already in the list (or to one
// added before it) is not added again, so importing a file twice adds nothing the second time.
struct Outcome {
    std::vector<std::string> lines;
    int added = 0, present = 0, leftOut = 0;
    std::string Summary(bool dryRun) const;
};
Outcome Apply(CVarnoletDoc& doc, std::vector<Item>& items, bool dryRun);

} // namespace IcsImport
