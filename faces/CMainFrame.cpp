#include "CMainFrame.h"

#include "CDeskClockWnd.h"
#include "CTrayClock.h"
#include "CVarnoletDoc.h"
#include "ClockFace.h"
#include "IServices.h"
#include "Text.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QIcon>
#include <QPixmap>
#include <QScreen>
#include <QTimer>
#include <QWhatsThis>
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

namespace {
constexpr int ID_HELP_INDEX = 57666;
constexpr int ID_HELP_USING = 57667;
constexpr int ID_CONTEXT_HELP = 57668;
constexpr int ID_HELP = 57669;
constexpr int ID_DEFAULT_HELP = 57670;
} // namespace

CMainFrame::CMainFrame(CVarnoletDoc& doc, CProfile& profile)
    : QMainWindow(nullptr), m_doc(doc), m_pDeskClock(std::make_unique<CDeskClockWnd>(profile, *this)),
      m_pTrayClock(std::make_unique<CTrayClock>()) {
    setObjectName(QStringLiteral("mainFrame"));
    connect(m_pTrayClock.get(), &CTrayClock::restoreRequested, this, [this] {
        showNormal();
        raise();
        activateWindow();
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
    if (m_doc.m_bDeskTop == 0) {
        // The icon is ready before the first map, so the taskbar never shows a blank.
        m_cxClient = kIconSize;
        m_cyClient = kIconSize;
        PaintIconClock();
        showMinimized();
        return;
    }
    m_pTrayClock->Hide(); // the desktop clock is the face now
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

void CMainFrame::CenterOnScreen(QWidget* wnd) {
    if (wnd == nullptr) {
        return;
    }
    const QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen != nullptr ? screen->geometry() : QRect(0, 0, 640, 480);
    // The outer size; before the window manager has framed the window it is the client's.
    const QSize outer = wnd->frameGeometry().size();
    wnd->move(area.topLeft() + CenteredPosition(area.size(), outer));
    wnd->raise();
}

QPoint CMainFrame::CenteredPosition(QSize screen, QSize window) {
    const int sx = screen.width();
    const int sy = screen.height();
    const int w = window.width();
    const int h = window.height();
    int x = sx / 2 - w / 2;
    if (x < 0) {
        x = 0;
    }
    if (x + w > sx) {
        x = sx - w;
    }
    int y = sy / 2 - h / 2;
    if (y < 0) {
        y = 0;
    }
    if (y + h > sy) {
        y = sy - h;
    }
    return {x, y};
}

QString CMainFrame::CaptionTitle() const {
    return ToQString(m_doc.m_strBigEventCaption) + QStringLiteral(" Clock");
}

QString CMainFrame::IconTitle(CTimeValue time) const {
    return IconTitle(ClockFaceTexts(time));
}

QString CMainFrame::IconTitle(const FaceTexts& texts) const {
    return m_doc.m_bIconDate != 0 ? texts.date : QStringLiteral(" ");
}

ClockLook CMainFrame::IconLook() const {
    ClockLook look;
    look.crText = m_doc.GetIconTextColor();
    look.crBack = m_doc.GetIconBackColor();
    look.crBorder = m_doc.GetIconBorderColor();
    look.bBorder = m_doc.m_bIconBorder != 0;
    look.bDate = m_doc.m_bIconDate != 0;
    look.pFont = m_pIconFont.get();
    return look;
}

bool CMainFrame::OnCommand(int id) {
    switch (id) {
    case ID_HELP_INDEX:
    case ID_HELP_USING:
    case ID_HELP:
    case ID_DEFAULT_HELP:
        Services().OpenHelp();
        return true;
    case ID_CONTEXT_HELP:
        QWhatsThis::enterWhatsThisMode();
        return true;
    default:
        return false;
    }
}

void CMainFrame::changeEvent(QEvent* event) {
    QMainWindow::changeEvent(event);
    if (event->type() != QEvent::WindowStateChange) {
        return;
    }
    if (isMinimized()) {
        if (m_doc.m_bDeskTop != 0 && isVisible()) {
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
    FaceTexts texts = ClockFaceTexts(now);
    const ClockLook look = IconLook();
    const QSize size(m_cxClient, m_cyClient);
    // The face shows minutes and is looked at every five seconds: most looks find it as it was,
    // and painting it only to find the same pixels was most of the minimized program's work.
    if (m_bIconPainted && texts == m_iconTexts && size == m_iconSize && SameLook(look, m_iconLook)) {
        return;
    }
    QImage image = RenderIconFace(look, m_cxClient, m_cyClient, texts);
    const QString title = IconTitle(texts);
    m_iconTexts = std::move(texts);
    m_iconLook = look;
    if (look.pFont != nullptr) {
        m_iconFont = *look.pFont;
        m_iconLook.pFont = &m_iconFont;
    }
    m_iconSize = size;
    // An unchanged face is not sent again, since every icon change (and every look for a tray)
    // wakes the X server, the window manager and us.
    if (m_bIconPainted && image == m_lastFaceImage && windowTitle() == title &&
        m_pTrayClock->ToolTip() == m_iconTexts.date) {
        return;
    }
    // Painted once: the window icon and the tray show the same pixmap.
    m_lastFace = QPixmap::fromImage(image);
    m_lastFaceImage = std::move(image);
    setWindowIcon(QIcon(m_lastFace));
    SetTitle(title);
    m_pTrayClock->ShowFace(m_lastFace, m_iconTexts.date);
    m_bIconPainted = true;
    FlushWindowSystem();
}

void CMainFrame::LeaveIconClock() {
    if (m_bIconPainted) {
        // The application's icon itself: a null icon would leave the window without any.
        setWindowIcon(QGuiApplication::windowIcon());
        m_bIconPainted = false;
    }
    m_pTrayClock->Hide();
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
