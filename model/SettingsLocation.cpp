#include "SettingsLocation.h"

#include "SettingsFileIo.h"

#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>

namespace {

std::string Join(const std::string& dir, const std::string& name) {
    if (dir.empty()) {
        return name;
    }
    return dir.back() == '/' ? dir + name : dir + "/" + name;
}

// mkdir -p; true when the directory exists afterwards.
bool MakeDirectories(const std::string& dir) {
    if (dir.empty()) {
        return false;
    }
    // Starts at 1 to skip a leading slash and makes each prefix in turn: "/a/b" tries "/a", then
    // "/a/b".
    for (std::size_t pos = 1; pos <= dir.size(); ++pos) {
        if (pos == dir.size() || dir[pos] == '/') {
            const std::string part = dir.substr(0, pos);
            if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) {
                return false;
            }
        }
    }
    // mkdir also reports EEXIST when the name belongs to a regular file, so the final check asks
    // for a directory.
    struct stat st {};
    return ::stat(dir.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

// Why a varnolet.cfg found beside the executable is not the user's to use; empty when it is:
// the user's own file in a folder the user can write and nobody else can (a shared folder such as
// /tmp, or any folder of someone else's, lets another user put a file there whose reminders
// would start programs as this user).
std::string PortableProblem(const std::string& dir, const std::string& file) {
    const uid_t me = ::geteuid();
    struct stat folder {};
    if (::stat(dir.c_str(), &folder) != 0 || ::access(dir.c_str(), W_OK) != 0) {
        return "its folder is not writable";
    }
    struct stat link {};
    if (::lstat(file.c_str(), &link) == 0 && link.st_uid != me) {
        return SettingsFileIo::NotOwnedReason(link.st_uid);
    }
    struct stat target {};
    if (S_ISLNK(link.st_mode) && ::stat(file.c_str(), &target) == 0 && target.st_uid != me) {
        return "the file it links to belongs to another user (uid " + std::to_string(target.st_uid) + ")";
    }
    // A folder of root's is no other user's: root alone could have put the file there.
    if (folder.st_uid != me && folder.st_uid != 0) {
        return "its folder belongs to another user (uid " + std::to_string(folder.st_uid) + ")";
    }
    // A group of the user's own (a private group) is the user; any other group is others.
    if ((folder.st_mode & S_IWOTH) != 0 ||
        ((folder.st_mode & S_IWGRP) != 0 && folder.st_gid != ::getegid())) {
        return "its folder is writable by others";
    }
    return {};
}

} // namespace

std::string ConfigHome(const char* xdgConfigHome, const char* home) {
    // XDG base directories ignore a relative XDG_CONFIG_HOME.
    if (xdgConfigHome != nullptr && xdgConfigHome[0] == '/') {
        return xdgConfigHome;
    }
    if (home != nullptr && home[0] != '\0') {
        return Join(home, ".config");
    }
    return {};
}

SettingsFileChoice ChooseSettingsFile(const std::string& exeDir, const char* xdgConfigHome,
                                      const char* home) {
    const std::string beside = Join(exeDir, "varnolet.cfg");
    const std::string dirToTest = exeDir.empty() ? "." : exeDir;
    struct stat st {};
    const bool portable = ::lstat(beside.c_str(), &st) == 0;
    const std::string reason = portable ? PortableProblem(dirToTest, beside) : std::string();
    if (portable && reason.empty()) {
        return {beside, {}};
    }
    const std::string notUsed = portable ? beside + " is not used: " + reason + "; " : std::string();
    const std::string base = ConfigHome(xdgConfigHome, home);
    if (base.empty()) {
        // Never beside the executable in its place (for an installed program, /usr/bin).
        return {{}, notUsed + kNoSettingsFolder};
    }
    const std::string dir = Join(base, "varnolet");
    // When the directory cannot be made, the path is still the right one: reading finds no file
    // and writing says why it failed.
    MakeDirectories(dir);
    SettingsFileChoice choice{Join(dir, "varnolet.cfg"), {}};
    if (portable) {
        choice.note = notUsed + "the settings file is " + choice.path;
    }
    return choice;
}

std::string ProfileFilePath(const char* xdgConfigHome, const char* home) {
    const std::string base = ConfigHome(xdgConfigHome, home);
    return base.empty() ? std::string() : Join(base, "varnolet.ini");
}
