/*
 * Checks the diagnostic report and the probes that supply some of its facts. The report tests
 * probe nothing: they start from a DiagnosticFacts in which all is well, change a few fields and
 * compare the resulting lines and verdict, so they need no display, tray or sound device.
 * IsXWayland is likewise tested on plain values. The last two tests do touch the system, one
 * writing in a temporary folder, the other pointing ALSA at a configuration of its own and then
 * restoring the environment.
 */
#include "Diagnostics.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {
// A desktop where everything is in order.
DiagnosticFacts Good() {
    // Fields not set here keep their defaults, and the first row of the report test relies on
    // that: it expects no XWayland, no running copy and no desktop clock without any of these
    // being mentioned.
    DiagnosticFacts facts;
    facts.display = QStringLiteral(":0");
    facts.displayAnswers = true;
    facts.trayAvailable = true;
    facts.soundOpens = true;
    facts.bellPercent = 50;
    facts.settingsPath = QStringLiteral("/home/u/.config/varnolet/varnolet.cfg");
    facts.settingsWritable = true;
    facts.socketFolder = QStringLiteral("/run/user/1000");
    facts.socketFromSession = true;
    return facts;
}
} // namespace

// Each row names only the lines that its change affects, so a new row need not repeat the rest of
// the report. The last line is the verdict: either "all is well" or the names of the parts at
// fault.
TEST(MakeDiagnosticReport, SaysEachFactAndWhetherAllIsWell) {
    struct Case {
        const char* name;
        std::function<void(DiagnosticFacts&)> change;
        bool wantWell;
        QStringList wantLines; // lines that must be among the report's
    };
    // Rows come in pairs where a fact is a fault only in company. No tray is well if a panel or
    // the desktop clock shows the time, and is a fault named "clock", not "system tray", if
    // neither does.
    const std::vector<Case> cases = {
        {"all in order",
         [](DiagnosticFacts&) {},
         true,
         {"display: :0 (an X server answers)", "XWayland: no", "system tray: yes",
          "sound: ALSA's default device opens", "bell: on (volume 50 %)",
          "settings file: /home/u/.config/varnolet/varnolet.cfg (writable)",
          "running copy: none for this settings file",
          "hand-over: through a socket in /run/user/1000 ($XDG_RUNTIME_DIR)",
          "clock: seen in the system tray", "all is well"}},
        {"the fallback folder without a session's runtime folder",
         [](DiagnosticFacts& f) {
             // Using the fallback folder is no fault: later starts can still reach the running
             // copy through it, so only the reason in brackets changes.
             f.socketFolder = QStringLiteral("/tmp/varnolet-1000");
             f.socketFromSession = false;
         },
         true,
         {"hand-over: through a socket in /tmp/varnolet-1000 ($XDG_RUNTIME_DIR is not set)", "all is well"}},
        {"no folder for the socket: later starts cannot hand over",
         [](DiagnosticFacts& f) {
             // An empty folder stands for "no socket possible", and the problem text then explains
             // why. This does count as a fault.
             f.socketFolder.clear();
             f.socketProblem = QStringLiteral("/tmp/varnolet-1000 belongs to uid 65534, not to this user");
         },
         false,
         {"hand-over: none (/tmp/varnolet-1000 belongs to uid 65534, not to this user); a start cannot reach "
          "a running copy",
          "not all is well: hand-over"}},
        {"no tray is no fault where a panel shows the window's icon",
         [](DiagnosticFacts& f) {
             f.trayAvailable = false;
             f.dockPanel = true;
         },
         true,
         {"system tray: no (the clock shows in the window's icon only)",
          "clock: seen as the window's icon on a panel", "all is well"}},
        {"a system clock past the last moment the program can count to",
         [](DiagnosticFacts& f) { f.pastLastMoment = true; },
         false,
         {"system clock: past 2106-02-07 06:28:14 UTC, the last moment Varnolet can count to; the count and "
          "the reminders stand still until the clock is set right",
          "not all is well: system clock"}},
        {"neither a tray nor a panel: the clock cannot be seen",
         [](DiagnosticFacts& f) { f.trayAvailable = false; },
         false,
         {"clock: cannot be seen (no system tray, and no panel to show the window's icon); "
          "choose Setup > Icon > DeskTop for the desktop clock",
          "not all is well: clock"}},
        {"neither, but the desktop clock is chosen",
         [](DiagnosticFacts& f) {
             // The panel flag stays false here, so the chosen desktop clock alone is enough to
             // make the clock visible.
             f.trayAvailable = false;
             f.deskTop = true;
         },
         true,
         {"clock: seen as the desktop clock (Setup > Icon > DeskTop is on)", "all is well"}},
        {"XWayland is no fault",
         [](DiagnosticFacts& f) { f.xwayland = f.waylandSession = true; },
         true,
         {"XWayland: yes (window places and staying on top go through X11)"}},
        {"no DISPLAY",
         [](DiagnosticFacts& f) {
             // With no display the bell's volume cannot be read, so the optional is emptied. The
             // tray fact is still true from Good(), yet the report must say unknown: a missing
             // display overrides what depends on it. The verdict blames the display alone and not
             // the parts that are merely unknown.
             f.display.clear();
             f.displayAnswers = false;
             f.bellPercent.reset();
         },
         false,
         {"display: none (DISPLAY is not set)", "XWayland: unknown (no display)",
          "system tray: unknown (no display)", "bell: unknown (no display)", "clock: unknown (no display)",
          "not all is well: display"}},
        {"a display that does not answer",
         [](DiagnosticFacts& f) {
             // The difference from the row above is that a name is set but nothing answers; the
             // line then quotes the name.
             f.display = QStringLiteral(":99");
             f.displayAnswers = false;
             f.bellPercent.reset();
         },
         false,
         {"display: :99 does not answer", "not all is well: display"}},
        {"no sound device",
         [](DiagnosticFacts& f) {
             // The error text is placed in the line as it is, followed by what the user will
             // notice.
             f.soundOpens = false;
             f.soundError = QStringLiteral("No such file or directory");
         },
         false,
         {"sound: ALSA's default device does not open: No such file or directory (wave files stay silent)",
          "not all is well: sound"}},
        {"bell volume 0",
         [](DiagnosticFacts& f) { f.bellPercent = 0; },
         false,
         {"bell: off (its volume is 0 %; 'xset b on' turns it on)", "not all is well: bell"}},
        {"XKB bell disabled",
         [](DiagnosticFacts& f) { f.xkbAudibleBell = false; },
         false,
         {"bell: off (the XKB AudibleBell control is disabled)", "not all is well: bell"}},
        {"settings not writable",
         [](DiagnosticFacts& f) {
             // Writable, damaged and unreadable are separate facts. The two rows after this one
             // leave settingsWritable true and still expect a fault, so being able to write does
             // not outweigh contents that cannot be used.
             f.settingsWritable = false;
             f.settingsProblem = QStringLiteral("it is not a regular file");
         },
         false,
         {"settings file: /home/u/.config/varnolet/varnolet.cfg (not writable: it is not a regular file)",
          "not all is well: settings file"}},
        {"settings damaged, though writable",
         [](DiagnosticFacts& f) { f.settingsDamage = QStringLiteral("the file ends early at byte 30"); },
         false,
         {"settings file: /home/u/.config/varnolet/varnolet.cfg (damaged: the file ends early at byte 30; "
          "the "
          "clock would keep a copy of it aside and start from what it can read)",
          "not all is well: settings file"}},
        {"settings unreadable",
         [](DiagnosticFacts& f) { f.settingsUnreadable = QStringLiteral("cannot open: Permission denied"); },
         false,
         {"settings file: /home/u/.config/varnolet/varnolet.cfg (cannot be read: cannot open: Permission "
          "denied; the clock would start from its defaults and leave the file as it is)",
          "not all is well: settings file"}},
        {"a running copy is no fault",
         [](DiagnosticFacts& f) {
             // The process number is shown only along with copyRunning; the row for a desktop in
             // order expects "none for this settings file".
             f.copyRunning = true;
             f.copyPid = 4242;
         },
         true,
         {"running copy: yes, process 4242 (a start brings it up)", "all is well"}},
        {"a portable copy that is not used is said",
         [](DiagnosticFacts& f) {
             // The note is a line of its own beside the usual settings line, and it does not spoil
             // the verdict.
             f.settingsNote = QStringLiteral("/opt/v/varnolet.cfg is not used: its folder is not writable; "
                                             "the settings file is /home/u/.config/varnolet/varnolet.cfg");
         },
         true,
         {"settings file: /opt/v/varnolet.cfg is not used: its folder is not writable; the settings file is "
          "/home/u/.config/varnolet/varnolet.cfg"}},
        {"several problems are all named",
         [](DiagnosticFacts& f) {
             // The names in the verdict follow the order of the report's lines and are joined by
             // commas, whatever order the facts were changed in.
             f.soundOpens = false;
             f.settingsWritable = false;
         },
         false,
         {"not all is well: sound, settings file"}},
    };
    for (const Case& c : cases) {
        // A fresh set for each row, so that one row's change cannot leak into the next.
        DiagnosticFacts facts = Good();
        c.change(facts);
        const DiagnosticReport report = MakeDiagnosticReport(facts);
        EXPECT_EQ(report.allWell, c.wantWell) << c.name;
        // Ten lines are always there: display, XWayland, tray, sound, bell, settings file, running
        // copy, hand-over, clock and verdict. A settings note and a clock past its last moment add
        // one each, so the row for the system clock must have 11. Counting them catches a surplus
        // line, which the search below would miss.
        EXPECT_EQ(report.lines.size(),
                  10 + (facts.settingsNote.isEmpty() ? 0 : 1) + (facts.pastLastMoment ? 1 : 0))
            << c.name << ":\n"
            << report.lines.join('\n').toStdString();
        for (const QString& line : c.wantLines) {
            // QStringList::contains matches a whole line, so a line with something extra at its
            // end does not pass.
            EXPECT_TRUE(report.lines.contains(line))
                << c.name << ": no line \"" << line.toStdString() << "\" in\n"
                << report.lines.join('\n').toStdString();
        }
    }
}

