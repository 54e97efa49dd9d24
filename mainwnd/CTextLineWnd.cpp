#include "CTextLineWnd.h"

#include "CDC.h"
#include "CVarnoletDoc.h"
#include "CVarnoletView.h"

#include <QPainter>

#include <utility>

namespace {
constexpr COLORREF kWhite = RGB(255, 255, 255);
} // namespace

CTextLineWnd::CTextLineWnd(CVarnoletDoc& doc, CVarnoletView& view)
    : QWidget(&view), m_doc(doc), m_view(view) {
    setObjectName(QStringLiteral("countLine"));
    InstallAccessibleTextFactory();
    // Every paint fills the whole box itself, so nothing of the view beneath is repainted with it:
    // the per-second tick costs the box and nothing more.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setGeometry(0, 0, 1, 1);
    show();
}

CTextLineWnd::~CTextLineWnd() = default;

void CTextLineWnd::SetText(const QString& text) {
    m_strText = text;
    update();
}

void CTextLineWnd::SetLineFont(std::unique_ptr<QFont> font) {
    m_pFont = std::move(font);
    m_bMeasureValid = false;
    update();
}

void CTextLineWnd::paintEvent(QPaintEvent* /*event*/) {
    QPainter painter(this);
    CDC dc(painter);
    // The erase: the window class's white brush over the whole box.
    dc.FillSolidRect(0, 0, width(), height(), kWhite);
    const QFont previous = dc.SelectFont(m_pFont.get());
    dc.SetBkModeTransparent(true);
    dc.SetTextColor(m_doc.GetDisplayTextColor());
    if (!m_bMeasureValid || m_strMeasured != m_strText) {
        m_measured = dc.GetTextExtent(m_strText);
        m_strMeasured = m_strText;
        m_bMeasureValid = true;
    }
    const int w = m_measured.width();
    const int h = m_measured.height();
    if (m_cx >= w && m_cy >= h) {
        dc.TextOut(m_cx / 2 - w / 2, m_cy / 2 - h / 2, m_strText);
        ++m_nTextPaints;
    } else {
        // Both sizes at once, even one that was larger: the box becomes exactly one line high.
        // The view's move repaints the box, and that paint draws the text.
        m_cx = static_cast<std::int16_t>(w);
        m_cy = static_cast<std::int16_t>(h);
        m_view.CenterCountLine();
    }
    dc.SelectFont(previous);
}
