#include "CReminderWnd.h"

#include "CDC.h"
#include "CProfile.h"
#include "DialogColors.h"
#include "ProgramScreen.h"
#include "Text.h"
#include "WindowManagerHints.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QPainter>
#include <QPalette>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStringList>

#include <algorithm>
#include <utility>

namespace {

const QString kSection = QStringLiteral("REMINDER");
const QString kWidth = QStringLiteral("WIDTH");
const QString kHeight = QStringLiteral("HEIGHT");
constexpr int kDefaultSize = 250;

} // namespace

CReminderWnd::CReminderWnd(CProfile& profile)
    : QWidget(nullptr), m_profile(profile), m_cx(profile.GetProfileInt(kSection, kWidth, kDefaultSize)),
      m_cy(profile.GetProfileInt(kSection, kHeight, kDefaultSize)), m_nSavedHeight(m_cy),
      m_nSavedWidth(m_cx) {
    InstallAccessibleTextFactory();
}

CReminderWnd::~CReminderWnd() {
    if (!m_bCreated) {
        // Never shown: the size it would have got, as a window created at start-up kept it.
        const QSize size = ClampToScreen(QSize(m_nSavedWidth, m_nSavedHeight), ScreenGeometry().size());
        m_nSavedWidth = size.width();
        m_nSavedHeight = size.height();
    }
    m_profile.WriteProfileInt(kSection, kWidth, m_nSavedWidth);
    m_profile.WriteProfileInt(kSection, kHeight, m_nSavedHeight);
}

void CReminderWnd::CreatePopup() {
    if (m_bCreated) {
        return;
    }
    m_bCreated = true;
    // A caption and a sizing frame, but no system menu and no close, minimize or maximize box;
    // above other windows so that a reminder is not buried under the user's work.
    setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint);
    setWindowTitle(QStringLiteral("Reminder"));
    setFocusPolicy(Qt::StrongFocus);
    // The program's own colours on a white ground, whatever the desktop's theme.
    QPalette pal = DialogPalette();
    pal.setColor(QPalette::Window, Qt::white);
    setPalette(pal);
    setAutoFillBackground(true);

    const QRect screen = ScreenGeometry();
    // A profile size of 0, a negative one or one of 100000 pixels would make a window that never
    // shows or one of gigabytes.
    const QSize size = ClampToScreen(QSize(m_cx, m_cy), screen.size());
    m_cx = size.width();
    m_cy = size.height();
    m_nSavedWidth = m_cx;
    m_nSavedHeight = m_cy;
    m_x = screen.x() + screen.width() / 2 - m_cx / 2;
    m_y = screen.y() + screen.height() / 2 - m_cy / 2;
    // Until the window manager has framed the window the client size stands for the outer size;
    // the frame is taken off once it is known.
    move(m_x, m_y);
    resize(m_cx, m_cy);
    m_bOuterSizePending = true;
    // The size notification of the move comes before the font is measured, so the button's first
    // layout uses the initial 10 and 10. It has been delivered here; Qt must not repeat it at show.
    OnSize(width(), height());
    setAttribute(Qt::WA_PendingResizeEvent, false);

    const QFontMetrics metrics(CDC::DefaultFont(), this);
    m_cyLine = metrics.height();
    m_cxChar = metrics.averageCharWidth();
    AskNoMinimizeMaximize(this);
}

QRect CReminderWnd::ScreenGeometry() {
    if (const QScreen* programScreen = ProgramScreen()) {
        return programScreen->geometry();
    }
    return {0, 0, 640, 480};
}

QSize CReminderWnd::ClampToScreen(QSize remembered, QSize screen) {
    const int maxWidth = std::max(kMinSize.width(), screen.width());
    const int maxHeight = std::max(kMinSize.height(), screen.height());
    return {std::clamp(remembered.width(), kMinSize.width(), maxWidth),
            std::clamp(remembered.height(), kMinSize.height(), maxHeight)};
}

void CReminderWnd::ShowReminder(const CEvent& reminder, const std::string& lateLine) {
    CreatePopup();
    m_shown = reminder.Clone();
    m_lateLine = ToQString(lateLine);
    if (isVisible()) {
        update();
        BringBack();
    } else {
        ShowFirst();
    }
    // A screen reader says the message as soon as it is shown.
    AnnounceAlert(this);
}

