#include "CVarnoletApp.h"

#include "CAboutDlg.h"
#include "CCommandRouter.h"
#include "CDeskClockWnd.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "CZoneFollower.h"
#include "CalendarFolder.h"
#include "ClockToolTip.h"
#include "DeferredStyleIcons.h"
#include "DialogColors.h"
#include "DockPanels.h"
#include "FontConversion.h"
#include "IServices.h"
#include "Menus.h"
#include "PendingPopups.h"
#include "Pictures.h"
#include "ReminderRealign.h"
#include "ReminderService.h"
#include "Resource.h"
#include "SettingsFileIo.h"
#include "StderrLine.h"
#include "Text.h"
#include "TimeZoneWatcher.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>
#include <QPointer>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdlib>
#include <utility>

namespace {
const QString kRecentSection = QStringLiteral("Recent File List");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kPreviewPages = QStringLiteral("PreviewPages");
// Set once the clock has started on this account: its first start is the one without it.
const QString kFirstStartDone = QStringLiteral("FirstStartDone");

QString RecentKey(int index) {
    return QStringLiteral("File%1").arg(index + 1);
}

const char* const kHowToSeeTheClock =
    "Varnolet shows its clock as the icon of its minimized window, but this desktop has neither a "
    "system tray nor a panel to show that icon.\n\n"
    "To see the clock, choose Setup > Icon > DeskTop and minimize the window: the clock then floats "
    "in a small window of its own above the others. Double-click it to come back here.";
// How long the message waits for the main window to be back on the screen: 2 s at most.
constexpr int kExposeWaitMs = 50;
constexpr int kExposeTries = 40;
} // namespace

CVarnoletApp::CVarnoletApp(CProfile& profile, std::string settingsPath)
    : m_profile(profile), m_settingsPath(std::move(settingsPath)) {}

CVarnoletApp::~CVarnoletApp() {
    ExitInstance();
}

