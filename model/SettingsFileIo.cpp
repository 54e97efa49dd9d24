#include "SettingsFileIo.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>

namespace SettingsFileIo {

namespace {

std::string ErrnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

// write may accept fewer bytes than it is given, so the loop carries on from done: of 10 bytes
// with 6 accepted, the next call offers the last 4. Empty input succeeds without a call, and err
// is set only on failure.
bool WriteAll(int fd, const std::string& bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            // Saved at once, because the callers close and unlink before they build the message,
            // and either call may overwrite errno.
            err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// The directory in a form that open and opendir accept: "a.cfg" gives ".", "/a.cfg" gives "/",
// "/x/a.cfg" gives "/x".
std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string BaseNameOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

const char* KindOf(mode_t mode) {
    if (S_ISDIR(mode)) {
        return "a directory";
    }
    if (S_ISFIFO(mode)) {
        return "a FIFO";
    }
    if (S_ISCHR(mode) || S_ISBLK(mode)) {
        return "a device";
    }
    if (S_ISSOCK(mode)) {
        return "a socket";
    }
    return "not a regular file";
}

// What a write replaces: path itself when it is missing or a regular file, the regular file a
// symbolic link names (so that the link is kept). Empty, with the reason, for anything else: a
// rename over it would put a regular file where a directory, a device or a link was.
std::string Target(const std::string& path, std::string& reason) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0) {
        return path; // missing (or unreachable, which the write itself reports)
    }
    if (S_ISREG(st.st_mode)) {
        return path;
    }
    if (!S_ISLNK(st.st_mode)) {
        reason = std::string("it is ") + KindOf(st.st_mode) + ", not replaced";
        return {};
    }
    char buf[PATH_MAX];
    struct stat target {};
    if (::realpath(path.c_str(), buf) == nullptr || ::stat(buf, &target) != 0) {
        reason = "it is a link to a missing file, not replaced";
        return {};
    }
    if (!S_ISREG(target.st_mode)) {
        reason = std::string("it is a link to ") + KindOf(target.st_mode) + ", not replaced";
        return {};
    }
    return buf;
}

// The first source that answers decides: modeFrom if it is a regular file, then the target, then
// the umask. Only the target's own mode keeps the set-id and sticky bits (07777); a mode borrowed
// from another file is cut to 0777.
mode_t NewFileMode(const std::string& target, const std::string& modeFrom) {
    struct stat st {};
    if (!modeFrom.empty() && ::stat(modeFrom.c_str(), &st) == 0 && S_ISREG(st.st_mode)) {
        return st.st_mode & 0777;
    }
    if (::stat(target.c_str(), &st) == 0) {
        return st.st_mode & 07777;
    }
    // The mask can be read only by setting it, so it is put back at once. A mask of 022 gives
    // 0644.
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

// With the base "varnolet.cfg" (12 characters) a name must have 19. The ending ".a1b2c3" passes as
// small letters with a digit and ".aBcdef" for its capital, while ".backup" is refused.
bool IsTemporaryName(const std::string& name, const std::string& base) {
    constexpr std::size_t kRandomChars = 6; // mkostemp's XXXXXX
    if (name.size() != base.size() + 1 + kRandomChars || name.compare(0, base.size(), base) != 0 ||
        name[base.size()] != '.') {
        return false;
    }
    bool lower = false;
    bool upper = false;
    bool digit = false;
    for (std::size_t i = base.size() + 1; i < name.size(); ++i) {
        const char c = name[i];
        lower = lower || (c >= 'a' && c <= 'z');
        upper = upper || (c >= 'A' && c <= 'Z');
        digit = digit || (c >= '0' && c <= '9');
        if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) {
            return false;
        }
    }
    // A name the user may have given a copy ("varnolet.cfg.backup", "varnolet.cfg.202401") is not
    // taken for one: the random part is rarely all small letters or all digits, and a temporary
    // file left now and then is harmless, a lost copy is not.
    return upper || (lower && digit);
}

} // namespace

std::string NotOwnedReason(unsigned owner) {
    return "it belongs to another user (uid " + std::to_string(owner) + ")";
}

