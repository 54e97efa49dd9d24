#include "CVarnoletApp.h"
#include "CCommandRouter.h"
#include "CDeskClockWnd.h"
#include "CEvent.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CTextLineWnd.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "IClock.h"
#include "RecordingServices.h"
#include "ReminderRecords.h"
#include "ReminderService.h"
#include "Resource.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QWhatsThis>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

namespace {

class App : public testing::Test {
protected:
    App() : clockScope(clock), servicesScope(services) {}
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        iniPath = dir.filePath(QStringLiteral("varnolet.ini"));
        exeDir = dir.filePath(QStringLiteral("bin")).toStdString();
        ASSERT_TRUE(QDir().mkpath(QString::fromStdString(exeDir)));
    }
    void Start(std::function<bool()> clockPlaces = [] { return true; }) {
        profile = std::make_unique<CProfile>(iniPath);
        app = std::make_unique<CVarnoletApp>(*profile, exeDir + "/varnolet.cfg");
        app->SetClockPlacesCheck(std::move(clockPlaces));
        ASSERT_TRUE(app->InitInstance());
    }
    void Stop() {
        app->ExitInstance();
        profile->Sync();
    }
    QString CfgPath() const { return QString::fromStdString(exeDir) + QStringLiteral("/varnolet.cfg"); }
    QVariant Ini(const QString& key) const { return QSettings(iniPath, QSettings::IniFormat).value(key); }
    // A settings file of another document, with a caption to recognise it by.
    QString WriteSettings(const char* name, const char* caption) {
        CVarnoletDoc other;
        other.m_strBigEventCaption = caption;
        const QString path = dir.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(other.SaveTo(path.toStdString()));
        return path;
    }

    ManualClock clock{CTimeValue(2026, 1, 5, 9, 5, 0).GetTime()};
    ClockScope clockScope;
    RecordingServices services;
    ServicesScope servicesScope;
    QTemporaryDir dir;
    QString iniPath;
    std::string exeDir;
    std::unique_ptr<CProfile> profile;
    std::unique_ptr<CVarnoletApp> app;
};

} // namespace

// A first start: the document with its defaults, the frame minimized to its clock, nothing
// on disk until shutdown; then the settings file beside the program and the window keys.
TEST_F(App, FirstStartAndShutdown) {
    Start();
    ASSERT_NE(app->Doc(), nullptr);
    ASSERT_NE(app->MainFrame(), nullptr);
    EXPECT_EQ(app->Doc()->m_strBigEventCaption, "Varnolet Startup");
    EXPECT_TRUE(app->MainFrame()->isMinimized());
    EXPECT_EQ(app->MainFrame()->windowTitle().toStdString(), "Jan 05");
    EXPECT_FALSE(QFile::exists(CfgPath()));
    app->MainFrame()->showNormal();
    EXPECT_EQ(app->MainFrame()->windowTitle().toStdString(), "Varnolet Startup Clock");

    Stop();
    EXPECT_EQ(app->MainFrame(), nullptr);
    EXPECT_EQ(app->Doc(), nullptr);
    EXPECT_EQ(QFile(CfgPath()).size(), 204);
    EXPECT_EQ(Ini(QStringLiteral("DESKTOP/XPOS")).toString().toStdString(), "0");
    EXPECT_EQ(Ini(QStringLiteral("DESKTOP/YPOS")).toString().toStdString(), "0");
}

TEST_F(App, DeskTopStartsAsTheDesktopClock) {
    CVarnoletDoc desk;
    desk.m_bDeskTop = true;
    ASSERT_TRUE(desk.SaveTo(CfgPath().toStdString()));
    Start();
    EXPECT_FALSE(app->MainFrame()->isVisible());
    EXPECT_TRUE(app->MainFrame()->DeskClock().isVisible());
    Stop();
}

