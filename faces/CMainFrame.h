#pragma once

#include "ClockLook.h"
#include "CommandRouting.h"
#include "FaceTexts.h"
#include "IconFaceCache.h"

#include <QFont>
#include <QImage>
#include <QMainWindow>
#include <QMargins>
#include <QPixmap>
#include <QPoint>
#include <QSize>
#include <QString>

#include <cstdint>
#include <memory>
#include <vector>

class CCommandRouter;
class CDeskClockWnd;
class CTrayClock;
class CProfile;
class CTimeValue;
class CVarnoletDoc;

// The program's main window. It holds the view, carries the menus, and shows the clock while
// the program is minimized: as its own window icon, painted as a clock face (and the same face
// in the system tray, where there is one), or (with the DeskTop option) by hiding itself behind
// the desktop clock it owns.
class CMainFrame : public QMainWindow, public ICommandTarget {
    Q_OBJECT
public:
    // The largest of the icon clock's sizes (kIconFaceSizes), the one it was always drawn in.
    static constexpr int kIconSize = 64;
    // A first restore needs a size; the picture of the view fits in it.
    static constexpr QSize kDefaultSize{420, 340};

    // The desktop clock is created here, reading its remembered place from the profile.
    CMainFrame(CVarnoletDoc& doc, CProfile& profile);
    ~CMainFrame() override;
    CMainFrame(const CMainFrame&) = delete;
    CMainFrame& operator=(const CMainFrame&) = delete;

    // The view fills the client area; the frame takes it over as a Qt child.
    void SetView(QWidget* view);

    // Minimizes to the icon clock, or with DeskTop shows the desktop clock and hides the frame.
    void MinimizeToClock();
    // Neither minimized nor hidden.
    bool IsFrameShowing() const;
    // Repaints the clock face that shows (the icon while minimized, else the desktop clock) when
    // the time or date it shows has changed; otherwise nothing is painted or sent. The beat
    // calls it every fifth second; whatever else may change the time shown (the clock set, a
    // new time zone) calls it too.
    void RefreshClockFace();
    // Repaints every face and the title at once, whatever they showed last (the time zone
    // changed): the icon and the tray while minimized, the desktop clock while it shows.
    void RepaintFacesNow();
    // "<Big Event caption> Clock".
    QString CaptionTitle() const;
    // The minimized window's title: the date ("Jan 05") with the Date option, else " ".
    QString IconTitle(CTimeValue time) const;
    // The document's icon colours and options with the icon font.
    ClockLook IconLook() const;

    CDeskClockWnd& DeskClock() { return *m_pDeskClock; }
    // The clock in the system tray, where there is one.
    CTrayClock& TrayClock() { return *m_pTrayClock; }
    // Where the tray menu's commands go, as the main menu's do; not owned, may be null.
    void SetCommandRouter(CCommandRouter* router) { m_pRouter = router; }
    // Back from the icon clock or the desktop clock to the restored main window.
    void RestoreFromClock();

    // Help > Index, Help > Using Help, F1 and Shift+F1.
    bool OnCommand(int id) override;

    // The icon clock's font, made by the view from its record; null until then.
    const QFont* IconFont() const { return m_pIconFont.get(); }
    void SetIconFont(std::unique_ptr<QFont> font) { m_pIconFont = std::move(font); }
    // The client area's size as the last resize left it.
    QSize ClientSize() const { return {m_cxClient, m_cyClient}; }

signals:
    // The user closed the main window: the application shuts down in order.
    void closeRequested();
    // The window shows for the first time (not as its icon), its menu bar with it.
    void firstShown();

protected:
    bool event(QEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    std::unique_ptr<QFont> m_pIconFont;
    std::int16_t m_cxClient = 0;
    std::int16_t m_cyClient = 0;

    void OnSize(int cx, int cy);
    // Paints the icon clock and sets the icon title, unless the icon already shows this.
    void PaintIconClock();
    QString IconTitle(const FaceTexts& texts) const;
    void LeaveIconClock();
    // The menu bar shows again with the window that was an icon from its start.
    void BringBackMenuBar();
    void SetTitle(const QString& title);
    // The tray's click and menu.
    void ToggleFromTray();
    void OnTrayCommand(int id);
    // The xcb plugin sends a minimized, idle window's property changes only when it next
    // handles X events: push them out now.
    static void FlushWindowSystem();

    CVarnoletDoc& m_doc;
    std::unique_ptr<CDeskClockWnd> m_pDeskClock;
    std::unique_ptr<CTrayClock> m_pTrayClock;
    CCommandRouter* m_pRouter = nullptr;
    bool m_bIconPainted = false;
    bool m_bMenuBarLaidOut = false; // the window has shown with its menu bar
    bool m_bMenuBarWaits = false;   // hidden while the window is an icon from its start
    // the faces the icon shows, so that unchanged ones are not sent again
    std::vector<QImage> m_lastFaces;
    // what the icon shows, so that the faces are painted only when one of these changes
    FaceTexts m_iconTexts;
    // the clock's minute the face was last looked at in
    std::int64_t m_nIconMinute = -1;
    ClockLook m_iconLook; // its font is m_iconFont, a copy: the frame's may be replaced meanwhile
    QFont m_iconFont;
    IconFaceCache m_iconFaces;
    QSize m_iconSize;
};
