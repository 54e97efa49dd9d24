/*
 * Finds out whether the clock could be seen, heard and saved on this machine, and reports it line
 * by line. RunDiagnostics does the probing and fills one DiagnosticFacts; MakeDiagnosticReport
 * only reads that struct, so its wording and verdict can be tried with made-up facts and no
 * display. The order of probing matters: the platform choice and the bare X probe come before the
 * application object, while the tray, panel and program path are asked for after it.
 */
#include "Diagnostics.h"

#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "CTimeValue.h"
#include "CVarnoletDoc.h"
#include "CommandOutput.h"
#include "DisplayChoice.h"
#include "DockPanels.h"
#include "SettingsLocation.h"
#include "WavePlayer.h"

#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryFile>

#include <X11/XKBlib.h>
#include <X11/Xlib.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

namespace {

// The defaults stand for a server that could not be asked: no bell volume, and the audible bell
// taken as on until XKB says otherwise.
struct XFacts {
    bool answers = false;
    bool xwaylandExtension = false;
    std::optional<int> bellPercent;
    bool xkbAudibleBell = true;
};

// Asks the X server over a connection of its own, without Qt, and closes it before returning. A
// null display makes Xlib read DISPLAY. If the connection fails, the defaults come back with
// answers still false.
XFacts ProbeX(const char* display) {
    XFacts facts;
    Display* dpy = XOpenDisplay(display);
    if (dpy == nullptr) {
        return facts;
    }
    facts.answers = true;
    int opcode = 0;
    int event = 0;
    int reason = 0;
    // Only the presence of the extension counts here; Xlib still needs somewhere to put the three
    // codes.
    facts.xwaylandExtension = XQueryExtension(dpy, "XWAYLAND", &opcode, &event, &reason) != 0;
    XKeyboardState keyboard{};
    XGetKeyboardControl(dpy, &keyboard);
    facts.bellPercent = keyboard.bell_percent;
    // These go in as the version the program was built with and come back as the server's. The
    // query has to succeed before other XKB requests are made.
    int major = XkbMajorVersion;
    int minor = XkbMinorVersion;
    if (XkbQueryExtension(dpy, &opcode, &event, &reason, &major, &minor) != 0) {
        // A mask of 0 asks for no part of the key map: the call only supplies a description for
        // XkbGetControls to fill.
        XkbDescPtr desc = XkbGetMap(dpy, 0, XkbUseCoreKbd);
        if (desc != nullptr) {
            if (XkbGetControls(dpy, XkbControlsEnabledMask, desc) == Success && desc->ctrls != nullptr) {
                facts.xkbAudibleBell = (desc->ctrls->enabled_ctrls & XkbAudibleBellMask) != 0;
            }
            // True frees the description with all its parts, ctrls included, so the mask is read
            // before this.
            XkbFreeKeyboard(desc, 0, True);
        }
    }
    XCloseDisplay(dpy);
    return facts;
}

// Both switches must be on: a volume of 50 with AudibleBell disabled gives false, and so does an
// unknown volume.
bool BellSounds(const DiagnosticFacts& facts) {
    return facts.bellPercent.has_value() && *facts.bellPercent > 0 && facts.xkbAudibleBell;
}

} // namespace

