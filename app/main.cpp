#include "CProfile.h"
#include "CShutdownSignals.h"
#include "CTestHook.h"
#include "CVarnoletApp.h"
#include "CommandLine.h"
#include "DisplayChoice.h"
#include "VarnoletVersion.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

int main(int argc, char** argv) {
    // --help, --version, --check and --autostart are answered before any display is needed.
    const CommandLine commandLine = ParseCommandLine(ArgumentsOf(argc, argv));
    if (commandLine.action != CommandAction::Run) {
        return RunCommandLine(commandLine, argc, argv);
    }
    switch (ChooseDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"),
                          std::getenv("QT_QPA_PLATFORM"), HasPlatformArgument(argc, argv))) {
    case DisplayChoice::NoDisplay:
        std::fputs("varnolet: no display: set DISPLAY or run on a desktop session\n", stderr);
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
        std::fprintf(stderr, "varnolet: cannot open display %s\n",
                     display != nullptr && *display != '\0' ? display : "(DISPLAY is not set)");
        return 1;
    }

    // The clock repaints a few small rectangles a second. A shared-memory image upload ends in
    // a round trip to the X server, two more wake-ups a second for nothing; small images go
    // over the socket as cheaply. A user's own setting is kept.
    ::setenv("QT_XCB_NO_MITSHM", "1", 0);

    QCoreApplication::setApplicationName(QString::fromUtf8(kVarnoletTitle));
    QCoreApplication::setApplicationVersion(QString::fromUtf8(kVarnoletVersion));
    QApplication qapp(argc, argv);
    // The frame is closed and the desktop clock hidden in the ordinary course: only a
    // shutdown ends the program.
    QApplication::setQuitOnLastWindowClosed(false);

    CShutdownSignals terminationSignals;
    CProfile profile(CProfile::DefaultPath());
    CVarnoletApp app(profile, QFile::encodeName(QCoreApplication::applicationDirPath()).toStdString());
    const std::unique_ptr<CTestHook> hook = CTestHook::FromEnvironment(app);

    QObject::connect(&terminationSignals, &CShutdownSignals::requested, &app, &CVarnoletApp::RequestShutdown);
    QObject::connect(&qapp, &QGuiApplication::commitDataRequest, &app,
                     [&app](QSessionManager& /*manager*/) { app.CommitData(); });
    QObject::connect(&qapp, &QCoreApplication::aboutToQuit, &app, &CVarnoletApp::RequestShutdown);

    if (!app.InitInstance()) {
        return 1;
    }
    const int status = QApplication::exec();
    app.ExitInstance();
    return status;
}
