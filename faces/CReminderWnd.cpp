#include "CReminderWnd.h"

#include "CDC.h"
#include "CProfile.h"
#include "DialogColors.h"
#include "Text.h"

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
    m_profile.WriteProfileInt(kSection, kWidth, m_nSavedWidth);
    m_profile.WriteProfileInt(kSection, kHeight, m_nSavedHeight);
}

void CReminderWnd::CreatePopup() {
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

    QRect screen(0, 0, 640, 480);
    if (const QScreen* primary = QGuiApplication::primaryScreen()) {
        screen = primary->geometry();
    }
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
}

void CReminderWnd::ShowReminder(const CEvent& reminder) {
    m_shown = reminder.Clone();
    if (isVisible()) {
        update();
    } else {
        ShowFirst();
    }
    // A screen reader says the message as soon as it is shown.
    AnnounceAlert(this);
}

void CReminderWnd::HideReminder() {
    m_shown.reset();
    hide();
}

void CReminderWnd::ShowFirst() {
    // Hidden while minimized, it would come back minimized and unseen.
    setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
    QApplication::alert(this);
    update();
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
}

QString CReminderWnd::AccessibleText() const {
    if (m_shown == nullptr)
        return {};
    QStringList lines;
    for (const std::string& line : m_shown->m_astrMessage)
        lines.append(ToQString(line));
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
