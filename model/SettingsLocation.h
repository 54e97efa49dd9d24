#pragma once

#include <string>

// Where the program keeps its files. The environment is passed in (null or empty when a variable
// is unset), so that the choice can be tested without touching the process's own.

// Where the settings file is kept, and the one line to say when a file beside the executable is
// there but cannot be used, or when there is no place for the settings at all.
struct SettingsFileChoice {
    std::string path; // empty when there is no place: nothing is read, nothing written
    std::string note; // empty, or why the portable copy beside the executable is not used
};

// What the note says (at its end) when neither variable gives a folder.
inline constexpr const char* kNoSettingsFolder =
    "HOME and XDG_CONFIG_HOME are not set: no settings file is read or written";

// The settings file: "varnolet.cfg" beside the executable only as a portable copy, when such a file
// is there already, is the user's own, and that directory is writable by the user and nobody else;
// otherwise $XDG_CONFIG_HOME/varnolet/varnolet.cfg (by default ~/.config/varnolet/), whose
// directory is created when needed. A build folder or ~/.local/bin is no place for the user's
// reminders. No file at all (an empty path) when neither variable gives a directory.
SettingsFileChoice ChooseSettingsFile(const std::string& exeDir, const char* xdgConfigHome, const char* home);
inline std::string SettingsFilePath(const std::string& exeDir, const char* xdgConfigHome, const char* home) {
    return ChooseSettingsFile(exeDir, xdgConfigHome, home).path;
}

// The window-place profile: $XDG_CONFIG_HOME/varnolet.ini, by default ~/.config/varnolet.ini.
// Empty when neither variable gives a directory.
std::string ProfileFilePath(const char* xdgConfigHome, const char* home);

// The base configuration directory: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// $HOME/.config; empty when neither is set.
std::string ConfigHome(const char* xdgConfigHome, const char* home);