// Where neither a tray nor a panel can show the minimized clock, the first start brings the
// main window back and says once how to see the clock; a later start, or a desktop that shows
// it, says nothing. The first start is the clock's own: a settings file made before it (by the
// command line, or brought over) does not make it a later one.
TEST_F(App, FirstStartSaysHowToSeeTheClockWhereNothingShowsIt) {
    struct Case {
        const char* what;
        bool settingsThere; // made before the clock first ran here
        bool ranBefore;     // the clock has started on this account
        bool trayOrPanel;
        bool says;
    };
    const std::vector<Case> cases = {
        {"first start, nothing shows the clock", false, false, false, true},
        {"first start with a tray or a panel", false, false, true, false},
        {"first start on a settings file made before", true, false, false, true},
        {"a later start", false, true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(CfgPath());
        QFile::remove(iniPath);
        if (c.settingsThere) {
            CVarnoletDoc earlier;
            ASSERT_TRUE(earlier.SaveTo(CfgPath().toStdString()));
        }
        if (c.ranBefore) {
            Start([] { return true; });
            Stop();
            app.reset();
        }
        services.calls.clear();
        Start([&c] { return c.trayOrPanel; });
        EXPECT_TRUE(app->MainFrame()->isMinimized()) << "the clock comes up first";
        // The message waits for the main window to be back on the screen.
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < 3000 && (c.says ? services.calls.empty() : waited.elapsed() < 200)) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        }
        if (c.says) {
            ASSERT_EQ(services.calls.size(), 1u);
            EXPECT_EQ(services.calls[0].rfind("MessageBox Varnolet|", 0), 0u) << services.calls[0];
            EXPECT_NE(services.calls[0].find("Setup > Icon > DeskTop"), std::string::npos)
                << services.calls[0];
            EXPECT_TRUE(app->MainFrame()->IsFrameShowing()) << "the main window is back to choose it in";
        } else {
            EXPECT_TRUE(services.calls.empty()) << services.calls.front();
            EXPECT_TRUE(app->MainFrame()->isMinimized());
        }
        Stop();
        app.reset();
    }
}

// File > Exit ends the event loop; the teardown follows it.
TEST_F(App, ExitCommandEndsTheLoop) {
    Start();
    QTimer::singleShot(0, app.get(), [this] { EXPECT_TRUE(app->Router()->Route(ID_APP_EXIT)); });
    EXPECT_EQ(QApplication::exec(), 0);
    Stop();
    EXPECT_TRUE(QFile::exists(CfgPath()));
}

TEST_F(App, RecentFilesUpToTheFirstEmptyAndPreviewPagesWhenSet) {
    {
        QSettings ini(iniPath, QSettings::IniFormat);
        ini.setValue(QStringLiteral("Recent File List/File1"), QStringLiteral("/a.cfg"));
        ini.setValue(QStringLiteral("Recent File List/File2"), QStringLiteral("/b.cfg"));
        ini.setValue(QStringLiteral("Recent File List/File4"), QStringLiteral("/d.cfg"));
        ini.setValue(QStringLiteral("Settings/PreviewPages"), 3);
    }
    Start();
    EXPECT_EQ(app->RecentFiles()[0].toStdString(), "/a.cfg");
    EXPECT_EQ(app->RecentFiles()[1].toStdString(), "/b.cfg");
    EXPECT_TRUE(app->RecentFiles()[2].isEmpty());
    EXPECT_EQ(app->RecentFiles()[3].toStdString(), "/d.cfg");
    EXPECT_EQ(app->PreviewPages(), 3);

    QFile::remove(iniPath);
    app->SetRecentFiles({QStringLiteral("/x.cfg"), QString(), QStringLiteral("/z.cfg"), QString()});
    app->SetPreviewPages(0);
    Stop();
    EXPECT_EQ(Ini(QStringLiteral("Recent File List/File1")).toString().toStdString(), "/x.cfg");
    EXPECT_FALSE(Ini(QStringLiteral("Recent File List/File3")).isValid())
        << "written past the first empty entry";
    EXPECT_FALSE(Ini(QStringLiteral("Settings/PreviewPages")).isValid()) << "0 pages written";
}