// Either sign is enough. With the extension present an ordinary output name such as HDMI-1 does
// not matter; without it, one output whose name begins with XWAYLAND decides, wherever it stands
// in the list.
TEST(IsXWayland, ByTheExtensionOrTheOutputsNames) {
    struct Case {
        const char* what;
        bool extension;
        QStringList outputs;
        bool want;
    };
    const Case cases[] = {
        {"Xwayland 23.1 and later: the extension", true, {QStringLiteral("HDMI-1")}, true},
        {"Xwayland 22 under weston: XWAYLAND0", false, {QStringLiteral("XWAYLAND0")}, true},
        {"two outputs, the second one's",
         false,
         {QStringLiteral("screen"), QStringLiteral("XWAYLAND1")},
         true},
        {"Xvfb's one screen", false, {QStringLiteral("screen")}, false},
        {"a real monitor", false, {QStringLiteral("DP-2"), QStringLiteral("eDP-1")}, false},
        {"no outputs", false, {}, false},
        {"only a prefix counts", false, {QStringLiteral("MY-XWAYLAND0")}, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(IsXWayland(c.extension, c.outputs), c.want) << c.what;
    }
}

// Three places are tried: a free name in a usable folder, a name taken by a folder, and a folder
// that does not exist. The refusals must say which of these it was, because the text ends up in
// the report's settings line.
TEST(SettingsFileWritable, TriesTheWayTheProgramWrites) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QString problem;
    // No file yet, in a folder that takes files: writable, and the probe leaves nothing behind.
    EXPECT_TRUE(SettingsFileWritable(dir.filePath(QStringLiteral("varnolet.cfg")), problem))
        << problem.toStdString();
    // Hidden entries are included because a probe file could begin with a dot. The entries . and
    // .. are left out, since with them the list would not be empty even in a new folder.
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot).isEmpty());

    // A folder in the file's place cannot be replaced.
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("taken.cfg")));
    EXPECT_FALSE(SettingsFileWritable(dir.filePath(QStringLiteral("taken.cfg")), problem));
    EXPECT_EQ(problem.toStdString(), "it is not a regular file");

    // A folder that is not there.
    const QString missing = dir.filePath(QStringLiteral("gone"));
    EXPECT_FALSE(SettingsFileWritable(missing + QStringLiteral("/varnolet.cfg"), problem));
    EXPECT_EQ(problem.toStdString(), "its folder " + missing.toStdString() + " does not exist");
}