void CReminderWnd::HideReminder() {
    m_shown.reset();
    m_lateLine.clear();
    hide();
    ReturnFocus();
}

void CReminderWnd::ShowFirst() {
    ShowRaised();
    QApplication::alert(this);
    update();
}

void CReminderWnd::ShowRaised() {
    // Hidden while minimized, it would come back minimized and unseen.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    AskNoMinimizeMaximize(this);
    show();
    raise();
    activateWindow();
}

void CReminderWnd::BringBack() {
    if (m_shown == nullptr || (isVisible() && !isMinimized())) {
        return;
    }
    ShowRaised();
}

// After the last acknowledgement the keyboard goes back to a dialog that is open.
void CReminderWnd::ReturnFocus() {
    if (QWidget* dialog = QApplication::activeModalWidget()) {
        dialog->raise();
        dialog->activateWindow();
    }
}

void CReminderWnd::OnAcknowledge() {
    if (m_acknowledge) {
        m_acknowledge();
    }
}

void CReminderWnd::OnSize(int cx, int cy) {
    m_cx = cx;
    m_cy = cy;
    if (cx > 0 && cy > 0) {
        const QSize outer = frameGeometry().size();
        m_nSavedWidth = outer.width();
        m_nSavedHeight = outer.height();
    }
    if (m_btnAcknowledge == nullptr) {
        // No tab stop and no default button: the Enter key belongs to the window itself.
        m_btnAcknowledge = new QPushButton(QStringLiteral("Acknowledge"), this);
        m_btnAcknowledge->setFocusPolicy(Qt::NoFocus);
        m_btnAcknowledge->setAutoDefault(false);
        m_btnAcknowledge->setProperty("controlId", kAcknowledgeId);
        connect(m_btnAcknowledge, &QPushButton::clicked, this, [this] { OnAcknowledge(); });
        m_btnAcknowledge->show();
    }
    const int bottom = cy - m_cyLine / 2;
    const int top = bottom - (3 * m_cyLine) / 2;
    const int left = cx / 2 - 10 * m_cxChar;
    const int right = left + 20 * m_cxChar;
    m_btnAcknowledge->setGeometry(left, top, right - left, bottom - top);
}

// Once the frame is known, the remembered size becomes the outer size again, so that a run
// without resizing keeps the window as it was.
void CReminderWnd::ApplyOuterSizeOnce() {
    if (!isVisible()) {
        return;
    }
    const int dw = frameGeometry().width() - width();
    const int dh = frameGeometry().height() - height();
    if (dw == 0 && dh == 0) {
        return;
    }
    m_bOuterSizePending = false;
    resize(m_nSavedWidth - dw, m_nSavedHeight - dh);
}

void CReminderWnd::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    OnSize(event->size().width(), event->size().height());
}

void CReminderWnd::paintEvent(QPaintEvent* /*event*/) {
    if (m_shown == nullptr) {
        return;
    }
    QPainter painter(this);
    CDC dc(painter);
    int y = m_cyLine;
    for (const std::string& line : m_shown->m_astrMessage) {
        dc.TextOut(0, y, ToQString(line));
        y += m_cyLine;
    }
    // On the line after the message, like another line of it.
    if (!m_lateLine.isEmpty()) {
        dc.TextOut(0, y, m_lateLine);
    }
}

QString CReminderWnd::AccessibleText() const {
    if (m_shown == nullptr)
        return {};
    QStringList lines;
    for (const std::string& line : m_shown->m_astrMessage)
        lines.append(ToQString(line));
    if (!m_lateLine.isEmpty())
        lines.append(m_lateLine);
    return lines.join(QLatin1Char('\n'));
}

void CReminderWnd::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        OnAcknowledge();
    }
    QWidget::keyPressEvent(event);
}

// The window has no close box; a close request from the window manager (Alt+F4) would otherwise
// hide reminders still waiting for acknowledgement.
void CReminderWnd::closeEvent(QCloseEvent* event) {
    event->ignore();
}

bool CReminderWnd::event(QEvent* event) {
    const bool handled = QWidget::event(event);
    if (m_bOuterSizePending &&
        (event->type() == QEvent::Move || event->type() == QEvent::Resize || event->type() == QEvent::Show)) {
        ApplyOuterSizeOnce();
    }
    return handled;
}