bool CVarnoletApp::InitInstance() {
    // Before anything reads the local time: the zone file the clock follows (empty with TZ set).
    const QString zoneFile = TimeZoneWatcher::FollowedZoneFile();
    TimeZoneWatcher::UseZoneFile(zoneFile);
    // The style first, since setting it resets the class palettes; then every dialog and
    // message box in grey with black text.
    InstallDeferredStyleIcons();
    InstallDialogColors();
    InstallFontSubstitutions();
    QApplication::setWindowIcon(AppIcon());
    // The recent files and the page count from the profile.
    LoadStdProfileSettings();
    // The document with its settings file, then the frame and the view inside it.
    m_doc = std::make_unique<CVarnoletDoc>();
    m_pDoc = m_doc.get();
    m_doc->m_strCfgPath = m_settingsPath;
    // The clock's own first start, not the settings file's absence: the command line (--add)
    // or a copy brought over from another machine may have made the file before the clock ran.
    const bool firstStart = m_profile.GetProfileInt(kSettingsSection, kFirstStartDone, 0) == 0;
    if (firstStart) {
        m_profile.WriteProfileInt(kSettingsSection, kFirstStartDone, 1);
    }
    // What a write cut short by a crash or a full disk left beside the files goes first; the
    // lock held by main() keeps every other writer of them out.
    if (!m_settingsPath.empty()) {
        SettingsFileIo::RemoveStaleTemporaries(m_settingsPath);
        SettingsFileIo::RemoveStaleTemporaries(PendingPopups::PathBeside(m_settingsPath));
    }
    m_doc->SetReportSink([this](const Report& report) { Route(report); });
    m_doc->ReadSettingsFile();
    // Moments worked out in another zone, or by a clock that ran ahead, are put right and written
    // once, before the first dispatch could fire one at the wrong hour (a file that may not be
    // written over is told about once the clock is up, below).
    if (ReminderRealign::AtStart(m_doc->m_events) && m_doc->WriteRefusal().empty()) {
        m_doc->WriteSettingsFile();
    }
    m_doc->SetWrittenListener([this] { PublishCalendarQuietly(); });
    // What changed while the clock was not running (an older copy, the file brought over).
    PublishCalendarQuietly();

    m_frame = std::make_unique<CMainFrame>(*m_doc, m_profile);
    m_pMainFrame = m_frame.get();
    connect(m_frame.get(), &CMainFrame::closeRequested, this, &CVarnoletApp::RequestShutdown);
    m_reminders = std::make_unique<ReminderService>(*m_doc, m_profile);
    auto* view = new CVarnoletView(*m_doc, *m_frame);
    m_pView = view;
    m_frame->SetView(view);
    // Each beat, once the reminders have had it, repaints what shows of the clock.
    m_reminders->SetBeatListener([view = QPointer<CVarnoletView>(view)] {
        if (view != nullptr) {
            view->OnBeat();
        }
    });

    m_router = std::make_unique<CCommandRouter>();
    m_router->Build(m_frame->menuBar(), MainMenu(), MainAccelerators(), m_frame.get());
    m_router->SetTargets({view, m_frame.get(), this});
    m_frame->SetCommandRouter(m_router.get());
    m_frame->TrayClock().SetToolTipSource([this](CTimeValue now) {
        return m_doc != nullptr ? ToQString(ClockToolTip(*m_doc, now)) : QString();
    });
    m_frame->TrayClock().SetToolTipChangeSource([this](CTimeValue now) {
        return m_doc != nullptr ? NextToolTipCountChange(*m_doc, now) : CTimeValue();
    });

    view->OnCreate();
    m_reminders->Start();
    // The title names the Big Event.
    m_frame->setWindowTitle(m_frame->CaptionTitle());
    // The program comes up as a clock: the view's first drawing is what shows the frame,
    // mapped straight as an icon (or hidden behind the desktop clock).
    view->FirstDraw();
    if (firstStart) {
        QTimer::singleShot(0, this, &CVarnoletApp::SayHowToSeeTheClock);
    }
    // After the clock is up, so that a restored pop-up comes up in front of it.
    RestorePendingPopups();
    // The clock follows the system's zone while it runs, unless TZ names one.
    if (!zoneFile.isEmpty()) {
        m_zoneFollower = std::make_unique<CZoneFollower>(zoneFile, *m_doc, *m_frame, *view, *m_reminders);
    }
    if (!m_doc->WriteRefusal().empty()) {
        // Told at once, once the clock is up, not at the first change.
        QTimer::singleShot(0, this, [this] {
            if (m_doc != nullptr) {
                OnWriteFailed(m_doc->m_strCfgPath, m_doc->WriteRefusal());
            }
        });
    }
    return true;
}

// Until the window is up, and for what a window leaves silent, the document's lines go to stderr;
// a failed write of the settings is shown in a box as well, and what the user asked for in the
// window is answered in a box (OnFileOpen).
void CVarnoletApp::Route(const Report& report) {
    if (!report.line.empty()) {
        SayOnStderr(report.line);
    }
    if (report.WriteFailed()) {
        OnWriteFailed(report.failedWrite, report.reason);
    }
}

void CVarnoletApp::OnWriteFailed(const std::string& path, const std::string& reason) {
    const bool refused = m_doc != nullptr && path == m_doc->m_strCfgPath && !m_doc->WriteRefusal().empty();
    const QString outcome =
        refused
            ? QStringLiteral("The file is left as it is; changes made while Varnolet runs now are not saved.")
            : QStringLiteral("Varnolet keeps running with your changes and saves them with the next change "
                             "that can be written, and when it ends.");
    QWidget* owner = m_frame != nullptr && m_frame->isVisible() ? m_frame.get() : nullptr;
    m_failureReporter.Report(owner, QFile::decodeName(QByteArray::fromStdString(path)),
                             QString::fromLocal8Bit(reason.c_str()), outcome);
}

bool CVarnoletApp::LastWriteFailed() const {
    return m_doc != nullptr ? m_doc->LastWriteFailed() : m_bLastWriteFailed;
}

