#pragma once

#include "CTimeValue.h"

#include <string>
#include <string_view>
#include <vector>

class CVarnoletDoc;

// The reminders kept as a vdir: a folder of one iCalendar file a reminder, each with a UID of its
// own, which vdirsyncer syncs with a CalDAV server. One way only: the folder is brought up to date
// from the list, and nothing in it is ever read back as a reminder.
//
// A reminder's file is named after its UID, "reminder-<key>.ics", where the key comes from its
// schedule and message (IcsExport::ContentKey), and from its place among reminders alike in both
// ("reminder-<key>-2.ics" for the second): the name, and so the server's copy, stays the same
// while the reminder does, whatever is added or removed before it. Changing a reminder's
// schedule or message makes it a new calendar entry. A file is written (atomically) only when its
// reminder's entry changed, not for a new DTSTAMP alone; files of that pattern that no reminder
// has any longer are removed. Everything else in the folder (what vdirsyncer keeps there, entries
// made on the server) is never touched.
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

// Brings folder (which must exist) up to date with doc. False with the first failure in error;
// the files it could write are written all the same.
bool Publish(const CVarnoletDoc& doc, const std::string& folder, CTimeValue now, const std::string& zoneName,
             Outcome& outcome, std::string& error);

} // namespace Vdir
