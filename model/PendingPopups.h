#pragma once

#include <string>
#include <string_view>
#include <vector>

// The reminder messages that were popped up but not yet acknowledged, kept in a small file beside
// the settings file so that they come back after a restart. Only the messages are kept: a message
// brought back is shown again, but its bell, sound and program are never repeated.
//
// The file: a version tag, a 32-bit count, then each message as a string list, in the settings
// file's own encodings. A file that does not read whole is set aside and never trusted.
namespace PendingPopups {

using Message = std::vector<std::string>; // a reminder's message lines (Windows-1252 bytes)

inline constexpr std::string_view kFileName = "varnolet.pending";
inline constexpr std::string_view kVersionTag = "Varnolet pending pop-ups 1";

// The file in the settings file's directory.
std::string PathBeside(const std::string& settingsPath);

std::string Encode(const std::vector<Message>& messages);
// False, with what is wrong in damage, unless bytes are a whole file of this version and nothing
// more.
bool Decode(std::string_view bytes, std::vector<Message>& messages, std::string& damage);

// The messages kept in path into messages; none when it is missing. A damaged file is copied
// aside (".bad", ".bad.1", ...) and removed, so that it is reported once. Either way nothing of a
// bad file is returned, and problem tells what happened, for one line on stderr.
// False when the file is still there but was not read (it cannot be read, is no regular file or
// too large, or no copy of a damaged one could be kept): the caller must not replace it then.
bool Read(const std::string& path, std::vector<Message>& messages, std::string& problem);

// Replaces path atomically with the messages; with none the file is removed. The file takes the
// permission bits of modeFrom (the settings file), so messages are never readable by more
// people than the settings they came from.
bool Write(const std::string& path, const std::vector<Message>& messages, std::string& error,
           const std::string& modeFrom = {});

} // namespace PendingPopups