void CVarnoletApp::BringUp() {
    if (m_frame == nullptr) {
        return;
    }
    QWidget* target = m_frame.get();
    if (m_frame->DeskClock().isVisible()) {
        target = &m_frame->DeskClock(); // the clock the user chose to see
    } else {
        m_frame->showNormal();
    }
    target->raise();
    target->activateWindow();
    // A dialog that is open stays in front of its owner.
    if (QWidget* modal = QApplication::activeModalWidget()) {
        modal->raise();
        modal->activateWindow();
    }
}

bool CVarnoletApp::PublishCalendar(QString& reason) {
    const QString folder = CalendarFolder::Configured(m_profile);
    if (m_doc == nullptr || folder.isEmpty()) {
        return true;
    }
    if (CalendarFolder::Publish(*m_doc, folder, reason)) {
        m_strCalendarProblem.clear();
        return true;
    }
    return false;
}

void CVarnoletApp::PublishCalendarQuietly() {
    QString reason;
    if (PublishCalendar(reason) || reason == m_strCalendarProblem) {
        return;
    }
    m_strCalendarProblem = reason;
    SayOnStderr("the calendar folder is not up to date: " + reason.toStdString());
}

bool CVarnoletApp::PublishCalendarTo(const QString& folder, QString& reason) {
    CalendarFolder::Configure(m_profile, folder);
    m_strCalendarProblem.clear();
    return PublishCalendar(reason);
}

void CVarnoletApp::RestorePendingPopups() {
    if (m_reminders == nullptr) {
        return;
    }
    std::string reason;
    m_reminders->RestorePendingPopups(reason);
    if (!reason.empty()) {
        SayOnStderr(reason);
    }
}

void CVarnoletApp::RequestShutdownFromSession() {
    m_failureReporter.SetInteractive(false);
    RequestShutdown();
}

void CVarnoletApp::SayHowToSeeTheClock() {
    if (m_doc == nullptr || m_frame == nullptr || m_bShuttingDown) {
        return;
    }
    const bool trayOrPanel = m_clockPlacesCheck
                                 ? m_clockPlacesCheck()
                                 : QSystemTrayIcon::isSystemTrayAvailable() || DisplayHasDockPanel();
    if (ClockCanBeSeen(m_doc->m_bDeskTop, trayOrPanel, trayOrPanel)) {
        return;
    }
    m_frame->RestoreFromClock();
    SayOverTheWindow(kExposeTries);
}

// Once the window manager has put the main window back, so that the message is placed over it.
void CVarnoletApp::SayOverTheWindow(int triesLeft) {
    if (m_frame == nullptr || m_bShuttingDown) {
        return;
    }
    const QWindow* handle = m_frame->windowHandle();
    if (triesLeft > 0 && (handle == nullptr || !handle->isExposed())) {
        QTimer::singleShot(kExposeWaitMs, this, [this, triesLeft] { SayOverTheWindow(triesLeft - 1); });
        return;
    }
    Services().MessageBox(m_frame.get(), QString::fromLatin1(kHowToSeeTheClock), QStringLiteral("Varnolet"),
                          MessageIcon::Information);
}

void CVarnoletApp::RequestShutdown() {
    m_bShuttingDown = true;
    // Ends every loop, the modal dialogs' too; the teardown runs once they have unwound.
    QCoreApplication::exit(0);
}

void CVarnoletApp::ExitInstance() {
    if (m_doc == nullptr && m_frame == nullptr) {
        return;
    }
    // The frame and its view first, then the reminders: the desktop clock and the pop-up write
    // their keys, and a playing sound stops.
    if (m_router != nullptr) {
        m_router->SetTargets({});
    }
    m_router.reset();
    m_zoneFollower.reset();
    m_pView = nullptr;
    m_pMainFrame = nullptr;
    m_frame.reset();
    m_reminders.reset();
    // Then the document: its settings file is written here rather than in its destructor, so
    // that a failure is reported while the program can still tell the user.
    m_pDoc = nullptr;
    if (m_doc != nullptr) {
        if (!m_doc->m_strCfgPath.empty()) {
            m_doc->WriteSettingsFile();
            m_doc->m_strCfgPath.clear();
        }
        m_bLastWriteFailed = m_doc->LastWriteFailed();
    }
    m_doc.reset();
    SaveStdProfileSettings();
    m_profile.Sync();
}

