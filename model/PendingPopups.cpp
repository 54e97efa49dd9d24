/*
 * Turns the waiting pop-ups into bytes and back, and keeps those bytes in one file. Write encodes
 * the entries and replaces the file, or removes it when none are left; Read loads the bytes, has
 * Decode rebuild the entries and sets a damaged file aside. Encode and WholeReminder must keep the
 * same field order. Writing uses the newest layout only, so an older file is upgraded by the next
 * Write.
 */
#include "PendingPopups.h"

#include "CArchive.h"
#include "SettingsFileIo.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <unistd.h>
#include <utility>

namespace PendingPopups {

std::string PathBeside(const std::string& settingsPath) {
    // The slash stays with the directory: "/a/b.cfg" gives "/a/" plus the file name, and a path
    // without a slash gives the bare name, relative to the current directory.
    const auto slash = settingsPath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);
    return dir + std::string(kFileName);
}

std::string Encode(std::span<const Entry> entries) {
    auto ar = CArchive::ForStoring();
    ar.WriteString(std::string(kVersionTag));
    ar.WriteUInt32(static_cast<std::uint32_t>(entries.size()));
    for (const Entry& entry : entries) {
        ar.WriteInt16(entry.actionsDue ? 1 : 0);
        entry.reminder->Serialize(ar);
        // Only the count is stored; the late note's moment is the reminder's own m_time, which the
        // record already holds.
        ar.WriteUInt32(entry.late.missed);
    }
    return ar.Bytes();
}

namespace {

// The first version's message: a pop-up whose actions are never run again.
Entry MessageOnly(Message lines) {
    Entry entry{std::make_unique<CEvent>(), false, {}};
    entry.reminder->m_bPopUp = true;
    entry.reminder->m_astrMessage = std::move(lines);
    return entry;
}

Entry WholeReminder(CArchive& ar, bool withLateCount) {
    const std::int16_t due = ar.ReadInt16();
    if (due != 0 && due != 1) {
        throw CArchiveException("an actions flag of " + std::to_string(due));
    }
    Entry entry{std::make_unique<CEvent>(), due == 1, {}};
    entry.reminder->Serialize(ar);
    // A record of the second version ends at the reminder, so reading a count there would eat the
    // start of the next record.
    if (withLateCount) {
        const std::uint32_t missed = ar.ReadUInt32();
        if (missed > LateNote::kMostCounted) {
            throw CArchiveException("a late count of " + std::to_string(missed));
        }
        // Zero leaves the default note, which stands for a reminder that fired on time.
        if (missed > 0) {
            entry.late = LateNote{entry.reminder->m_time, missed};
        }
    }
    return entry;
}

} // namespace

bool Decode(std::string_view bytes, Entries& entries, std::string& damage) {
    entries.clear();
    auto ar = CArchive::ForLoading(bytes);
    // Records gather in a local list, so a failure halfway leaves the caller's list empty.
    Entries read;
    try {
        const std::string tag = ar.ReadString();
        const bool withLateCount = tag == kVersionTag;
        const bool whole = withLateCount || tag == kNoLateTag;
        if (!whole && tag != kMessagesOnlyTag) {
            damage = "not a pending pop-ups file of a known version";
            return false;
        }
        const std::uint32_t count = ar.ReadUInt32();
        for (std::uint32_t i = 0; i < count; ++i) {
            read.push_back(whole ? WholeReminder(ar, withLateCount) : MessageOnly(ar.ReadStringList()));
        }
    } catch (const CArchiveException& e) {
        damage = std::string(e.what()) + " at byte " + std::to_string(ar.Position());
        return false;
    }
    // A count lower than the records present also ends here: the file is refused rather than
    // restored in part.
    if (ar.Position() != bytes.size()) {
        damage = "unexpected bytes after the last reminder at byte " + std::to_string(ar.Position());
        return false;
    }
    entries = std::move(read);
    return true;
}

bool Read(const std::string& path, Entries& entries, std::string& reason) {
    entries.clear();
    reason.clear();
    std::string bytes;
    std::string fileReason;
    // Only a regular file of the user's own of a bounded size is read; anything else is left where
    // it is.
    const auto result = SettingsFileIo::ReadRegularFile(
        path, bytes, fileReason, SettingsFileIo::kMaxFileBytes, SettingsFileIo::Owner::User);
    // No file is the normal case of nothing waiting: true, with an empty reason.
    if (result == SettingsFileIo::ReadResult::Missing) {
        return true;
    }
    if (result != SettingsFileIo::ReadResult::Ok) {
        reason = "cannot read pending pop-ups file " + path + " (" + fileReason + "); not restored";
        return false;
    }
    std::string damage;
    if (Decode(bytes, entries, damage)) {
        return true;
    }
    const std::string copy = SettingsFileIo::KeepCopyAside(path, bytes, fileReason);
    if (copy.empty()) {
        // Left in place: without a copy, removing it would lose what it holds.
        reason = "pending pop-ups file " + path + " is unreadable (" + damage +
                 "); not restored, no copy kept: " + fileReason;
        return false;
    }
    // Removed once its copy is safe, so that the next start does not set it aside again.
    ::unlink(path.c_str());
    reason =
        "pending pop-ups file " + path + " is unreadable (" + damage + "); not restored, kept as " + copy;
    // True although nothing was restored: the contents are in the copy, so the caller may write to
    // path again.
    return true;
}

bool Write(const std::string& path, std::span<const Entry> entries, std::string& reason,
           const std::string& modeFrom) {
    if (entries.empty()) {
        // A file already gone counts as removed.
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            reason = std::string("cannot remove: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    return SettingsFileIo::WriteFileAtomically(path, Encode(entries), reason, modeFrom);
}

} // namespace PendingPopups
