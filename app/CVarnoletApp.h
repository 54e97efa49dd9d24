#pragma once

#include "CDataFailureReporter.h"
#include "CommandRouting.h"

#include <QObject>
#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <string>

class CCommandRouter;
class CMainFrame;
class CProfile;
class CVarnoletDoc;
class CVarnoletView;
class CZoneFollower;
class ReminderService;
struct Report;

// The application object: starts the program as a clock and tears it down in order.
// It owns the document, the frame (which owns the view) and the reminders with the heartbeat,
// whose beat the view paints for; MainFrame(), Doc() and Reminders() are how the program's parts
// reach them, null before start-up and after shutdown.
class CVarnoletApp : public QObject, public ICommandTarget {
    Q_OBJECT
public:
    static constexpr int kRecentFiles = 4;

    // settingsPath: the settings file (SettingsLocation chooses it; the caller holds its lock).
    CVarnoletApp(CProfile& profile, std::string settingsPath);
    ~CVarnoletApp() override;
    CVarnoletApp(const CVarnoletApp&) = delete;
    CVarnoletApp& operator=(const CVarnoletApp&) = delete;

    // Start-up in its order; false when nothing could be shown.
    bool InitInstance();
    // Asks the event loops to end; ExitInstance then tears down. Safe to call more than once.
    void RequestShutdown();
    // The same when the session ends or a termination signal came: nobody may be there to answer
    // a message box.
    void RequestShutdownFromSession();
    // A second start asked this copy to come up: the main window restored, or the desktop clock
    // raised when that is what shows.
    void BringUp();
    // Whether the last write of the settings failed (the shutdown write, once shut down): the
    // program's exit status says it.
    bool LastWriteFailed() const;
    // Shutdown: the frame with its view (they write their profile keys), then the document
    // (it writes the settings file), then the framework's profile settings.
    void ExitInstance();
    // The session is ending: what shutdown would write is written now.
    void CommitData();
    // The calendar folder the reminders are published to from now on (none when empty), brought
    // up to date at once; false with one line in reason when it could not be.
    bool PublishCalendarTo(const QString& folder, QString& reason);

    // File > Exit, About, New, Open and Save.
    bool OnCommand(int id) override;
    void OnAppAbout();

    CCommandRouter* Router() const { return m_router.get(); }
    CVarnoletView* View() const { return m_pView; }
    ReminderService* Reminders() const { return m_reminders.get(); }
    // Whether a system tray or a panel can show the minimized clock (asked of the display
    // unless a test says).
    void SetClockPlacesCheck(std::function<bool()> check) { m_clockPlacesCheck = std::move(check); }
    // A first start where the minimized clock could not be seen: the main window comes back with
    // a message that says how to see the clock. Runs once start-up is done.
    void SayHowToSeeTheClock();

    // The running program's frame and document; null before start-up and after the teardown.
    CMainFrame* MainFrame() const { return m_pMainFrame; }
    CVarnoletDoc* Doc() const { return m_pDoc; }

    // The framework's profile settings: the recent-file list and the preview page count, read
    // at start-up and written at the teardown and at the session's end.
    const std::array<QString, kRecentFiles>& RecentFiles() const { return m_recentFiles; }
    void SetRecentFiles(const std::array<QString, kRecentFiles>& files) { m_recentFiles = files; }
    int PreviewPages() const { return m_nPreviewPages; }
    void SetPreviewPages(int pages) { m_nPreviewPages = pages; }

private:
    CMainFrame* m_pMainFrame = nullptr;
    CVarnoletDoc* m_pDoc = nullptr;
    std::array<QString, kRecentFiles> m_recentFiles;
    int m_nPreviewPages = 0;

    // Pop-ups the last run left unacknowledged come back, whole; from now on the waiting ones are
    // kept in their file beside the settings file.
    void RestorePendingPopups();
    void SayOverTheWindow(int triesLeft);
    void LoadStdProfileSettings();
    void SaveStdProfileSettings();
    void AddToRecentFileList(const QString& path);
    void OnFileOpen();
    void OnFileSave();
    void Route(const Report& report);
    void OnWriteFailed(const std::string& path, const std::string& reason);
    // The profile's calendar folder brought up to date with the list, after each write of the
    // settings file; a failure is said on stderr once until it is mended.
    bool PublishCalendar(QString& reason);
    void PublishCalendarQuietly();

    CProfile& m_profile;
    std::string m_settingsPath;
    CDataFailureReporter m_failureReporter;
    bool m_bLastWriteFailed = false;
    std::unique_ptr<CVarnoletDoc> m_doc;
    std::unique_ptr<CMainFrame> m_frame;
    std::unique_ptr<CCommandRouter> m_router;
    std::unique_ptr<ReminderService> m_reminders;
    std::unique_ptr<CZoneFollower> m_zoneFollower; // null when the program keeps the zone TZ names
    CVarnoletView* m_pView = nullptr;              // a Qt child of the frame
    std::string m_strLastOpened;                   // where Save writes
    bool m_bShuttingDown = false;
    std::function<bool()> m_clockPlacesCheck;
    QString m_strCalendarProblem; // the last failure said of the calendar folder
};
