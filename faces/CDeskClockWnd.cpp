#include "CDeskClockWnd.h"

#include "CDC.h"
#include "CProfile.h"
#include "ClockFace.h"
#include "KeepOnScreen.h"
#include "ProgramScreen.h"
#include "WindowManagerHints.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>

namespace {
const QString kSection = QStringLiteral("DESKTOP");
const QString kXPos = QStringLiteral("XPOS");
const QString kYPos = QStringLiteral("YPOS");
} // namespace

CDeskClockWnd::CDeskClockWnd(CProfile& profile, QWidget& mainFrame)
    : QWidget(nullptr), m_profile(profile), m_mainFrame(mainFrame) {
    setObjectName(QStringLiteral("deskClock"));
    InstallAccessibleTextFactory();
    m_nXPos = static_cast<std::int16_t>(m_profile.GetProfileInt(kSection, kXPos, 0));
    m_nYPos = static_cast<std::int16_t>(m_profile.GetProfileInt(kSection, kYPos, 0));
}

CDeskClockWnd::~CDeskClockWnd() {
    WritePosition();
}

void CDeskClockWnd::CreateClock() {
    // A tool window stays mapped while the main window is withdrawn.
    setWindowFlags(Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::Tool);
    setAttribute(Qt::WA_OpaquePaintEvent); // every pixel is painted on each repaint
    setGeometry(m_nXPos, m_nYPos, 10, 10);
    m_bDragging = false;
}

void CDeskClockWnd::SetLook(const ClockLook& look) {
    m_look = look;
}

void CDeskClockWnd::FitToFace() {
    const QSize size = DeskFaceSize(m_look);
    m_cx = static_cast<std::int16_t>(size.width());
    m_cy = static_cast<std::int16_t>(size.height());
    // With the main window hidden the clock is the only way back: a place wholly off every
    // screen (a monitor gone, a smaller resolution, an edited profile) is brought back onto
    // the nearest one and remembered. A clock partly on a screen stays where it is.
    const QPoint kept = pos();
    QList<QRect> areas;
    for (const QScreen* screen : QGuiApplication::screens()) {
        areas.append(screen->availableGeometry());
    }
    const QPoint corner = KeepOnScreen(QRect(kept, size), areas);
    if (corner != kept) {
        m_nXPos = static_cast<std::int16_t>(corner.x());
        m_nYPos = static_cast<std::int16_t>(corner.y());
        WritePosition();
    }
    setGeometry(corner.x(), corner.y(), m_cx, m_cy);
    // Tool window or not, taskbars list it without the word that it has no place there.
    AskSkipTaskbarAndPager(this);
    show();
    raise();
    update();
}

void CDeskClockWnd::RefreshFace() {
    // A face painted for the same texts would come out pixel for pixel the same: the repaint
    // (and its upload to the X server) is left out.
    // Every zone offset in use is a whole number of minutes: the texts turn with the clock's
    // minute (a change of zone repaints at once, RepaintNow).
    if (CTimeValue::GetCurrentTime().GetTime() / 60 == m_nShownMinute) {
        return;
    }
    update();
}

void CDeskClockWnd::MoveByDrag(QPoint point) {
    const QPoint delta = point - m_ptAnchor;
    move(pos() + delta);
    m_nXPos = static_cast<std::int16_t>(pos().x());
    m_nYPos = static_cast<std::int16_t>(pos().y());
    WritePosition();
    m_ptAnchor = point;
}

void CDeskClockWnd::RestoreMainWindow() {
    if (m_bDragging) {
        m_bDragging = false;
        releaseMouse();
        unsetCursor();
    }
    // On the screen of the clock, when the main window was left on another one.
    BringToScreenOf(&m_mainFrame, frameGeometry());
    hide();
    m_mainFrame.showNormal();
    m_mainFrame.raise();
    m_mainFrame.activateWindow();
}

QString CDeskClockWnd::AccessibleText() const {
    const CTimeValue now = CTimeValue::GetCurrentTime();
    QString text = ClockTimeText(now).trimmed();
    if (m_look.bDate)
        text += QLatin1Char(' ') + ClockDateText(now);
    return text;
}

void CDeskClockWnd::RepaintNow() {
    update();
}

void CDeskClockWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    CDC dc(painter);
    const CTimeValue now = CTimeValue::GetCurrentTime();
    const FaceTexts texts = ClockFaceTexts(now);
    // The lines keep the pieces they have shaped (the minutes come round every hour).
    const QFont paintFont = CDC::PaintFont(m_look.pFont != nullptr ? *m_look.pFont : CDC::DefaultFont());
    if (!(m_timeLine.Font() == paintFont) || !m_bLinesMade) {
        m_timeLine.SetFont(paintFont, this);
        m_dateLine.SetFont(paintFont, this);
        m_bLinesMade = true;
    }
    m_timeLine.SetText(texts.time);
    m_dateLine.SetText(texts.date);
    PaintDeskFace(dc, m_look, m_cx, m_cy, m_timeLine, m_dateLine);
    const std::int64_t minute = static_cast<std::int64_t>(now.GetTime()) / 60;
    if (minute != m_nShownMinute) {
        m_nShownMinute = minute;
        AnnounceTextChanged(this);
    }
}

void CDeskClockWnd::StartDrag(QPoint anchor) {
    m_ptAnchor = anchor;
    m_bDragging = true;
}

void CDeskClockWnd::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    StartDrag(event->position().toPoint());
    grabMouse(QCursor(Qt::SizeAllCursor));
}

// Nothing follows the mouse while the button is down: the window jumps once, on release.
void CDeskClockWnd::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    if (m_bDragging && point != m_ptAnchor) {
        MoveByDrag(point);
    }
    m_bDragging = false;
    releaseMouse();
    unsetCursor();
}

void CDeskClockWnd::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseDoubleClickEvent(event);
        return;
    }
    RestoreMainWindow();
}

// The clock is the only way back to the hidden main window: a close request from the
// keyboard or the window manager brings the main window back instead of losing it.
void CDeskClockWnd::closeEvent(QCloseEvent* event) {
    event->ignore();
    if (isVisible()) {
        RestoreMainWindow();
    }
}

void CDeskClockWnd::WritePosition() {
    m_profile.WriteProfileInt(kSection, kXPos, m_nXPos);
    m_profile.WriteProfileInt(kSection, kYPos, m_nYPos);
}
