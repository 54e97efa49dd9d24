#pragma once

#include <string>

// The file operations behind the settings file: whole reads, atomic replacement and keeping a
// damaged file aside. Each reports its failure as text for the caller's one line on stderr.
namespace SettingsFileIo {

enum class ReadResult { Ok, Missing, Failed };

// The whole file into bytes. Missing: the file does not exist.
ReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::string& error);

// Replaces path with bytes through a temporary file in the same directory (written, flushed,
// synced, then renamed over path), so that path holds either its old or its new contents, never a
// mix. A symbolic link is followed, so the file it names is replaced and the link kept. On failure
// the temporary file is removed and path is left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error);

// Writes bytes to path + ".bad", or ".bad.1", ".bad.2", ... when that exists already, never
// replacing an earlier copy. Returns the name used, empty on failure.
std::string KeepCopyAside(const std::string& path, const std::string& bytes, std::string& error);

} // namespace SettingsFileIo