// Adds the lines in a fixed order and collects a short name for each fault, which the last line
// joins, as in "not all is well: display, sound". What is unknown for want of a display is not
// counted again: only "display" is listed for it.
DiagnosticReport MakeDiagnosticReport(const DiagnosticFacts& facts) {
    DiagnosticReport report;
    QStringList problems;
    QStringList& out = report.lines;
    const bool x = facts.displayAnswers;

    if (facts.display.isEmpty()) {
        out << QStringLiteral("display: none (DISPLAY is not set)");
    } else if (x) {
        out << QStringLiteral("display: %1 (an X server answers)").arg(facts.display);
    } else {
        out << QStringLiteral("display: %1 does not answer").arg(facts.display);
    }
    if (!x) {
        problems << QStringLiteral("display");
    }

    if (!x) {
        out << QStringLiteral("XWayland: unknown (no display)");
    } else if (facts.xwayland) {
        out << QStringLiteral("XWayland: yes (window places and staying on top go through X11)");
    } else if (facts.waylandSession) {
        out << QStringLiteral("XWayland: no, although WAYLAND_DISPLAY is set");
    } else {
        out << QStringLiteral("XWayland: no");
    }

    // A missing tray is no fault by itself; the clock line further down decides whether the clock
    // can be seen another way.
    if (!x) {
        out << QStringLiteral("system tray: unknown (no display)");
    } else if (facts.trayAvailable) {
        out << QStringLiteral("system tray: yes");
    } else {
        out << QStringLiteral("system tray: no (the clock shows in the window's icon only)");
    }

    if (facts.soundOpens) {
        out << QStringLiteral("sound: ALSA's default device opens");
    } else {
        out << QStringLiteral("sound: ALSA's default device does not open: %1 (wave files stay silent)")
                   .arg(facts.soundError);
        problems << QStringLiteral("sound");
    }

    // This test also guards the branches below, which read the volume without checking that it is
    // there.
    if (!x || !facts.bellPercent.has_value()) {
        out << QStringLiteral("bell: unknown (no display)");
    } else if (*facts.bellPercent <= 0) {
        out << QStringLiteral("bell: off (its volume is 0 %; 'xset b on' turns it on)");
    } else if (!facts.xkbAudibleBell) {
        out << QStringLiteral("bell: off (the XKB AudibleBell control is disabled)");
    } else {
        out << QStringLiteral("bell: on (volume %1 %)").arg(*facts.bellPercent);
    }
    if (x && !BellSounds(facts)) {
        problems << QStringLiteral("bell");
    }

    // The first case that fits wins, so "settings file" is listed at most once. A damaged file
    // that is also not writable is reported as not writable only.
    if (!facts.settingsWritable) {
        out << QStringLiteral("settings file: %1 (not writable: %2)")
                   .arg(facts.settingsPath, facts.settingsProblem);
        problems << QStringLiteral("settings file");
    } else if (!facts.settingsDamage.isEmpty()) {
        out << QStringLiteral("settings file: %1 (damaged: %2; the clock would keep a copy of it aside and "
                              "start from what it can read)")
                   .arg(facts.settingsPath, facts.settingsDamage);
        problems << QStringLiteral("settings file");
    } else if (!facts.settingsUnreadable.isEmpty()) {
        out << QStringLiteral(
                   "settings file: %1 (cannot be read: %2; the clock would start from its defaults "
                   "and leave the file as it is)")
                   .arg(facts.settingsPath, facts.settingsUnreadable);
        problems << QStringLiteral("settings file");
    } else {
        out << QStringLiteral("settings file: %1 (writable)").arg(facts.settingsPath);
    }

    if (!facts.settingsNote.isEmpty()) {
        out << QStringLiteral("settings file: %1").arg(facts.settingsNote);
    }
    // Either way no fault: a start hands over to the copy that runs.
    if (!facts.copyRunning) {
        out << QStringLiteral("running copy: none for this settings file");
    } else if (facts.copyPid > 0) {
        out << QStringLiteral("running copy: yes, process %1 (a start brings it up)").arg(facts.copyPid);
    } else {
        out << QStringLiteral("running copy: yes (a start brings it up)");
    }
    // An empty folder means there is none to use, and socketProblem says why. It counts as a fault
    // even when no copy is running.
    if (facts.socketFolder.isEmpty()) {
        out << QStringLiteral("hand-over: none (%1); a start cannot reach a running copy")
                   .arg(facts.socketProblem);
        problems << QStringLiteral("hand-over");
    } else {
        out << QStringLiteral("hand-over: through a socket in %1 (%2)")
                   .arg(facts.socketFolder, facts.socketFromSession
                                                ? QStringLiteral("$XDG_RUNTIME_DIR")
                                                : QStringLiteral("$XDG_RUNTIME_DIR is not set"));
    }

    // The first way of being seen is the one named: with DeskTop on and a tray present, the line
    // speaks of the desktop clock. It is a fault only when all three are missing.
    if (!x) {
        out << QStringLiteral("clock: unknown (no display)");
    } else if (facts.deskTop) {
        out << QStringLiteral("clock: seen as the desktop clock (Setup > Icon > DeskTop is on)");
    } else if (facts.trayAvailable) {
        out << QStringLiteral("clock: seen in the system tray");
    } else if (facts.dockPanel) {
        out << QStringLiteral("clock: seen as the window's icon on a panel");
    } else {
        out << QStringLiteral(
            "clock: cannot be seen (no system tray, and no panel to show the window's icon); "
            "choose Setup > Icon > DeskTop for the desktop clock");
        problems << QStringLiteral("clock");
    }

    // Said only when it is so: every other clock is one the program counts by.
    if (facts.pastLastMoment) {
        out << QStringLiteral(
            "system clock: past 2106-02-07 06:28:14 UTC, the last moment Varnolet can "
            "count to; the count and the reminders stand still until the clock is set right");
        problems << QStringLiteral("system clock");
    }

    report.allWell = problems.isEmpty();
    out << (report.allWell ? QStringLiteral("all is well")
                           : QStringLiteral("not all is well: %1").arg(problems.join(QStringLiteral(", "))));
    return report;
}

// Tells whether the file could be replaced, which depends on its folder and not on the file's own
// permissions; a file that does not exist yet can pass. The reason is set only when the answer is
// false.
bool SettingsFileWritable(const QString& path, QString& reason) {
    const QFileInfo info(path);
    if (info.exists() && !info.isFile()) {
        reason = QStringLiteral("it is not a regular file");
        return false;
    }
    const QString folder = info.absolutePath();
    if (!QFileInfo(folder).isDir()) {
        reason = QStringLiteral("its folder %1 does not exist").arg(folder);
        return false;
    }
    // The program replaces the file through a temporary one beside it: try exactly that.
    QTemporaryFile probe(folder + QStringLiteral("/.varnolet-check-XXXXXX"));
    if (!probe.open()) {
        reason = QStringLiteral("cannot create a file in %1: %2").arg(folder, probe.errorString());
        return false;
    }
    return true;
}

