#include "CVarnoletApp.h"

#include "CAboutDlg.h"
#include "CMainFrame.h"
#include "CProfile.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"
#include "CommandRouter.h"
#include "DialogColors.h"
#include "FontConversion.h"
#include "IServices.h"
#include "Menus.h"
#include "Pictures.h"
#include "Resource.h"
#include "SettingsLocation.h"
#include "Text.h"

#include <QApplication>
#include <QFile>
#include <QMenuBar>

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
} // namespace

CVarnoletApp::CVarnoletApp(CProfile& profile, std::string exeDir)
    : m_profile(profile), m_exeDir(std::move(exeDir)) {}

CVarnoletApp::~CVarnoletApp() {
    ExitInstance();
}

bool CVarnoletApp::InitInstance() {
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

    view->OnCreate();
    // 5. The title.
    m_frame->setWindowTitle(m_frame->CaptionTitle());
    // The program comes up as a clock: the view's first drawing is what shows the frame,
    // mapped straight as an icon (or hidden behind the desktop clock).
    view->FirstDraw();
    // After the clock is up, so that a restored pop-up comes up in front of it.
    RestorePendingPopups();
    return true;
}

void CVarnoletApp::RestorePendingPopups() {
    if (m_pView == nullptr) {
        return;
    }
    std::string problem;
    m_pView->RestorePendingPopups(problem);
    if (!problem.empty()) {
        std::fprintf(stderr, "varnolet: %s\n", problem.c_str());
    }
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
