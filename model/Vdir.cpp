/*
 * Turns the reminder list into named calendar files and makes a folder match them. Publish first
 * goes through what Entries builds, writing the files whose content differs and noting each name
 * as wanted; then it scans the folder and removes regular files that IsOwnFileName accepts and
 * that are not wanted. The names Entries makes must therefore keep to the pattern IsOwnFileName
 * checks, or leftovers would stay in the folder. A failed write or removal does not stop the work.
 */
#include "Vdir.h"

#include "CEvent.h"
#include "CVarnoletDoc.h"
#include "IcsExport.h"
#include "SettingsFileIo.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace fs = std::filesystem;

namespace {

constexpr std::string_view kPrefix = "reminder-";
constexpr std::string_view kSuffix = ".ics";
constexpr std::size_t kKeyDigits = 16;

// The entry without its DTSTAMP line: a new stamp alone is no change to sync.
std::string WithoutStamp(std::string_view ics) {
    std::string out;
    std::size_t at = 0;
    while (at < ics.size()) {
        // The newline stays with its line, so a difference in line ends still counts as a change;
        // a last line without one runs to the end of the text.
        std::size_t end = ics.find('\n', at);
        end = end == std::string_view::npos ? ics.size() : end + 1;
        const std::string_view line = ics.substr(at, end - at);
        if (!line.starts_with("DTSTAMP:"))
            out.append(line);
        at = end;
    }
    return out;
}

// The UID of one of our events, without "@varnolet" (it is never folded: it is short).
std::string UidOf(std::string_view event) {
    // The event must hold a UID line with "@varnolet" in it. Searching with the CR and LF in front
    // matches only at the start of a line, and 6 steps over them and "UID:".
    const std::size_t at = event.find("\r\nUID:") + 6;
    return std::string(event.substr(at, event.find("@varnolet", at) - at));
}

// A file that is missing or cannot be read counts as changed, so Publish goes on to write it.
bool Unchanged(const std::string& path, const std::string& ics) {
    std::string bytes;
    std::string reason;
    return SettingsFileIo::ReadRegularFile(path, bytes, reason) == SettingsFileIo::ReadResult::Ok &&
           WithoutStamp(bytes) == WithoutStamp(ics);
}

} // namespace

namespace Vdir {

std::vector<Entry> Entries(const CVarnoletDoc& doc, CTimeValue now, const std::string& zoneName) {
    const IcsExport::Zone zone = IcsExport::LocalZone(zoneName, now);
    const std::string stamp = IcsExport::StampOf(now);
    const std::string vtimezone = IcsExport::VTimeZone(zone);
    std::map<std::string, int> seen; // reminders alike so far, by key
    std::vector<Entry> entries;
    for (int i = 0; i < doc.GetEventCount(); ++i) {
        const CEvent& e = *doc.GetEvent(i);
        if (!IcsExport::IsExported(e))
            continue;
        const std::string key = IcsExport::ContentKey(e);
        // A new key starts at 0 in the map, so the first of three reminders alike gets no number
        // and the others "-2" and "-3", in list order. Reminders skipped above take no place.
        const int ordinal = ++seen[key];
        const std::string stem =
            std::string(kPrefix) + key + (ordinal > 1 ? "-" + std::to_string(ordinal) : std::string());
        // One event a file, named after its UID: a calendar server keeps one UID a resource.
        for (const std::string& event : IcsExport::ReminderEvents(e, stem, zone, stamp))
            entries.push_back(
                {UidOf(event) + std::string(kSuffix), IcsExport::WholeCalendar(vtimezone, event)});
    }
    return entries;
}

// Publish deletes by this answer, so the whole name must fit:
// "reminder-0123456789abcdef-2-march.ics" does, while a capital in the key, a letter straight
// after it or a dash at the end is refused.
bool IsOwnFileName(std::string_view name) {
    if (!name.starts_with(kPrefix) || !name.ends_with(kSuffix))
        return false;
    // The prefix holds no dot, so it cannot overlap the suffix, and both can be cut from a name
    // that passed.
    name.remove_prefix(kPrefix.size());
    name.remove_suffix(kSuffix.size());
    if (name.size() < kKeyDigits)
        return false;
    for (std::size_t i = 0; i < kKeyDigits; ++i) {
        const char c = name[i];
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f')))
            return false;
    }
    name.remove_prefix(kKeyDigits);
    // Then the place among reminders alike ("-2") and the event's tag ("-march", "-20261025").
    while (!name.empty()) {
        if (name.front() != '-' || name.size() < 2)
            return false;
        name.remove_prefix(1);
        // Without another dash, find gives npos and the minimum takes the rest of the name.
        const std::size_t end = std::min(name.find('-'), name.size());
        for (std::size_t i = 0; i < end; ++i) {
            const char c = name[i];
            if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z')))
                return false;
        }
        // Two dashes in a row leave an empty part, which is refused.
        if (end == 0)
            return false;
        name.remove_prefix(end);
    }
    return true;
}

bool Publish(const CVarnoletDoc& doc, const std::string& folder, CTimeValue now, const std::string& zoneName,
             Outcome& outcome, std::string& reason) {
    outcome = {};
    reason.clear();
    std::error_code ec;
    if (!fs::is_directory(folder, ec)) {
        reason = folder + " is not a folder";
        return false;
    }
    const auto fail = [&reason](const std::string& what) {
        if (reason.empty())
            reason = what;
    };
    std::set<std::string> wanted;
    for (const Entry& entry : Entries(doc, now, zoneName)) {
        // Noted before the write is tried: if it fails, the scan below does not take an older copy
        // for a leftover.
        wanted.insert(entry.fileName);
        const std::string path = (fs::path(folder) / entry.fileName).string();
        if (Unchanged(path, entry.ics)) {
            ++outcome.kept;
            continue;
        }
        std::string writeReason;
        if (SettingsFileIo::WriteFileAtomically(path, entry.ics, writeReason))
            ++outcome.written;
        else
            fail("cannot write " + path + ": " + writeReason);
    }
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        // Kept apart from ec, which ends the loop: trouble with one file must not stop the scan.
        std::error_code fileEc;
        if (!IsOwnFileName(name) || wanted.contains(name) || !it->is_regular_file(fileEc))
            continue;
        if (fs::remove(it->path(), fileEc))
            ++outcome.removed;
        else
            fail("cannot remove " + it->path().string() + ": " + fileEc.message());
    }
    if (ec)
        fail("cannot read the folder " + folder + ": " + ec.message());
    return reason.empty();
}

} // namespace Vdir