void CVarnoletApp::CommitData() {
    if (m_doc != nullptr) {
        // The session manager waits for this: a failure is said on stderr, a box can come later.
        m_failureReporter.SetInteractive(false);
        m_doc->WriteSettingsFile();
        m_failureReporter.SetInteractive(true);
    }
    SaveStdProfileSettings();
    m_profile.Sync();
}

bool CVarnoletApp::OnCommand(int id) {
    switch (id) {
    case ID_APP_EXIT:
        RequestShutdown();
        return true;
    case ID_APP_ABOUT:
        OnAppAbout();
        return true;
    case ID_FILE_NEW:
        return true; // the new-document hook changes no setting
    case ID_FILE_OPEN:
        OnFileOpen();
        return true;
    case ID_FILE_SAVE:
        OnFileSave();
        return true;
    default:
        return false;
    }
}

void CVarnoletApp::OnAppAbout() {
    CAboutDlg dlg;
    dlg.DoModal();
}

void CVarnoletApp::LoadStdProfileSettings() {
    for (int i = 0; i < kRecentFiles; ++i) {
        m_recentFiles[static_cast<std::size_t>(i)] = m_profile.GetProfileString(kRecentSection, RecentKey(i));
    }
    m_nPreviewPages = m_profile.GetProfileInt(kSettingsSection, kPreviewPages, 0);
}

// Each entry up to the first empty one; the page count only when it is not 0.
void CVarnoletApp::SaveStdProfileSettings() {
    for (int i = 0; i < kRecentFiles; ++i) {
        const QString& entry = m_recentFiles[static_cast<std::size_t>(i)];
        if (entry.isEmpty()) {
            break;
        }
        m_profile.WriteProfileString(kRecentSection, RecentKey(i), entry);
    }
    if (m_nPreviewPages != 0) {
        m_profile.WriteProfileInt(kSettingsSection, kPreviewPages, m_nPreviewPages);
    }
}

void CVarnoletApp::AddToRecentFileList(const QString& path) {
    auto it = std::find(m_recentFiles.begin(), m_recentFiles.end(), path);
    if (it == m_recentFiles.end()) {
        it = m_recentFiles.end() - 1;
    }
    std::move_backward(m_recentFiles.begin(), it, it + 1);
    m_recentFiles.front() = path;
}

// Open reads a file of the settings layout; what it read is committed at once.
void CVarnoletApp::OnFileOpen() {
    if (m_doc == nullptr) {
        return;
    }
    const std::optional<QString> path = Services().ChooseOpenFile(m_frame.get(), QString());
    if (!path) {
        return;
    }
    const std::string file = QFile::encodeName(*path).toStdString();
    std::string reason;
    m_doc->SetReportSink([&reason](const Report& report) { reason = report.line; });
    const bool loaded = m_doc->LoadFrom(file);
    m_doc->SetReportSink([this](const Report& report) { Route(report); });
    if (!loaded) {
        Services().MessageBox(m_frame.get(), QString::fromLocal8Bit(reason.c_str()),
                              QStringLiteral("Varnolet"), MessageIcon::Exclamation);
        return;
    }
    ReminderRealign::AtStart(m_doc->m_events); // the file may come from another zone
    m_strLastOpened = file;
    AddToRecentFileList(*path);
    m_doc->WriteSettingsFile();
    if (m_frame != nullptr && !m_frame->isMinimized()) {
        m_frame->setWindowTitle(m_frame->CaptionTitle());
    }
}

// Save writes to the file last opened, or to one the user picks.
void CVarnoletApp::OnFileSave() {
    if (m_doc == nullptr) {
        return;
    }
    std::string file = m_strLastOpened;
    if (file.empty()) {
        const std::optional<QString> path = Services().ChooseSaveFile(m_frame.get());
        if (!path) {
            return;
        }
        file = QFile::encodeName(*path).toStdString();
    }
    if (m_doc->SaveTo(file)) {
        m_strLastOpened = file;
    }
}
