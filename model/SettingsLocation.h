#pragma once

#include <string>

// Where the program keeps its files. The environment is passed in (null or empty when a variable
// is unset), so that the choice can be tested without touching the process's own.

// The settings file: "varnolet.cfg" beside the executable when that directory is writable, as the
// program has always kept it; otherwise $XDG_CONFIG_HOME/varnolet/varnolet.cfg (by default
// ~/.config/varnolet/), whose directory is created when needed, so an installed program loses
// nothing. Beside the executable as a last resort when neither variable gives a directory.
std::string SettingsFilePath(const std::string& exeDir, const char* xdgConfigHome, const char* home);

// The window-place profile: $XDG_CONFIG_HOME/varnolet.ini, by default ~/.config/varnolet.ini.
// Empty when neither variable gives a directory.
std::string ProfileFilePath(const char* xdgConfigHome, const char* home);

// The base configuration directory: $XDG_CONFIG_HOME when it is an absolute path, otherwise
// $HOME/.config; empty when neither is set.
std::string ConfigHome(const char* xdgConfigHome, const char* home);