// Open reads the file chosen and commits it to the settings file at once; Save writes to the
// file last opened; New changes nothing.
TEST_F(App, OpenSaveAndNew) {
    const QString opened = WriteSettings("opened.cfg", "Opened Event");
    Start();
    services.openFileAnswers.push_back(opened);
    EXPECT_TRUE(app->Router()->Route(ID_FILE_OPEN));
    EXPECT_EQ(app->Doc()->m_strBigEventCaption, "Opened Event");
    EXPECT_EQ(app->RecentFiles()[0], opened);
    {
        CVarnoletDoc reread;
        reread.m_strCfgPath = CfgPath().toStdString();
        reread.ReadSettingsFile();
        EXPECT_EQ(reread.m_strBigEventCaption, "Opened Event") << "the open was not committed";
    }

    app->Doc()->m_strBigEventCaption = "Saved Event";
    EXPECT_TRUE(app->Router()->Route(ID_FILE_SAVE));
    {
        CVarnoletDoc reread;
        ASSERT_TRUE(reread.LoadFrom(opened.toStdString()));
        EXPECT_EQ(reread.m_strBigEventCaption, "Saved Event");
    }

    EXPECT_TRUE(app->Router()->Route(ID_FILE_NEW));
    EXPECT_EQ(app->Doc()->m_strBigEventCaption, "Saved Event");
    EXPECT_FALSE(app->Router()->Route(ID_EDIT_COPY)) << "an editing key reached a handler";
    Stop();
}

TEST_F(App, SaveWithoutAnOpenedFileAsksWhere) {
    Start();
    const QString target = dir.filePath(QStringLiteral("saved.cfg"));
    services.saveFileAnswers.push_back(target);
    EXPECT_TRUE(app->Router()->Route(ID_FILE_SAVE));
    EXPECT_EQ(QFile(target).size(), 204);
    services.saveFileAnswers.push_back(std::nullopt);
    QFile::remove(target);
    EXPECT_TRUE(app->Router()->Route(ID_FILE_SAVE));
    EXPECT_EQ(QFile(target).size(), 204) << "the second Save goes where the first one went";
    Stop();
}

TEST_F(App, HelpCommandsOpenTheUserGuide) {
    Start();
    for (const int id : {ID_HELP_INDEX, ID_HELP_USING, ID_HELP}) {
        services.calls.clear();
        EXPECT_TRUE(app->Router()->Route(id)) << id;
        ASSERT_EQ(services.calls.size(), 1u) << id;
        EXPECT_EQ(services.calls[0], "OpenHelp") << id;
    }
    Stop();
}

// Closing the main window is File > Exit; the session's end writes everything at once.
TEST_F(App, ClosingTheMainWindowEndsTheLoop) {
    Start();
    QTimer::singleShot(0, app.get(), [this] { app->MainFrame()->close(); });
    EXPECT_EQ(QApplication::exec(), 0);
    EXPECT_NE(app->MainFrame(), nullptr) << "torn down inside the loop";
    Stop();
    EXPECT_EQ(QFile(CfgPath()).size(), 204);
}

TEST_F(App, SessionEndWritesTheSettingsWhileRunning) {
    Start();
    app->SetRecentFiles(
        {QStringLiteral("/r.cfg"), app->RecentFiles()[1], app->RecentFiles()[2], app->RecentFiles()[3]});
    app->CommitData();
    EXPECT_EQ(QFile(CfgPath()).size(), 204);
    EXPECT_EQ(Ini(QStringLiteral("Recent File List/File1")).toString().toStdString(), "/r.cfg");
    EXPECT_NE(app->MainFrame(), nullptr);
    Stop();
}

TEST_F(App, ShiftF1EntersWhatsThisMode) {
    Start();
    EXPECT_TRUE(app->Router()->Route(ID_CONTEXT_HELP));
    EXPECT_TRUE(QWhatsThis::inWhatsThisMode());
    QWhatsThis::leaveWhatsThisMode();
    Stop();
}

