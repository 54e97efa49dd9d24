#include "CMainFrame.h"

#include "CCommandRouter.h"
#include "CDeskClockWnd.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "ClockFace.h"
#include "IServices.h"
#include "ProgramScreen.h"
#include "Resource.h"
#include "Text.h"
#include "WindowManagerHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWhatsThis>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

CMainFrame::CMainFrame(CVarnoletDoc& doc, CProfile& profile)
    : QMainWindow(nullptr), m_doc(doc), m_pDeskClock(std::make_unique<CDeskClockWnd>(profile, *this)),
      m_pTrayClock(std::make_unique<CTrayClock>([this] { return IconLook(); })) {
    setObjectName(QStringLiteral("mainFrame"));
    connect(m_pTrayClock.get(), &CTrayClock::windowToggleRequested, this, &CMainFrame::ToggleFromTray);
    connect(m_pTrayClock.get(), &CTrayClock::restoreRequested, this, &CMainFrame::RestoreFromClock);
    connect(m_pTrayClock.get(), &CTrayClock::commandChosen, this, &CMainFrame::OnTrayCommand);
    m_pTrayClock->SetMenuStateSource([this] {
        CTrayClock::MenuState state;
        state.frameShowing = IsFrameShowing();
        state.deskTop = m_pRouter != nullptr ? m_pRouter->QueryState(ID_SETUP_ICON_DESKTOP).IsChecked()
                                             : m_doc.m_bDeskTop;
        state.busy = QApplication::activeModalWidget() != nullptr;
        // As the main menu's Events > Browse: nothing to browse without reminders.
        state.browse = m_pRouter == nullptr || m_pRouter->QueryState(ID_EVENTS_BROWSE).IsEnabled();
        return state;
    });
    // Sized before anything shows it: a never-sized window comes up Normal after
    // showMinimized() under a real window manager.
    resize(kDefaultSize);
    m_cxClient = static_cast<std::int16_t>(kDefaultSize.width());
    m_cyClient = static_cast<std::int16_t>(kDefaultSize.height());
    m_pDeskClock->CreateClock();
}

CMainFrame::~CMainFrame() {
    // The tray icon leaves the tray; the desktop clock writes its place on the way out; then
    // the icon font goes.
    m_pTrayClock.reset();
    m_pDeskClock.reset();
    m_pIconFont.reset();
}

void CMainFrame::SetView(QWidget* view) {
    setCentralWidget(view);
}

void CMainFrame::MinimizeToClock() {
    m_pTrayClock->Start(); // from the first clock on, whatever the window does later
    if (!m_doc.m_bDeskTop) {
        // The icon is ready before the first map, so the taskbar never shows a blank.
        m_cxClient = kIconSize;
        m_cyClient = kIconSize;
        PaintIconClock();
        if (!m_bMenuBarLaidOut && menuWidget() != nullptr) {
            // A window that comes up as its icon has no use for its menu bar's layout (the
            // menu font and every title measured): left out until the window first shows.
            menuWidget()->hide();
            m_bMenuBarWaits = true;
        }
        showMinimized();
        return;
    }
    ClockLook look = IconLook();
    m_pDeskClock->SetLook(look);
    m_pDeskClock->FitToFace();
    hide();
}

bool CMainFrame::IsFrameShowing() const {
    return !isMinimized() && isVisible();
}

void CMainFrame::RefreshClockFace() {
    if (isMinimized() && isVisible()) {
        PaintIconClock();
    } else {
        m_pDeskClock->RefreshFace();
    }
}

void CMainFrame::RepaintFacesNow() {
    m_nIconMinute = -1;
    if (isMinimized() && isVisible()) {
        PaintIconClock();
    }
    if (m_pDeskClock->isVisible()) {
        m_pDeskClock->RepaintNow();
    }
    m_pTrayClock->Refresh();
}

void CMainFrame::RestoreFromClock() {
    m_pDeskClock->hide();
    BringBackMenuBar();
    showNormal();
    raise();
    activateWindow();
}

void CMainFrame::ToggleFromTray() {
    if (IsFrameShowing()) {
        MinimizeToClock();
    } else {
        RestoreFromClock();
    }
}

// The tray menu's commands are the main menu's, through the same routing. Where the window
// is not showing, the clock follows a new DeskTop choice at once, and a dialog comes up over the
// restored window, which goes back to its clock when the dialog is done.
void CMainFrame::OnTrayCommand(int id) {
    if (m_pRouter == nullptr) {
        return;
    }
    const bool wasShowing = IsFrameShowing();
    if (id == ID_SETUP_ICON_DESKTOP) {
        m_pRouter->Route(id);
        if (!wasShowing) {
            m_pDeskClock->hide();
            MinimizeToClock();
        }
        return;
    }
    if (id == ID_EVENTS_SCHEDULENEW || id == ID_EVENTS_BROWSE) {
        if (!wasShowing) {
            RestoreFromClock();
        }
        m_pRouter->Route(id);
        if (!wasShowing && IsFrameShowing()) {
            MinimizeToClock();
        }
        return;
    }
    m_pRouter->Route(id);
}

QString CMainFrame::CaptionTitle() const {
    return ToQString(m_doc.m_strBigEventCaption) + QStringLiteral(" Clock");
}

QString CMainFrame::IconTitle(CTimeValue time) const {
    return IconTitle(ClockFaceTexts(time));
}

QString CMainFrame::IconTitle(const FaceTexts& texts) const {
    return m_doc.m_bIconDate ? texts.date : QStringLiteral(" ");
}