int OpenRegularFile(const std::string& path, ReadResult& result, std::string& reason, Owner owner) {
    // O_NONBLOCK: opening a FIFO would otherwise wait for a writer, deaf to every signal.
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
    if (fd < 0) {
        result = errno == ENOENT ? ReadResult::Missing : ReadResult::Failed;
        reason = ErrnoText("cannot open", errno);
        return -1;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        result = ReadResult::Failed;
        reason = ErrnoText("cannot read", errno);
        ::close(fd);
        return -1;
    }
    if (!S_ISREG(st.st_mode)) {
        result = ReadResult::NotRegular;
        reason = std::string("it is ") + KindOf(st.st_mode);
        ::close(fd);
        return -1;
    }
    if (owner == Owner::User && st.st_uid != ::geteuid()) {
        result = ReadResult::NotOwned;
        reason = NotOwnedReason(st.st_uid);
        ::close(fd);
        return -1;
    }
    // A regular file's reads never wait on O_NONBLOCK; cleared for readers that expect the
    // ordinary behaviour.
    const int flags = ::fcntl(fd, F_GETFL);
    if (flags >= 0) {
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);
    }
    result = ReadResult::Ok;
    return fd;
}

ReadResult ReadRegularFile(const std::string& path, std::string& bytes, std::string& reason,
                           std::size_t maxBytes, Owner owner) {
    bytes.clear();
    ReadResult opened = ReadResult::Ok;
    const int fd = OpenRegularFile(path, opened, reason, owner);
    if (fd < 0) {
        if (opened == ReadResult::Missing) {
            reason.clear();
        } else if (opened == ReadResult::NotRegular || opened == ReadResult::NotOwned) {
            reason += ", not read";
        }
        return opened;
    }
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        reason = ErrnoText("cannot read", errno);
        ::close(fd);
        return ReadResult::Failed;
    }
    if (st.st_size > 0 && static_cast<std::uintmax_t>(st.st_size) > maxBytes) {
        reason = "it is larger than " + std::to_string(maxBytes) + " bytes, not read";
        ::close(fd);
        return ReadResult::TooLarge;
    }
    bytes.reserve(static_cast<std::size_t>(st.st_size));
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            reason = ErrnoText("cannot read", errno);
            ::close(fd);
            bytes.clear();
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        // A file that grows while it is read is held to the same bound.
        if (bytes.size() + static_cast<std::size_t>(n) > maxBytes) {
            reason = "it is larger than " + std::to_string(maxBytes) + " bytes, not read";
            ::close(fd);
            bytes.clear();
            return ReadResult::TooLarge;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& reason,
                         const std::string& modeFrom) {
    const std::string target = Target(path, reason);
    if (target.empty()) {
        return false;
    }
    std::string tmpl = target + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        reason = ErrnoText("cannot create a temporary file", errno);
        return false;
    }
    const std::string tmp(name.data());

    int err = 0;
    const char* step = nullptr;
    // Set before any byte is written. Not fatal when it fails (a file system without permission
    // bits): the file is still written, with the temporary file's own 0600.
    static_cast<void>(::fchmod(fd, NewFileMode(target, modeFrom)));
    if (!WriteAll(fd, bytes, err)) {
        step = "cannot write";
    } else if (::fsync(fd) != 0) {
        err = errno;
        step = "cannot sync";
    }
    if (::close(fd) != 0 && step == nullptr) {
        err = errno;
        step = "cannot write";
    }
    if (step == nullptr && ::rename(tmp.c_str(), target.c_str()) != 0) {
        err = errno;
        step = "cannot replace the file";
    }
    if (step != nullptr) {
        ::unlink(tmp.c_str());
        reason = ErrnoText(step, err);
        return false;
    }
    // The rename itself reaches the disk with the directory.
    const int dfd = ::open(DirectoryOf(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (dfd >= 0) {
        ::fsync(dfd);
        ::close(dfd);
    }
    return true;
}

namespace {

// A descriptor that writes into what target (stat of a device, FIFO or socket) is: our own
// standard output or error when it is that (a pipe or socket reopened by name is another stream,
// or cannot be opened at all), else the node opened, or the socket connected to.
int OpenThrough(const std::string& path, const struct stat& target, std::string& reason) {
    for (const int own : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat st {};
        if (::fstat(own, &st) == 0 && st.st_dev == target.st_dev && st.st_ino == target.st_ino) {
            return ::fcntl(own, F_DUPFD_CLOEXEC, 0);
        }
    }
    if (!S_ISSOCK(target.st_mode)) {
        // Blocks on a FIFO until someone reads it, as a shell's redirection does.
        const int fd = ::open(path.c_str(), O_WRONLY | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) {
            reason = ErrnoText("cannot open", errno);
        }
        return fd;
    }
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    if (path.size() >= sizeof address.sun_path) {
        reason = "the socket's name is too long to connect to";
        return -1;
    }
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0 || ::connect(fd, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        reason = ErrnoText("cannot connect", errno);
        if (fd >= 0) {
            ::close(fd);
        }
        return -1;
    }
    return fd;
}

} // namespace

WriteResult WriteNamedFile(const std::string& path, const std::string& bytes, std::string& reason) {
    struct stat link {};
    struct stat target {};
    if (::lstat(path.c_str(), &link) != 0 || S_ISREG(link.st_mode)) {
        // Missing (made afresh) or a regular file: replaced whole or not at all.
        return WriteFileAtomically(path, bytes, reason) ? WriteResult::Written : WriteResult::Failed;
    }
    if (::stat(path.c_str(), &target) != 0) {
        reason = "it is a link to a missing file, not written";
        return WriteResult::Refused;
    }
    const char* const through = S_ISLNK(link.st_mode) ? "it is a link to " : "it is ";
    if (S_ISREG(target.st_mode)) {
        return WriteFileAtomically(path, bytes, reason) ? WriteResult::Written : WriteResult::Failed;
    }
    if (S_ISDIR(target.st_mode)) {
        reason = std::string(through) + "a directory, not written";
        return WriteResult::Refused;
    }
    if (S_ISBLK(target.st_mode)) {
        // A disk or a partition: a calendar written over it would destroy what it holds.
        reason = std::string(through) + "a block device, not written";
        return WriteResult::Refused;
    }
    const int fd = OpenThrough(path, target, reason);
    if (fd < 0) {
        return WriteResult::Failed;
    }
    int err = 0;
    bool ok = WriteAll(fd, bytes, err);
    if (::close(fd) != 0 && ok && errno != EINTR) {
        err = errno;
        ok = false;
    }
    if (!ok) {
        reason = ErrnoText("cannot write", err);
        return WriteResult::Failed;
    }
    return WriteResult::Written;
}

std::string KeepCopyAside(const std::string& path, const std::string& bytes, std::string& reason) {
    for (int i = 0; i < 1000; ++i) {
        std::string name = path + ".bad";
        if (i > 0) {
            name += '.';
            name += std::to_string(i);
        }
        const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST) {
                continue;
            }
            reason = ErrnoText("cannot create a copy", errno);
            return {};
        }
        int err = 0;
        bool ok = WriteAll(fd, bytes, err);
        if (ok && ::fsync(fd) != 0) {
            err = errno;
            ok = false;
        }
        if (::close(fd) != 0 && ok) {
            err = errno;
            ok = false;
        }
        if (!ok) {
            ::unlink(name.c_str());
            reason = ErrnoText("cannot write a copy", err);
            return {};
        }
        return name;
    }
    reason = "too many copies kept already";
    return {};
}