namespace {

int CountCalls(const std::vector<std::string>& calls, const std::string& prefix) {
    return static_cast<int>(std::count_if(calls.begin(), calls.end(),
                                          [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

// A file Open cannot read is answered in a box over the window, naming it and the damage; the
// settings stay as they were and nothing goes to stderr.
TEST_F(App, OpenOfADamagedFileSaysSoInABox) {
    const QString damaged = QString::fromStdString(exeDir) + QStringLiteral("/damaged.cfg");
    {
        QFile file(damaged);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("\x04"
                   "1.01\x05");
    }
    Start();
    const std::string before = app->Doc()->m_strBigEventCaption;
    services.openFileAnswers.push_back(damaged);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app->Router()->Route(ID_FILE_OPEN));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_EQ(CountCalls(services.calls,
                         "MessageBox Varnolet|cannot open " + damaged.toStdString() + ": damaged ("),
              1);
    EXPECT_EQ(app->Doc()->m_strBigEventCaption, before);
    Stop();
}

// The program's own lines on stderr (Qt's platform plugin adds some of its own).
int VarnoletLines(const std::string& err) {
    int n = 0;
    for (std::size_t at = 0; at < err.size();) {
        const std::size_t end = std::min(err.find('\n', at), err.size());
        n += err.compare(at, 10, "varnolet: ") == 0 ? 1 : 0;
        at = end + 1;
    }
    return n;
}

} // namespace

// Every failed save reaches the user once per session in a message box naming the file and the
// reason; the program keeps working, and the last write decides the exit status.
TEST_F(App, FailedSavesAreShownOnceAndTheLastWriteCounts) {
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("picked")));
    const QString opened = WriteSettings("picked/opened.cfg", "Opened Event");
    Start();
    // The settings file's folder goes away under the running program.
    ASSERT_TRUE(QDir(QString::fromStdString(exeDir)).removeRecursively());
    services.openFileAnswers.push_back(opened);
    testing::internal::CaptureStderr();
    EXPECT_TRUE(app->Router()->Route(ID_FILE_OPEN)); // read, then committed: the write fails
    EXPECT_EQ(app->Doc()->m_strBigEventCaption, "Opened Event") << "keeps working";
    ASSERT_TRUE(QDir(dir.filePath(QStringLiteral("picked"))).removeRecursively());
    EXPECT_TRUE(app->Router()->Route(ID_FILE_SAVE)); // Ctrl+S to the file opened
    EXPECT_TRUE(app->LastWriteFailed());
    app->ExitInstance();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(VarnoletLines(err), 3) << "each failure is said on stderr:\n" << err;

    ASSERT_EQ(CountCalls(services.calls, "MessageBox "), 1) << "one box per session";
    const std::string box =
        *std::find_if(services.calls.begin(), services.calls.end(),
                      [](const std::string& c) { return c.rfind("MessageBox ", 0) == 0; });
    EXPECT_EQ(box.rfind("MessageBox Settings Not Saved|", 0), 0u) << box;
    EXPECT_NE(box.find(CfgPath().toStdString()), std::string::npos) << box;
    EXPECT_NE(box.find("No such file or directory"), std::string::npos) << box;
    EXPECT_NE(box.find("|Exclamation"), std::string::npos) << box;
    EXPECT_TRUE(app->LastWriteFailed()) << "the shutdown write failed: the exit status says it";
}

TEST_F(App, SavesThatWorkLeaveNoBoxAndAGoodExit) {
    Start();
    app->ExitInstance();
    EXPECT_EQ(CountCalls(services.calls, "MessageBox "), 0);
    EXPECT_FALSE(app->LastWriteFailed());
}

// A settings file that cannot be read is never written over: the user is told at start, and the
// shutdown write is refused without a second box.
TEST_F(App, UnreadableSettingsAreToldAtStartAndNeverReplaced) {
    ASSERT_TRUE(QDir().mkpath(CfgPath())); // a folder where the file should be
    testing::internal::CaptureStderr();
    Start();
    QCoreApplication::processEvents();
    ASSERT_EQ(CountCalls(services.calls, "MessageBox Settings Not Saved|"), 1);
    EXPECT_NE(services.calls.back().find("changes made while Varnolet runs now are not saved"),
              std::string::npos)
        << services.calls.back();
    app->ExitInstance();
    const std::string err = testing::internal::GetCapturedStderr();
    EXPECT_EQ(VarnoletLines(err), 1) << err;
    EXPECT_EQ(CountCalls(services.calls, "MessageBox "), 1);
    EXPECT_TRUE(QFileInfo(CfgPath()).isDir());
    EXPECT_TRUE(app->LastWriteFailed());
}

// The session's end has nobody to answer a box: stderr and the exit status say it.
TEST_F(App, ShutdownFromTheSessionShowsNoBox) {
    Start();
    ASSERT_TRUE(QDir(QString::fromStdString(exeDir)).removeRecursively());
    testing::internal::CaptureStderr();
    QTimer::singleShot(0, app.get(), [this] { app->RequestShutdownFromSession(); });
    EXPECT_EQ(QApplication::exec(), 0);
    app->ExitInstance();
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(CountCalls(services.calls, "MessageBox "), 0);
    EXPECT_TRUE(app->LastWriteFailed());
}

// The heartbeat as the program wires it: a due reminder fires on the 30th beat of each cycle and
// not before, whatever the main window's state; the view counts on each beat while the window
// shows, and only then.
TEST_F(App, EveryThirtiethBeatDispatchesWhateverTheStateAndTheViewCountsWhileShown) {
    Start();
    CVarnoletDoc& doc = *app->Doc();
    CMainFrame& frame = *app->MainFrame();
    const CTextLineWnd& countLine = *app->View()->GetCountLine();
    doc.m_timeBigEvent = CTimeValue::GetCurrentTime();
    services.calls.clear();
    int fired = 0;
    for (const char* state : {"iconic", "shown", "hidden behind the desktop clock"}) {
        SCOPED_TRACE(state);
        if (std::string(state) == "shown") {
            frame.showNormal();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&frame));
        } else if (std::string(state) != "iconic") {
            doc.m_bDeskTop = 1;
            frame.MinimizeToClock();
            ASSERT_TRUE(frame.DeskClock().isVisible());
        }
        doc.AddEvent(remtest::Make({.name = "due", .due = clock.NowMilliseconds() / 1000, .beep = true}));
        clock.AdvanceSeconds(3);
        const QString countBefore = countLine.GetText();
        for (int beat = 1; beat < 30; ++beat) {
            app->Reminders()->OnBeat();
        }
        EXPECT_EQ(CountCalls(services.calls, "Beep"), fired) << "fired before the 30th beat";
        EXPECT_EQ(doc.GetEventCount(), 1);
        if (frame.IsFrameShowing()) {
            EXPECT_EQ(countLine.GetText().toStdString(), "1 Min, & 3 Secs")
                << "the beat did not reach the view";
        } else {
            EXPECT_EQ(countLine.GetText(), countBefore) << "counted while not shown";
        }
        app->Reminders()->OnBeat();
        ++fired;
        EXPECT_EQ(CountCalls(services.calls, "Beep"), fired) << "not fired on the 30th beat";
        EXPECT_EQ(doc.GetEventCount(), 0) << "the One Time reminder stayed";
        clock.AdvanceSeconds(57);
    }
    Stop();
}

