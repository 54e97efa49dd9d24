#include "CVarnoletApp.h"

#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CReminderWnd.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "CZoneFollower.h"
#include "ClockToolTip.h"
#include "CommandRouter.h"
#include "DialogColors.h"
#include "DockPanels.h"
#include "FontConversion.h"
#include "IServices.h"
#include "Menus.h"
#include "PendingPopups.h"
#include "Pictures.h"
#include "Resource.h"
#include "SettingsLocation.h"
#include "Text.h"
#include "TimeZoneWatcher.h"

#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QMenuBar>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {
const QString kRecentSection = QStringLiteral("Recent File List");
const QString kSettingsSection = QStringLiteral("Settings");
const QString kPreviewPages = QStringLiteral("PreviewPages");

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

CVarnoletApp::CVarnoletApp(CProfile& profile, std::string exeDir)
    : m_profile(profile), m_exeDir(std::move(exeDir)) {}

CVarnoletApp::~CVarnoletApp() {
    ExitInstance();
}

bool CVarnoletApp::InitInstance() {
    // Before anything reads the local time: the zone file the clock follows (empty with TZ set).
    const QString zoneFile = TimeZoneWatcher::FollowedZoneFile();
    TimeZoneWatcher::UseZoneFile(zoneFile);
    // 1. Every dialog and message box in grey with black text.
    InstallDialogColors();
    InstallFontSubstitutions();
    QApplication::setWindowIcon(AppIcon());
    // 2. The framework's profile settings.
    LoadStdProfileSettings();
    // 3./4. The document with its settings file, the frame and the view inside it.
    m_doc = std::make_unique<CVarnoletDoc>();
    m_pDoc = m_doc.get();
    m_doc->m_strCfgPath = SettingsFilePath(m_exeDir, std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"));
    const bool firstStart =
        !QFileInfo::exists(QFile::decodeName(QByteArray::fromStdString(m_doc->m_strCfgPath)));
    m_doc->ReadSettingsFile();

    m_frame = std::make_unique<CMainFrame>(*m_doc, m_profile);
    m_pMainFrame = m_frame.get();
    connect(m_frame.get(), &CMainFrame::closeRequested, this, &CVarnoletApp::RequestShutdown);
    auto* view = new CVarnoletView(*m_doc, *m_frame, m_profile);
    m_pView = view;
    m_frame->SetView(view);

    m_router = std::make_unique<CCommandRouter>();
    m_router->Build(m_frame->menuBar(), MainMenu(), MainAccelerators(), m_frame.get());
    m_router->SetTargets({view, m_frame.get(), this});
    m_frame->SetCommandRouter(m_router.get());
    m_frame->TrayClock().SetToolTipSource([this](CTimeValue now) {
        return m_doc != nullptr ? ToQString(ClockToolTip(*m_doc, now)) : QString();
    });

    view->OnCreate();
    // 5. The title.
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
        m_zoneFollower = std::make_unique<CZoneFollower>(zoneFile, *m_doc, *m_frame, *view);
    }
    return true;
}

void CVarnoletApp::RestorePendingPopups() {
    CReminderWnd* popup = m_pView != nullptr ? m_pView->GetReminderWnd() : nullptr;
    if (popup == nullptr || m_doc->m_strCfgPath.empty()) {
        return;
    }
    const std::string path = PendingPopups::PathBeside(m_doc->m_strCfgPath);
    std::vector<PendingPopups::Message> messages;
    std::string problem;
    const bool mayReplace = PendingPopups::Read(path, messages, problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "varnolet: %s\n", problem.c_str());
    }
    if (!mayReplace) {
        return; // what the file holds is not ours to overwrite; this run's pop-ups are not kept
    }
    popup->SetPendingCallback([path](const CReminderWnd::Messages& pending) {
        std::string error;
        if (!PendingPopups::Write(path, pending, error)) {
            std::fprintf(stderr, "varnolet: cannot keep the pending pop-ups in %s: %s\n", path.c_str(),
                         error.c_str());
        }
    });
    popup->Requeue(messages);
}

void CVarnoletApp::SayHowToSeeTheClock() {
    if (m_doc == nullptr || m_frame == nullptr || m_bShuttingDown) {
        return;
    }
    const bool trayOrPanel = m_clockPlacesCheck
                                 ? m_clockPlacesCheck()
                                 : QSystemTrayIcon::isSystemTrayAvailable() || DisplayHasDockPanel();
    if (ClockCanBeSeen(m_doc->m_bDeskTop != 0, trayOrPanel, trayOrPanel)) {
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
    // The frame and its view first: the desktop clock (and the pop-up) write their keys.
    if (m_router != nullptr) {
        m_router->SetTargets({});
    }
    m_router.reset();
    m_zoneFollower.reset();
    m_pView = nullptr;
    m_pMainFrame = nullptr;
    m_frame.reset();
    // Then the document, which writes the settings file.
    m_pDoc = nullptr;
    m_doc.reset();
    SaveStdProfileSettings();
    m_profile.Sync();
}

void CVarnoletApp::CommitData() {
    if (m_doc != nullptr) {
        m_doc->WriteSettingsFile();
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
    if (!m_doc->LoadFrom(file)) {
        return;
    }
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
