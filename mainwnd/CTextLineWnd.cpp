#include "CTextLineWnd.h"

#include "CDC.h"
#include "CVarnoletDoc.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <utility>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace

CTextLineWnd::CTextLineWnd(CVarnoletDoc& doc, QWidget& parent) : QWidget(&parent), m_doc(doc) {
    setObjectName(QStringLiteral("countLine"));
    InstallAccessibleTextFactory();
    // Every paint fills the whole box itself, so nothing of the view beneath is repainted with it:
    // the per-second tick costs the box and nothing more.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(0, 0, 1, 1);
    show();
}

CTextLineWnd::~CTextLineWnd() = default;

void CTextLineWnd::SetText(QStringView text) {
    EnsureShaped();
    const std::optional<QPoint> before = TextPlace();
    const ShapedLine::Span changed = m_line.SetText(text);
    const std::optional<QPoint> after = TextPlace();
    if (!after.has_value()) {
        GrowToText();
        return;
    }
    if (before.has_value() && before == after && size() == QSize(m_cx, m_cy)) {
        // The text stands where it stood: only the columns where it changed are repainted.
        if (changed.IsEmpty()) {
            return; // the same pixels again
        }
        const int left = std::max(0, after->x() + changed.left);
        const int right = changed.right == ShapedLine::Span::kToTheEnd ? width() : after->x() + changed.right;
        // Painted and sent now, from the beat that set the text: a posted update would wake the
        // event loop a second time each second only to do the same.
        repaint(QRect(left, 0, right - left, height()));
        return;
    }
    update();
}

void CTextLineWnd::SetLineFont(std::unique_ptr<QFont> font) {
    m_pFont = std::move(font);
    m_bShaped = false;
    update();
}

void CTextLineWnd::EnsureShaped() {
    if (!m_bShaped || logicalDpiY() != m_nDpi) {
        ShapeForScreen();
    }
}

void CTextLineWnd::ShapeForScreen() {
    m_bShaped = true;
    m_nDpi = logicalDpiY();
    m_line.SetFont(CDC::PaintFont(m_pFont != nullptr ? *m_pFont : CDC::DefaultFont()), this);
}

bool CTextLineWnd::FitText() {
    EnsureShaped();
    if (TextPlace().has_value()) {
        return false;
    }
    GrowToText();
    return true;
}

void CTextLineWnd::GrowToText() {
    // Both sizes at once, even one that was larger: the box becomes exactly one line high.
    const QSize extent = m_line.Extent();
    m_cx = static_cast<std::int16_t>(extent.width());
    m_cy = static_cast<std::int16_t>(extent.height());
    emit placeNeeded();
}

std::optional<QPoint> CTextLineWnd::TextPlace() const {
    const QSize extent = m_line.Extent();
    if (m_cx < extent.width() || m_cy < extent.height()) {
        return std::nullopt;
    }
    return QPoint(m_cx / 2 - extent.width() / 2, m_cy / 2 - extent.height() / 2);
}

void CTextLineWnd::paintEvent(QPaintEvent* event) {
    EnsureShaped();
    QPainter painter(this);
    CDC dc(painter);
    // The erase: the window class's white brush over the whole box (the painter keeps to the
    // part that is repainted).
    dc.FillSolidRect(0, 0, width(), height(), kWhite);
    dc.SetBkModeTransparent(true);
    dc.SetTextColor(m_doc.GetDisplayTextColor());
    if (const std::optional<QPoint> place = TextPlace()) {
        dc.TextOut(place->x(), place->y(), m_line, event->rect());
        ++m_nTextPaints;
    } else {
        // Shaped anew for another screen, the text outgrew the box: it is fitted from the event
        // loop, not from inside this paint.
        QMetaObject::invokeMethod(
            this, [this] { FitText(); }, Qt::QueuedConnection);
    }
}
