#include "SettingsFileIo.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace SettingsFileIo {

namespace {

std::string ErrnoText(const char* what, int err) {
    return std::string(what) + ": " + std::strerror(err);
}

bool WriteAll(int fd, const std::string& bytes, int& err) {
    std::size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            err = errno;
            return false;
        }
        done += static_cast<std::size_t>(n);
    }
    return true;
}

std::string DirectoryOf(const std::string& path) {
    const auto slash = path.find_last_of('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The regular file a symbolic link names, so that replacing it keeps the link; otherwise path
// itself. A link to anything but a regular file (a device, say) is never followed: the rename
// would put a regular file in that place.
std::string Target(const std::string& path) {
    struct stat st {};
    if (::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode)) {
        char buf[PATH_MAX];
        struct stat target {};
        if (::realpath(path.c_str(), buf) != nullptr && ::stat(buf, &target) == 0 &&
            S_ISREG(target.st_mode)) {
            return buf;
        }
    }
    return path;
}

} // namespace

ReadResult ReadWholeFile(const std::string& path, std::string& bytes, std::string& error) {
    bytes.clear();
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return ReadResult::Missing;
        }
        error = ErrnoText("cannot open", errno);
        return ReadResult::Failed;
    }
    struct stat st {};
    if (::fstat(fd, &st) == 0 && st.st_size > 0) {
        bytes.reserve(static_cast<std::size_t>(st.st_size));
    }
    char buf[65536];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0) {
            if (errno == EINTR) {
                continue;
            }
            error = ErrnoText("cannot read", errno);
            ::close(fd);
            return ReadResult::Failed;
        }
        if (n == 0) {
            break;
        }
        bytes.append(buf, static_cast<std::size_t>(n));
    }
    ::close(fd);
    return ReadResult::Ok;
}

bool WriteFileAtomically(const std::string& path, const std::string& bytes, std::string& error) {
    const std::string target = Target(path);
    std::string tmpl = target + ".XXXXXX";
    std::vector<char> name(tmpl.begin(), tmpl.end());
    name.push_back('\0');
    const int fd = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) {
        error = ErrnoText("cannot create a temporary file", errno);
        return false;
    }
    const std::string tmp(name.data());

    // The new file keeps the old one's permissions; a first file gets the usual ones.
    struct stat st {};
    mode_t mode = 0;
    if (::stat(target.c_str(), &st) == 0) {
        mode = st.st_mode & 07777;
    } else {
        const mode_t mask = ::umask(0);
        ::umask(mask);
        mode = 0666 & ~mask;
    }
    int err = 0;
    const char* step = nullptr;
    // Not fatal when it fails: the file is still written, with the temporary file's permissions.
    static_cast<void>(::fchmod(fd, mode));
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
        error = ErrnoText(step, err);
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

std::string KeepCopyAside(const std::string& path, const std::string& bytes, std::string& error) {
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
            error = ErrnoText("cannot create a copy", errno);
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
            error = ErrnoText("cannot write a copy", err);
            return {};
        }
        return name;
    }
    error = "too many copies kept already";
    return {};
}

} // namespace SettingsFileIo
