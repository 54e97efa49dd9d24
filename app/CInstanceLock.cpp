#include "CInstanceLock.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

int OpenLockFile(const std::string& path, std::string& reason) {
    // Only in a folder of the user's own: a lock file is never made where another user keeps files.
    const auto slash = path.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : path.substr(0, slash == 0 ? 1 : slash);
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) == 0 && folder.st_uid != ::geteuid()) {
        reason = "cannot make " + path + ": its folder belongs to another user (uid " +
                 std::to_string(folder.st_uid) + ")";
        return -1;
    }
    int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (fd < 0 && (errno == EACCES || errno == EROFS)) {
        // A lock works on a file opened for reading too (a settings folder that is read-only).
        fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    }
    return fd;
}

long ReadPid(int fd) {
    char buf[32] = {};
    const ssize_t n = ::pread(fd, buf, sizeof buf - 1, 0);
    if (n <= 0) {
        return 0;
    }
    char* end = nullptr;
    const long pid = std::strtol(buf, &end, 10);
    // Gives 0 for an empty file or text that is no positive number; "1234\n" gives 1234.
    return end != buf && pid > 0 ? pid : 0;
}

} // namespace

CInstanceLock::~CInstanceLock() {
    // The lock file itself stays. If it were unlinked, one process could lock the old file and
    // another a new one of the same name.
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

std::string CInstanceLock::CanonicalPath(const std::string& settingsPath) {
    // The folder resolved, the file's own name kept: with the settings file a link, the lock is
    // made beside the link, in the user's folder, never beside what it points to (a link into
    // /dev must not make a clock create a file there).
    const auto slash = settingsPath.find_last_of('/');
    const std::string dir = slash == std::string::npos ? "." : settingsPath.substr(0, slash == 0 ? 1 : slash);
    const std::string name = slash == std::string::npos ? settingsPath : settingsPath.substr(slash + 1);
    char buf[PATH_MAX];
    if (::realpath(dir.c_str(), buf) == nullptr) {
        return settingsPath;
    }
    const std::string base = buf;
    return base == "/" ? "/" + name : base + "/" + name;
}

std::string CInstanceLock::LockPathFor(const std::string& canonicalSettingsPath) {
    return canonicalSettingsPath + ".lock";
}

CInstanceLock::Result CInstanceLock::Acquire(const std::string& canonicalSettingsPath, std::string& reason) {
    if (m_fd >= 0) {
        return Result::Acquired;
    }
    const std::string path = LockPathFor(canonicalSettingsPath);
    const int fd = OpenLockFile(path, reason);
    if (fd < 0) {
        if (reason.empty()) {
            reason = "cannot open " + path + ": " + std::strerror(errno);
        }
        return Result::Unavailable;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        const int err = errno;
        ::close(fd);
        if (err == EWOULDBLOCK) {
            return Result::HeldElsewhere;
        }
        reason = "cannot lock " + path + ": " + std::strerror(err);
        return Result::Unavailable;
    }
    m_fd = fd;
    // Only for --check to tell; the lock itself is what counts.
    const std::string pid = std::to_string(::getpid()) + "\n";
    if (::ftruncate(fd, 0) == 0) {
        [[maybe_unused]] const ssize_t written = ::pwrite(fd, pid.data(), pid.size(), 0);
    }
    return Result::Acquired;
}

bool CInstanceLock::IsHeld(const std::string& canonicalSettingsPath, long& pid) {
    pid = 0;
    const int fd = ::open(LockPathFor(canonicalSettingsPath).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0) {
        return false; // no lock file: no copy has run here since it was removed
    }
    bool held = false;
    // A shared lock is refused while another descriptor has the exclusive one, yet two probes do
    // not block each other. An error other than EWOULDBLOCK counts as not held.
    if (::flock(fd, LOCK_SH | LOCK_NB) != 0) {
        held = errno == EWOULDBLOCK;
    } else {
        ::flock(fd, LOCK_UN);
    }
    if (held) {
        pid = ReadPid(fd);
    }
    ::close(fd);
    return held;
}
