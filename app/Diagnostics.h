#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <string>

// varnolet --check: what the clock needs from this desktop, found out once and told in plain lines.
struct DiagnosticFacts {
    QString display;                // $DISPLAY, empty when unset
    bool displayAnswers = false;    // an X server answered there
    bool waylandSession = false;    // $WAYLAND_DISPLAY is set
    bool xwayland = false;          // the X server is XWayland
    bool trayAvailable = false;     // a system tray was found
    bool dockPanel = false;         // a panel (dock window) whose taskbar can show the window icon
    bool deskTop = false;           // the settings choose the desktop clock (Setup > Icon > DeskTop)
    bool soundOpens = false;        // ALSA's default playback device opened
    QString soundError;             // why it did not
    std::optional<int> bellPercent; // the X server's bell volume (XGetKeyboardControl)
    bool xkbAudibleBell = true;     // the XKB AudibleBell control, when XKB is there
    QString settingsPath;           // where the settings file is kept
    bool settingsWritable = false;  // it can be replaced there
    QString settingsProblem;        // why it cannot
    QString settingsNote;           // why a portable copy beside the program is not used
    QString settingsDamage;         // what is damaged in the settings file, when it is
    QString settingsUnreadable;     // why the settings file cannot be read, when it cannot
    bool copyRunning = false;       // a copy of the program holds this settings file's lock
    long copyPid = 0;               // its process id, when it said
    QString socketFolder;           // where a start finds the running copy's socket; empty: nowhere
    QString socketProblem;          // why there is no such folder
    bool socketFromSession = false; // the folder is $XDG_RUNTIME_DIR (else the fallback under TMPDIR)
    bool pastLastMoment = false;    // the system clock reads past the last moment Varnolet holds
};

// The lines --check prints and whether all is well: a display, a sound device, a bell that
// sounds, a settings file that can be written and a clock that can be seen (the desktop clock,
// a tray, or a panel for the window's icon). No tray or XWayland alone is said but is no fault:
// the clock then shows in the window's icon, and XWayland serves the positions it needs.
struct DiagnosticReport {
    QStringList lines;
    bool allWell = false;
};
DiagnosticReport MakeDiagnosticReport(const DiagnosticFacts& facts);

// Whether the settings file at path can be replaced the way the program writes it (a temporary
// file beside it, renamed over it); reason says why not.
bool SettingsFileWritable(const QString& path, QString& reason);

// Opens and closes ALSA's default playback device; reason says why it did not open.
bool AlsaDefaultDeviceOpens(QString& reason);

// Whether the X server is XWayland: by its XWAYLAND extension (Xwayland 23.1 and later) or by
// the names it gives its RandR outputs (XWAYLAND0, XWAYLAND1, ...), which every version shows.
bool IsXWayland(bool xwaylandExtension, const QStringList& outputNames);

// Finds out the facts (on the display Qt would use), prints the report on stdout and gives the
// exit status: 0 all is well, 1 not.
int RunDiagnostics(int argc, char** argv);
