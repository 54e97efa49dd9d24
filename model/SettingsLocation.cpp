/*
 * Works out paths from the executable's directory and two environment values, creating the
 * settings directory on the way when the portable file is not chosen. ConfigHome supplies the base
 * directory for both the settings file and the profile, and an empty result from it means that no
 * base is known.
 */
#include "SettingsLocation.h"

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
    // The folder has to be writable, not just the file, because WriteFileAtomically creates a
    // temporary file beside its target and renames it.
    const bool writable = ::access(dirToTest.c_str(), W_OK) == 0;
    if (portable && writable) {
        return {beside, {}};
    }
    const std::string base = ConfigHome(xdgConfigHome, home);
    if (base.empty()) {
        return {beside, {}};
    }
    const std::string dir = Join(base, "varnolet");
    // When the directory cannot be made, the path is still the right one: reading finds no file
    // and writing says why it failed.
    MakeDirectories(dir);
    SettingsFileChoice choice{Join(dir, "varnolet.cfg"), {}};
    if (portable) {
        choice.note =
            beside + " is not used: its folder is not writable; the settings file is " + choice.path;
    }
    return choice;
}

std::string ProfileFilePath(const char* xdgConfigHome, const char* home) {
    const std::string base = ConfigHome(xdgConfigHome, home);
    return base.empty() ? std::string() : Join(base, "varnolet.ini");
}
