#pragma once

#include <cstddef>
#include <string>

// The file operations behind the settings file and the files beside it: bounded reads of regular
// files, atomic replacement, keeping a damaged file aside and clearing what an interrupted write
// left. Each reports its failure as text for the caller's one line on stderr.
namespace SettingsFileIo {

// More than any settings or pending file the program writes: a settings file holds at most
// 32,767 reminders, each a few hundred bytes in ordinary use. The bound keeps a reader from
// growing without end (a link to /dev/zero, a huge file of the wrong kind).
inline constexpr std::size_t kMaxFileBytes = std::size_t{8} << 20;

enum class ReadResult {
    Ok,
    Missing,    // the name does not exist
    NotRegular, // a directory, FIFO, device or socket (or a link to one): never opened for reading
    TooLarge,   // longer than the bound
    NotOwned,   // owned by another user, where only the user's own file is read
    Failed,     // it exists but could not be read (permissions, an I/O error)
};

// Opens path for reading the way every file the program reads is opened: without waiting (a FIFO
// or a device never holds the caller up) and only when it is a regular file, or a link to one.
// The descriptor (close-on-exec, blocking again for its reads) or -1 with the result and, but for
// Missing, why in reason ("it is a FIFO", "cannot open: ...").
// With Owner::User, a file of another user is NotOwned: the settings and the files beside them
// are the user's own, and a file someone else put there (its reminders start programs) is never
// taken for them.
enum class Owner { Anyone, User };
// The reason a file of another user is not used: "it belongs to another user (uid 65534)".
std::string NotOwnedReason(unsigned owner);
int OpenRegularFile(const std::string& path, ReadResult& result, std::string& reason,
                    Owner owner = Owner::Anyone);

// The whole of a regular file into bytes, at most maxBytes of it. A FIFO is never opened in a way
// that blocks, and a device is never read.
ReadResult ReadRegularFile(const std::string& path, std::string& bytes, std::string& reason,
                           std::size_t maxBytes = kMaxFileBytes, Owner owner = Owner::Anyone);

// Replaces path with bytes through a temporary file in the same directory (written, flushed,
// synced, then renamed over path), so that path holds either its old or its new contents, never a
// mix. A symbolic link to a regular file is followed, so the file it names is replaced and the
// link kept. Anything else that is not a regular file (a directory, a device, a FIFO, a link to
// one, a dangling link) is never replaced. The new file takes the permission bits of modeFrom
// when that names an existing file (the settings file, for the files beside it), else keeps the
// old one's, else gets the usual 0666 less the umask. On failure the temporary file is removed
// and path is left as it was.
bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason,
                         const std::string& modeFrom = {});

// How a write of a file the user named went.
enum class WriteResult {
    Written,
    Refused, // a directory, a dangling link or a block device: bad input, nothing touched
    Failed,  // it could not be written (permissions, a full disk, a FIFO nobody reads)
};

// Writes bytes to a file the user named (an export, Save of the settings elsewhere): a regular
// file, or a link to one, is replaced as WriteFileAtomically replaces it; a character device, a
// FIFO or a socket (or a link to one, such as /dev/stdout) is written through and never replaced,
// so that a device node stays a device and a pipe gets the bytes. A socket is connected to, unless
// it is our own standard output or error. Anything else is refused, with why in reason.
WriteResult WriteNamedFile(const std::string& path, const std::string& bytes, std::string& reason);

// Writes bytes to path + ".bad", or ".bad.1", ".bad.2", ... when that exists already, never
// replacing an earlier copy. Returns the name used, empty on failure.
std::string KeepCopyAside(const std::string& path, const std::string& bytes, std::string& reason);

// Removes the temporary files that a write of path interrupted by a crash, a SIGKILL or a full
// disk left behind: regular files of this user named exactly path + "." + six letters or digits,
// the writer's own pattern (but not all small letters or all digits, which could be a copy the
// user named), beside the file the writer replaces. Only while no other writer of
// path can run (the program's lock is held). Returns how many were removed.
int RemoveStaleTemporaries(const std::string& path);

// Bytes read from a file made fit for one line of a message: printable ASCII as it is, anything
// else (and the backslash and double quote) as an escape, cut after maxBytes with "...".
std::string Printable(const std::string& bytes, std::size_t maxBytes = 40);

} // namespace SettingsFileIo