TEST(AlsaDefaultDeviceOpens, ANonexistentDeviceIsSaidNotShouted) {
    // The test's environment names the ALSA configuration; a missing one stands for no device.
    const QByteArray saved = qgetenv("ALSA_CONFIG_PATH");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile conf(dir.filePath(QStringLiteral("none.conf")));
    ASSERT_TRUE(conf.open(QIODevice::WriteOnly));
    // The exclamation mark makes this definition replace any earlier one of the default device
    // instead of being merged with it. The default is thereby bound to card 99.
    conf.write("pcm.!default { type hw card 99 }\n");
    // Closed before the probe, so that the line is on disk and not still in QFile's buffer when
    // ALSA reads the file.
    conf.close();
    qputenv("ALSA_CONFIG_PATH", QFile::encodeName(conf.fileName()));
    QString error;
    // EXPECT and not ASSERT from here on: a failed ASSERT would return at once and leave the
    // changed variable behind for the tests that follow. The ASSERTs above come before the
    // variable is touched.
    EXPECT_FALSE(AlsaDefaultDeviceOpens(error));
    EXPECT_FALSE(error.isEmpty());
    // A null array means that the variable was not set. It is removed again in that case, because
    // putting back an empty value would leave it defined.
    if (saved.isNull()) {
        qunsetenv("ALSA_CONFIG_PATH");
    } else {
        qputenv("ALSA_CONFIG_PATH", saved);
    }
}
