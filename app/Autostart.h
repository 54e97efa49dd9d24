#pragma once

#include <QByteArray>
#include <QString>

// The XDG autostart entry that starts the clock at login: a reminder fires only while the
// program runs. Written and removed from the command line (--autostart on|off); the menus stay
// the program's own.

// $XDG_CONFIG_HOME/autostart/varnolet.desktop (by default ~/.config/autostart/); empty when
// neither variable gives a directory.
QString AutostartEntryPath(const char* xdgConfigHome, const char* home);

// A program path as one argument of a desktop entry's Exec key: quoted when it holds anything
// but plain characters, with the escapes the freedesktop.org Desktop Entry format asks for.
QString DesktopExecArgument(const QString& program);

// A string as the value of a desktop entry's string key (TryExec): backslash, newline, tab and
// carriage return escaped, and a leading space as \s.
QString DesktopStringValue(const QString& text);

// The entry's text for the program at that path.
QByteArray AutostartEntry(const QString& program);

// Writes the entry (atomically) or removes it. message says what was done, or, on failure, why
// not, as one line.
bool SetAutostart(bool on, const QString& program, const QString& entryPath, QString& message);
