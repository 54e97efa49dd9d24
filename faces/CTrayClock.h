#pragma once

#include "ClockLook.h"

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QTimer>

#include <functional>
#include <memory>
#include <vector>

class CTimeValue;
class QAction;
class QMenu;
class QSystemTrayIcon;

// The clock in the system tray, for the whole run wherever there is a tray: the time drawn for
// the tray's slot (its own size where the tray tells it, and the sizes taskbars use), a tool tip
// and a menu. It keeps itself to the minute, whatever the main window does, on the beat the
// view already wakes for. Without a tray it does nothing; a tray that starts later is found
// when the X server says a tray came up (on other platforms, at the next minute).
class CTrayClock : public QObject {
    Q_OBJECT
public:
    using TrayCheck = std::function<bool()>;
    using LookSource = std::function<ClockLook()>;
    using ToolTipSource = std::function<QString(CTimeValue)>;
    // The first moment after the given one at which the tool tip reads differently, besides
    // the turns of the clock's minute.
    using ToolTipChangeSource = std::function<CTimeValue(CTimeValue)>;
    // What the menu offers when it opens.
    struct MenuState {
        bool frameShowing = false; // Minimize rather than Restore
        bool deskTop = false;      // the DeskTop Clock item's check mark
        bool busy = false;         // a dialog is open: its commands wait
        bool browse = true;        // Events > Browse is enabled (there are reminders to browse)
    };
    using MenuStateSource = std::function<MenuState()>;

    // The face takes its colours and font from look, asked at every repaint.
    explicit CTrayClock(LookSource look, QObject* parent = nullptr);
    ~CTrayClock() override;
    CTrayClock(const CTrayClock&) = delete;
    CTrayClock& operator=(const CTrayClock&) = delete;

    void SetToolTipSource(ToolTipSource source) { m_toolTipSource = std::move(source); }
    void SetToolTipChangeSource(ToolTipChangeSource source) { m_toolTipChangeSource = std::move(source); }
    void SetMenuStateSource(MenuStateSource source) { m_menuStateSource = std::move(source); }
    // For tests on a platform without a tray: whether one is there.
    void SetTrayCheck(TrayCheck check) { m_trayCheck = std::move(check); }

    // Shows the clock from now on (when there is a tray) and keeps it to the minute.
    void Start();
    // The program's beat, once a second: the clock is repainted when the minute has turned, and the
    // tool tip brought up to date when it reads differently, in the same wake-up, so that the tray
    // costs the program no wake-up of its own.
    void Tick();
    // Paints what the clock shows now; nothing is sent to the tray when that did not change.
    void Refresh();

    bool IsShowing() const;
    // The sizes the face is drawn in: the tray's own slot first when it tells it, then
    // kIconFaceSizes.
    std::vector<QSize> FaceSizes() const;
    // What the tray was last given, in the order of FaceSizes() then.
    const std::vector<QImage>& Faces() const { return m_faces; }
    // Null until a tray was there to show the clock.
    QSystemTrayIcon* Icon() const { return m_pIcon.get(); }
    QMenu* Menu() const { return m_pMenu.get(); }
    // The menu's items, for tests: Restore/Minimize, DeskTop Clock, Schedule (New), Browse, Exit.
    QAction* WindowAction() const { return m_pWindowAction; }

signals:
    // A click, or the menu's Restore or Minimize: the main window back, or to its clock.
    void windowToggleRequested();
    // A double click: the main window back.
    void restoreRequested();
    // The menu's DeskTop Clock, Schedule (New), Browse or Exit: a command for the command routing.
    void commandChosen(int id);

private slots:
    void OnTrayAppeared();

private:
    bool MakeIcon();
    void BuildMenu();
    void UpdateMenu();
    bool WatchForTray();
    void SetToolTip(const QString& toolTip, CTimeValue now);

    LookSource m_lookSource;
    ToolTipSource m_toolTipSource;
    ToolTipChangeSource m_toolTipChangeSource;
    qint64 m_toolTipDue = -1; // when the tool tip next reads differently; -1: at the next minute
    MenuStateSource m_menuStateSource;
    TrayCheck m_trayCheck;
    bool m_bStarted = false;
    std::unique_ptr<QMenu> m_pMenu;
    std::unique_ptr<QSystemTrayIcon> m_pIcon;
    QAction* m_pWindowAction = nullptr;
    QAction* m_pDeskTopAction = nullptr;
    QAction* m_pBrowseAction = nullptr;
    std::vector<QAction*> m_commandActions;
    QTimer m_settle; // the tray gives its slot a size once it has embedded the icon
    qint64 m_lastMinute = -1;
    bool m_bTrayWatched = false;  // the X server tells when a tray comes up
    bool m_bAwaitingTray = false; // none was there; looked for again when one comes up
    std::vector<QSize> m_sizes;
    std::vector<QImage> m_faces;
    QString m_toolTip;
};