ClockLook CMainFrame::IconLook() const {
    ClockLook look;
    look.crText = m_doc.GetIconTextColor();
    look.crBack = m_doc.GetIconBackColor();
    look.crBorder = m_doc.GetIconBorderColor();
    look.bBorder = m_doc.m_bIconBorder;
    look.bDate = m_doc.m_bIconDate;
    look.pFont = m_pIconFont.get();
    return look;
}

bool CMainFrame::OnCommand(int id) {
    switch (id) {
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_DEFAULT_HELP:
        Services().OpenHelp(this);
        return true;
    case ID_CONTEXT_HELP:
        QWhatsThis::enterWhatsThisMode();
        return true;
    default:
        return false;
    }
}

bool CMainFrame::event(QEvent* event) {
    if (event->type() == QEvent::WinIdChange) {
        // A new native window has Qt's icon, not the face written to the old one: the next
        // look sends the face again.
        m_lastFaces.clear();
        m_iconTexts = {};
        m_nIconMinute = -1;
    }
    return QMainWindow::event(event);
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized()) {
        if (m_doc.m_bDeskTop && isVisible()) {
            // With DeskTop the minimize button shows the desktop clock instead; the frame
            // stays restored behind it. Done once the window system's change has settled.
            // Qt keeps calling the hidden frame minimized until the desktop clock's
            // showNormal() brings it back.
            QTimer::singleShot(0, this, [this] {
                if (isMinimized() && isVisible()) {
                    MinimizeToClock();
                }
            });
            return;
        }
        OnSize(kIconSize, kIconSize);
    } else {
        LeaveIconClock();
    }
}

void CMainFrame::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    if (!isMinimized()) {
        OnSize(width(), height());
    }
}

void CMainFrame::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (!isMinimized()) {
        LeaveIconClock();
    }
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Closing the main window is File > Exit: the application tears down in its order.
    event->ignore();
    emit closeRequested();
}

void CMainFrame::OnSize(int cx, int cy) {
    m_cxClient = static_cast<std::int16_t>(cx);
    m_cyClient = static_cast<std::int16_t>(cy);
    if (isMinimized()) {
        // Painted at once: the minimized window gets no paint of its own.
        PaintIconClock();
    } else {
        SetTitle(CaptionTitle());
    }
}

void CMainFrame::PaintIconClock() {
    const CTimeValue now = CTimeValue::GetCurrentTime();
    // The face shows minutes and is looked at every five seconds: most looks find it as it was,
    // and painting it only to find the same pixels was most of the minimized program's work.
    // Every zone offset in use is a whole number of minutes, so the local minute turns with the
    // clock's count of minutes; a change of zone paints afresh (RepaintFacesNow).
    const std::int64_t minute = now.GetTime() / 60;
    const ClockLook look = IconLook();
    const QSize size(m_cxClient, m_cyClient);
    const bool sameFace = m_bIconPainted && size == m_iconSize && SameLook(look, m_iconLook);
    if (sameFace && minute == m_nIconMinute) {
        return;
    }
    m_nIconMinute = minute;
    FaceTexts texts = ClockFaceTexts(now);
    if (sameFace && texts == m_iconTexts) {
        return;
    }
    std::vector<QImage> faces = RenderIconFaces(look, now, m_iconFaces);
    const QString title = IconTitle(texts);
    m_iconTexts = std::move(texts);
    m_iconLook = look;
    if (look.pFont != nullptr) {
        m_iconFont = *look.pFont;
        m_iconLook.pFont = &m_iconFont;
    }
    m_iconSize = size;
    // An unchanged face is not sent again, since every icon change wakes the X server, the
    // window manager and us.
    if (m_bIconPainted && faces == m_lastFaces && windowTitle() == title) {
        return;
    }
    // Every size in one icon: the window manager gets them all in _NET_WM_ICON, written
    // straight from the faces where the window system allows.
    if (!WriteWindowIcon(this, faces)) {
        QIcon icon;
        for (const QImage& face : faces) {
            icon.addPixmap(QPixmap::fromImage(face));
        }
        setWindowIcon(icon);
    }
    m_lastFaces = std::move(faces);
    SetTitle(title);
    m_bIconPainted = true;
    FlushWindowSystem();
}

void CMainFrame::BringBackMenuBar() {
    const bool first = !m_bMenuBarLaidOut;
    m_bMenuBarLaidOut = true;
    if (m_bMenuBarWaits && menuWidget() != nullptr) {
        menuWidget()->show();
    }
    m_bMenuBarWaits = false;
    if (first) {
        emit firstShown();
    }
}

void CMainFrame::LeaveIconClock() {
    BringBackMenuBar();
    if (m_bIconPainted) {
        // The application's icon itself: a null icon would leave the window without any.
        setWindowIcon(QGuiApplication::windowIcon());
        m_bIconPainted = false;
        // The next icon is sent whatever it shows: the last faces are no longer needed.
        m_lastFaces = {};
    }
    // Nor what the faces keep from minute to minute, while the window shows: they start over
    // when it goes back to its icon.
    m_iconFaces.Forget();
    SetTitle(CaptionTitle());
    FlushWindowSystem();
}

// Written only when it changes, so the title does not flicker on every repaint.
void CMainFrame::SetTitle(const QString& title) {
    if (windowTitle() != title) {
        setWindowTitle(title);
    }
}

void CMainFrame::FlushWindowSystem() {
    // Only the xcb platform has a connection to push; others (offscreen) may still answer
    // the X11 interface without one.
    if (qGuiApp == nullptr || QGuiApplication::platformName() != QLatin1String("xcb")) {
        return;
    }
    if (auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>()) {
        if (xcb_connection_t* connection = x11->connection()) {
            xcb_flush(connection);
        }
    }
}