int RemoveStaleTemporaries(const std::string& path) {
    std::string ignored;
    std::string target = Target(path, ignored);
    // Target refuses a dangling link, for example; the search then falls back to the names beside
    // path itself.
    if (target.empty()) {
        target = path;
    }
    const std::string dir = DirectoryOf(target);
    const std::string base = BaseNameOf(target);
    DIR* d = ::opendir(dir.c_str());
    if (d == nullptr) {
        return 0;
    }
    int removed = 0;
    while (const dirent* entry = ::readdir(d)) {
        const std::string name = entry->d_name;
        if (!IsTemporaryName(name, base)) {
            continue;
        }
        const std::string full = dir + "/" + name;
        struct stat st {};
        // lstat keeps a link with a matching name from passing as the file it points to. Only
        // files actually unlinked are counted.
        if (::lstat(full.c_str(), &st) == 0 && S_ISREG(st.st_mode) && st.st_uid == ::geteuid() &&
            ::unlink(full.c_str()) == 0) {
            ++removed;
        }
    }
    ::closedir(d);
    return removed;
}

// maxBytes limits the input bytes, not the length of the result: 40 control bytes become 160
// characters, plus "..." if more input follows.
std::string Printable(const std::string& bytes, std::size_t maxBytes) {
    std::string out;
    const std::size_t n = bytes.size() < maxBytes ? bytes.size() : maxBytes;
    for (std::size_t i = 0; i < n; ++i) {
        // Unsigned, because a byte such as 0xE9 could be negative as a plain char and would then
        // be formatted as more than two hex digits.
        const auto c = static_cast<unsigned char>(bytes[i]);
        if (c == '\\' || c == '"') {
            out.push_back('\\');
            out.push_back(static_cast<char>(c));
        } else if (c >= 0x20 && c < 0x7F) {
            out.push_back(static_cast<char>(c));
        } else {
            // Room for the backslash, the x, two digits and the terminating null: a newline
            // becomes \x0A.
            char esc[5];
            std::snprintf(esc, sizeof esc, "\\x%02X", c);
            out += esc;
        }
    }
    if (n < bytes.size()) {
        out += "...";
    }
    return out;
}

} // namespace SettingsFileIo