bool AlsaDefaultDeviceOpens(QString& reason) {
    std::string alsaReason;
    if (WavePlayer::DefaultDeviceOpens(alsaReason)) {
        return true;
    }
    reason = QString::fromLocal8Bit(alsaReason.c_str());
    return false;
}

// Either sign is enough. Without the extension, an output named "XWAYLAND0" still gives true; with
// an empty list the extension alone decides.
bool IsXWayland(bool xwaylandExtension, const QStringList& outputNames) {
    if (xwaylandExtension) {
        return true;
    }
    return std::any_of(outputNames.begin(), outputNames.end(),
                       [](const QString& name) { return name.startsWith(QLatin1String("XWAYLAND")); });
}

// Prints the report on standard output and returns 0 when all is well, otherwise 1.
int RunDiagnostics(int argc, char** argv) {
    // This has to come before the QApplication, which reads QT_QPA_PLATFORM while it is being
    // built.
    if (ChooseDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), std::getenv("QT_QPA_PLATFORM"),
                      HasPlatformArgument(argc, argv)) == DisplayChoice::UseXcb) {
        ::setenv("QT_QPA_PLATFORM", "xcb", 1); // as the program itself would run
    }
    DiagnosticFacts facts;
    facts.display = qEnvironmentVariable("DISPLAY");
    facts.waylandSession = !qEnvironmentVariable("WAYLAND_DISPLAY").isEmpty();
    if (!facts.display.isEmpty()) {
        // A QApplication ends the process when it cannot reach its display, so this probe first
        // finds out whether one may be made.
        const XFacts xFacts = ProbeX(nullptr);
        facts.displayAnswers = xFacts.answers;
        facts.xwayland = xFacts.xwaylandExtension;
        facts.bellPercent = xFacts.bellPercent;
        facts.xkbAudibleBell = xFacts.xkbAudibleBell;
    }

    // The tray is Qt's answer, the one the program itself gets; that takes a GUI application,
    // which only a display allows.
    std::unique_ptr<QCoreApplication> application;
    if (facts.displayAnswers) {
        application = std::make_unique<QApplication>(argc, argv);
        // Qt names its screens after the X server's RandR outputs.
        QStringList outputs;
        for (const QScreen* screen : QGuiApplication::screens()) {
            outputs << screen->name();
        }
        // The extension's answer goes in as the first argument, so the screen names can turn a no
        // into a yes but never the reverse.
        facts.xwayland = IsXWayland(facts.xwayland, outputs);
        facts.trayAvailable = QSystemTrayIcon::isSystemTrayAvailable();
        facts.dockPanel = DisplayHasDockPanel();
    } else {
        // Without a display a core application is still made, because applicationDirPath below
        // needs one.
        application = std::make_unique<QCoreApplication>(argc, argv);
    }

    facts.soundOpens = AlsaDefaultDeviceOpens(facts.soundError);
    const std::string exeDir = QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString();
    const SettingsFileChoice choice =
        ChooseSettingsFile(exeDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    facts.settingsPath = QFile::decodeName(QByteArray::fromStdString(choice.path));
    facts.settingsNote = QString::fromLocal8Bit(choice.note.c_str());
    // With no path there is nothing to probe. The note becomes the reason, and clearing it keeps
    // the report from saying it twice.
    if (choice.path.empty()) {
        facts.settingsPath = QStringLiteral("none");
        facts.settingsProblem = facts.settingsNote;
        facts.settingsNote.clear();
    } else {
        facts.settingsWritable = SettingsFileWritable(facts.settingsPath, facts.settingsProblem);
    }
    facts.copyRunning = CInstanceLock::IsHeld(CInstanceLock::CanonicalPath(choice.path), facts.copyPid);
    // Read, never written: nothing is kept aside, as the clock's own start would.
    const CVarnoletDoc::FileCheck check = CVarnoletDoc::CheckSettingsFile(choice.path);
    const QString reason = QString::fromLocal8Bit(check.reason.c_str());
    // The report tests these two strings for being empty, so the reason goes into the one that
    // fits the state, or into neither.
    if (check.state == CVarnoletDoc::FileCheck::State::Damaged)
        facts.settingsDamage = reason;
    if (check.state == CVarnoletDoc::FileCheck::State::Unreadable)
        facts.settingsUnreadable = reason;
    facts.deskTop = check.deskTop;
    facts.socketFolder = CInstanceChannel::SocketFolder(facts.socketProblem);
    // This only changes the wording of the hand-over line; whether there is a fault depends on the
    // folder.
    facts.socketFromSession = !qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR");
    facts.pastLastMoment = CTimeValue::ClockPastLastMoment();

    const DiagnosticReport report = MakeDiagnosticReport(facts);
    for (const QString& line : report.lines) {
        CommandOutput::AnswerLine(line);
    }
    return report.allWell ? 0 : 1;
}
