#pragma once

#include "CTimeValue.h"

#include <string>
#include <string_view>
#include <vector>

class CVarnoletDoc;

// The reminders kept as a vdir: a folder of iCalendar files, one for each event of the export
// (IcsExport::ReminderEvents: most reminders are one event, a monthly 29th or 30th and a yearly
// 29 February two, and a reading the clocks going back repeat one more), since a calendar server
// keeps one UID a resource; vdirsyncer syncs the folder with a CalDAV server. One way only: the
// folder is brought up to date from the list, and nothing in it is ever read back as a reminder.
//
// A file is named after its event's UID, "reminder-<key><tag>.ics", where the key comes from the
// reminder's schedule and message (IcsExport::ContentKey) and, for the second and later of
// reminders alike in both, their place among them ("reminder-<key>-2.ics"): the name, and so the
// server's copy, stays the same while the reminder does, whatever is added or removed before it.
// Changing a reminder's schedule or message makes it a new calendar entry. A file is written
// (atomically) only when its event changed, not for a new DTSTAMP alone; files of that pattern
// that no event has any longer are removed. Everything else in the folder (what vdirsyncer keeps
// there, entries made on the server) is never touched.
namespace Vdir {

struct Entry {
    std::string fileName;
    std::string ics;
};

// The files for doc's reminders (those the export writes), stamped now, in zoneName.
std::vector<Entry> Entries(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName);

// Whether a file of the folder is one of ours.
bool IsOwnFileName(std::string_view name);

// What Publish did.
struct Outcome {
    int written = 0;
    int removed = 0;
    int kept = 0; // unchanged
};

// Brings folder (which must exist) up to date with doc. False with the first failure in reason;
// the files it could write are written all the same.
bool Publish(const CVarnoletDoc& doc, const std::string& folder, CTimeValue now, const std::string& zoneName,
             Outcome& outcome, std::string& reason);

} // namespace Vdir
