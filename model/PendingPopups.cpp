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
    const auto slash = settingsPath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? std::string() : settingsPath.substr(0, slash + 1);
    return dir + std::string(kFileName);
}

std::string Encode(const std::vector<Message>& messages) {
    auto ar = CArchive::ForStoring();
    ar.WriteString(std::string(kVersionTag));
    ar.WriteUInt32(static_cast<std::uint32_t>(messages.size()));
    for (const Message& lines : messages) {
        ar.WriteStringList(lines);
    }
    return ar.Bytes();
}

bool Decode(std::string_view bytes, std::vector<Message>& messages, std::string& damage) {
    messages.clear();
    auto ar = CArchive::ForLoading(bytes);
    std::vector<Message> read;
    try {
        const std::string tag = ar.ReadString();
        if (tag != kVersionTag) {
            damage = "not a pending pop-ups file of this version";
            return false;
        }
        const std::uint32_t count = ar.ReadUInt32();
        for (std::uint32_t i = 0; i < count; ++i) {
            read.push_back(ar.ReadStringList());
        }
    } catch (const CArchiveException& e) {
        damage = std::string(e.what()) + " at byte " + std::to_string(ar.Position());
        return false;
    }
    if (ar.Position() != bytes.size()) {
        damage = "unexpected bytes after the last message at byte " + std::to_string(ar.Position());
        return false;
    }
    messages = std::move(read);
    return true;
}

bool Read(const std::string& path, std::vector<Message>& messages, std::string& problem) {
    messages.clear();
    problem.clear();
    std::string bytes;
    std::string error;
    // Only a regular file of a bounded size is read; anything else is left where it is.
    const auto result = SettingsFileIo::ReadRegularFile(path, bytes, error);
    if (result == SettingsFileIo::ReadResult::Missing) {
        return true;
    }
    if (result != SettingsFileIo::ReadResult::Ok) {
        problem = "cannot read pending pop-ups file " + path + " (" + error + "); not restored";
        return false;
    }
    std::string damage;
    if (Decode(bytes, messages, damage)) {
        return true;
    }
    const std::string copy = SettingsFileIo::KeepCopyAside(path, bytes, error);
    if (copy.empty()) {
        // Left in place: without a copy, removing it would lose what it holds.
        problem = "pending pop-ups file " + path + " is unreadable (" + damage +
                  "); not restored, no copy kept: " + error;
        return false;
    }
    // Removed once its copy is safe, so that the next start does not set it aside again.
    ::unlink(path.c_str());
    problem =
        "pending pop-ups file " + path + " is unreadable (" + damage + "); not restored, kept as " + copy;
    return true;
}

bool Write(const std::string& path, const std::vector<Message>& messages, std::string& error,
           const std::string& modeFrom) {
    if (messages.empty()) {
        if (::unlink(path.c_str()) != 0 && errno != ENOENT) {
            error = std::string("cannot remove: ") + std::strerror(errno);
            return false;
        }
        return true;
    }
    return SettingsFileIo::WriteFileAtomically(path, Encode(messages), error, modeFrom);
}

} // namespace PendingPopups
