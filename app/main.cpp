#include "CProfile.h"
#include "CShutdownSignals.h"
#include "CTestHook.h"
#include "CVarnoletApp.h"
#include "DisplayChoice.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSessionManager>

#include <cstdio>
#include <cstdlib>
#include <memory>

int main(int argc, char** argv) {
    const char* qpa = std::getenv("QT_QPA_PLATFORM");
    switch (ChooseDisplay(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"), qpa,
                          HasPlatformArgument(argc, argv))) {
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