// A second start asks the running copy to come up: the main window, or the desktop clock when
// that is what shows.
TEST_F(App, BringUpRestoresTheMainWindowOrRaisesTheDesktopClock) {
    Start();
    ASSERT_TRUE(app->MainFrame()->isMinimized());
    app->BringUp();
    EXPECT_FALSE(app->MainFrame()->isMinimized());
    EXPECT_TRUE(app->MainFrame()->isVisible());
    Stop();

    CVarnoletDoc desk;
    desk.m_bDeskTop = true;
    ASSERT_TRUE(desk.SaveTo(CfgPath().toStdString()));
    Start();
    app->BringUp();
    EXPECT_TRUE(app->MainFrame()->DeskClock().isVisible());
    EXPECT_FALSE(app->MainFrame()->isVisible()) << "the desktop clock is what the user chose to see";
    Stop();
}

// While the program runs, the box comes up from the event loop: the code that wrote (a reminder
// about to fire, a dialog closing) goes on first.
TEST_F(App, TheBoxWaitsForTheEventLoop) {
    const QString opened = WriteSettings("opened.cfg", "Opened Event");
    Start();
    ASSERT_TRUE(QDir(QString::fromStdString(exeDir)).removeRecursively());
    services.openFileAnswers.push_back(opened);
    int boxesWhenOpenReturned = -1;
    testing::internal::CaptureStderr();
    QTimer::singleShot(0, app.get(), [&] {
        app->Router()->Route(ID_FILE_OPEN);
        boxesWhenOpenReturned = CountCalls(services.calls, "MessageBox ");
        QTimer::singleShot(0, app.get(), [] { QCoreApplication::exit(0); });
    });
    EXPECT_EQ(QApplication::exec(), 0);
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(boxesWhenOpenReturned, 0) << "Ctrl+O went on without waiting for the box";
    EXPECT_EQ(CountCalls(services.calls, "MessageBox Settings Not Saved|"), 1);
    app->Doc()->m_strCfgPath.clear();
    Stop();
}
