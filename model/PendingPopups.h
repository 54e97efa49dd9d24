#pragma once

#include "CEvent.h"
#include "LateNote.h"

#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

// The pop-up reminders that fired but were not yet acknowledged, kept in a small file beside the
// settings file so that they come back after a restart: by then the reminders themselves have
// left the settings file (or moved on to their next occurrence). Each is kept whole, so that one
// still waiting behind another beeps, plays and launches when its turn comes; one whose actions
// had run (or begun) is shown again but never repeats them.
//
// The file: a version tag and a 32-bit count, then for each reminder a 16-bit flag (1: its actions
// are still to run), the reminder in the settings file's own record layout (its moment is the one
// it was due at) and a 32-bit count of the occurrences it fired late for (0: on time), so that a
// late pop-up says so again after a restart. The first version held only each message as a string
// list, the second no late count; both are still read, the first as messages without actions. A
// file that does not read whole is set aside and never trusted.
namespace PendingPopups {

using Message = std::vector<std::string>; // a reminder's message lines (Windows-1252 bytes)

// One pop-up reminder waiting for acknowledgement.
struct Entry {
    std::unique_ptr<CEvent> reminder;
    // Its bell, wave and program are still to run when it is shown.
    bool actionsDue = false;
    // How late it fired; its due moment is the reminder's m_time.
    LateNote late;
};
using Entries = std::vector<Entry>;

inline constexpr std::string_view kFileName = "varnolet.pending";
inline constexpr std::string_view kVersionTag = "Varnolet pending pop-ups 3";
// The second version: no late count.
inline constexpr std::string_view kNoLateTag = "Varnolet pending pop-ups 2";
// The first version: message lines only.
inline constexpr std::string_view kMessagesOnlyTag = "Varnolet pending pop-ups 1";

// The file in the settings file's directory.
std::string PathBeside(const std::string& settingsPath);

// Always the current version.
std::string Encode(std::span<const Entry> entries);
// False, with what is wrong in damage, unless bytes are a whole file of either version and
// nothing more.
bool Decode(std::string_view bytes, Entries& entries, std::string& damage);

// The entries kept in path into entries; none when it is missing. A damaged file is copied
// aside (".bad", ".bad.1", ...) and removed, so that it is reported once. Either way nothing of a
// bad file is returned, and reason tells what happened, for one line on stderr.
// False when the file is still there but was not read (it cannot be read, is no regular file or
// too large, or no copy of a damaged one could be kept): the caller must not replace it then.
bool Read(const std::string& path, Entries& entries, std::string& reason);

// Replaces path atomically with the entries; with none the file is removed. The file takes the
// permission bits of modeFrom (the settings file), so reminders are never readable by more
// people than the settings they came from.
bool Write(const std::string& path, std::span<const Entry> entries, std::string& reason,
           const std::string& modeFrom = {});

} // namespace PendingPopups
