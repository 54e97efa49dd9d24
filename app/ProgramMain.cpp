#include "ProgramMain.h"

#include "CInstanceChannel.h"
#include "CInstanceLock.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CShutdownSignals.h"
#include "CVarnoletApp.h"
#include "CommandRunner.h"
#include "DisplayChoice.h"
#include "RealServices.h"
#include "ReminderCommands.h"
#include "ReminderService.h"
#include "SettingsLocation.h"
#include "SingleInstance.h"
#include "StartupMemory.h"
#include "StderrLine.h"
#include "VarnoletVersion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>
#include <QTimer>

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <optional>
#include <string>

namespace {
// The window's first layout and paint are done well within this.
constexpr int kAfterFirstShowMs = 2000;
} // namespace

int ProgramMain(int argc, char** argv, const AppWatcher& watcher) {
    // A write past the file size limit (ulimit -f) then fails like a full disk, said in one line
    // with the temporary file removed, instead of killing the program halfway through it.
    std::signal(SIGXFSZ, SIG_IGN);
    // --help, --version, --check and --autostart are answered before any display is needed.
    const CommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
    if (commandLine.action != CommandAction::Run) {
        return RunCommandLine(commandLine, argc, argv);
    }
    switch (ChooseDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("QT_QPA_PLATFORM"), HasPlatformArgument(argc, argv))) {
    case DisplayChoice::NoDisplay:
        SayOnStderr("no display: set DISPLAY or run on a desktop session");
        return 1;
    case DisplayChoice::UseXcb:
        // Window places and staying on top need X11: XWayland serves them.
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        break;
    case DisplayChoice::AsIs:
        break;
    }
    const char* platform = std::getenv("QT_QPA_PLATFORM");
    const bool onX11 = platform == nullptr || *platform == '\0' || std::strcmp(platform, "xcb") == 0;
    if (onX11 && !HasPlatformArgument(argc, argv) && !XDisplayReachable(nullptr)) {
        const char* display = std::getenv("DISPLAY");
        SayOnStderr(std::string("cannot open display ") +
                    (display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)"));
        return 1;
    }

    // The clock repaints a few small rectangles a second. A shared-memory image upload ends in
    // a round trip to the X server, two more wake-ups a second for nothing; small images go
    // over the socket as cheaply. A user's own setting is kept.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);

    QCoreApplication::setApplicationName(QString::fromUtf8(kVarnoletTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kVarnoletVersion));
    // The window manager is asked about a window before it is mapped, which needs its X window:
    // that window alone becomes native, not the other windows' children beside it (each native
    // child would cost its repaints a window of its own and show to the window manager's tools).
    QCoreApplication::setAttribute(Qt::AA_DontCreateNativeWidgetSiblings);
    QApplication qapp(argc, argv);
    // The launcher's name, for desktops that match windows to launchers by it (Wayland's app id);
    // on X11 they go by WM_CLASS, whose class is the application name, StartupWMClass=Varnolet.
    QGuiApplication::setDesktopFileName(QString::fromUtf8(kVarnoletAppId));
    // The frame is closed and the desktop clock hidden in the ordinary course: only a
    // shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    // The bell, the sounds, the programs started, the message boxes and the choosers: the real
    // ones for this run, until the application has gone.
    RealServices realServices;
    const ServicesScope services(realServices);

    CShutdownSignals terminationSignals;

    // One copy per settings file: its lock is taken before the document reads the file.
    const SettingsFileChoice settings =
        ChooseSettingsFile(QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString(),
                           std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    if (!settings.note.empty()) {
        SayOnStderr(settings.note);
    }
    const std::string canonical = CInstanceLock::CanonicalPath(settings.path);
    QString socketProblem;
    const QString serverName = CInstanceChannel::ServerNameFor(
        QFile::decodeName(QByteArray::fromStdString(canonical)), &socketProblem);
    CInstanceLock lock;
    // Without a settings file (no home) the clock runs on its defaults and keeps nothing.
    if (!settings.path.empty()) {
        if (const std::optional<int> handedOver = ClaimOrHandOver(lock, canonical, serverName)) {
            return *handedOver;
        }
    }

    CProfile profile(CProfile::DefaultPath());
    CVarnoletApp app(profile, settings.path);
    const std::unique_ptr<QObject> watching = watcher ? watcher(app) : nullptr;

    QObject::connect(&terminationSignals, &CShutdownSignals::requested, &app,
                     &CVarnoletApp::RequestShutdownFromSession);
    QObject::connect(&qapp, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager& /*manager*/) { app.CommitData(); });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &app, &CVarnoletApp::RequestShutdown);

    if (!app.InitInstance()) {
        return 1;
    }
    // Later starts for this settings file hand over to this copy.
    CInstanceChannel channel([&app](const QByteArray& command) {
        if (command == "raise") {
            app.BringUp();
            return QByteArrayLiteral("ok");
        }
        if (IsRemoteReminderCommand(command) && app.Doc() != nullptr) {
            RunningCopyActions actions;
            actions.snooze = [&app](int minutes) {
                return app.Reminders() != nullptr && app.Reminders()->SnoozeShownPopup(minutes);
            };
            actions.publishVdir = [&app](const QString& folder, QString& reason) {
                return app.PublishCalendarTo(folder, reason);
            };
            return AnswerRemoteCommand(*app.Doc(), command, actions);
        }
        return QByteArrayLiteral("error unknown command");
    });
    QString channelError = socketProblem;
    if (lock.Held() && (serverName.isEmpty() || !channel.Listen(serverName, channelError))) {
        SayOnStderr("later starts cannot hand over to this copy: " + channelError.toStdString());
    }
    // What start-up built and dropped (font lists, first layouts) and the code that ran only
    // for it go back to the system once the clock is up, and once more after the main window's
    // first show, instead of staying in the program's memory for its life.
    QTimer::singleShot(0, [] { ReleaseStartupMemory(); });
    if (CMainFrame* frame = app.MainFrame()) {
        QObject::connect(frame, &CMainFrame::firstShown, frame,
                         [] { QTimer::singleShot(kAfterFirstShowMs, [] { ReleaseStartupMemory(); }); });
    }
    const int status = QApplication::exec();
    app.ExitInstance();
    // The settings that could not be saved make the exit status.
    return status != 0 ? status : (app.LastWriteFailed() ? 1 : 0);
}
