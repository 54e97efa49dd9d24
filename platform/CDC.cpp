#include "CDC.h"

#include "ColorConversion.h"
#include "ShapedLine.h"

#include <QApplication>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>

#include <cstdlib>
#include <utility>

namespace {

// Pixels are set with fillRect of whole pixels: with antialiasing off and an integer
// transform that hits exactly the pixels asked for, which QPainter's own line and
// rectangle rasterisation does not promise.
void Plot(QPainter& painter, int x, int y, const QColor& color) {
    painter.fillRect(x, y, 1, 1, color);
}

// The pixels of the line from (x0, y0) towards (x1, y1), the end point itself left out.
void DrawLineExclusive(QPainter& painter, QPoint from, QPoint to, const QColor& color) {
    int x0 = from.x();
    int y0 = from.y();
    const int x1 = to.x();
    const int y1 = to.y();
    if (y0 == y1) {
        if (x0 < x1) {
            painter.fillRect(x0, y0, x1 - x0, 1, color);
        } else if (x0 > x1) {
            painter.fillRect(x1 + 1, y0, x0 - x1, 1, color);
        }
        return;
    }
    if (x0 == x1) {
        if (y0 < y1) {
            painter.fillRect(x0, y0, 1, y1 - y0, color);
        } else {
            painter.fillRect(x0, y1 + 1, 1, y0 - y1, color);
        }
        return;
    }
    // Bresenham over the whole octant range; stops on reaching the end point.
    const int dx = std::abs(x1 - x0);
    const int dy = -std::abs(y1 - y0);
    const int sx = x0 < x1 ? 1 : -1;
    const int sy = y0 < y1 ? 1 : -1;
    int err = dx + dy;
    while (x0 != x1 || y0 != y1) {
        Plot(painter, x0, y0, color);
        const int e2 = 2 * err;
        if (e2 >= dy) {
            err += dy;
            x0 += sx;
        }
        if (e2 <= dx) {
            err += dx;
            y0 += sy;
        }
    }
}

QFontMetrics MetricsOn(const QFont& font, const QPaintDevice* device) {
    return device != nullptr ? QFontMetrics(font, device) : QFontMetrics(font);
}

} // namespace

CDC::CDC(QPainter& painter) : m_painter(painter) {
    // Classic pixels: hard edges, monochrome glyphs.
    m_painter.setRenderHint(QPainter::Antialiasing, false);
    m_painter.setRenderHint(QPainter::TextAntialiasing, false);
    m_painter.setBackgroundMode(Qt::TransparentMode);
}

void CDC::SelectPen(COLORREF color) {
    m_pen = color;
}

void CDC::SelectNullPen() {
    m_pen.reset();
}

void CDC::SelectBrush(COLORREF color) {
    m_brush = color;
}

void CDC::SelectNullBrush() {
    m_brush.reset();
}

QFont CDC::GetFont() const {
    return m_font.has_value() ? *m_font : DefaultFont();
}

QFont CDC::SelectFont(const QFont* font) {
    QFont previous = GetFont();
    if (font != nullptr) {
        m_font = *font;
    } else {
        m_font.reset();
    }
    m_textFont.reset();
    return previous;
}

void CDC::SelectFont(const QFont& font) {
    m_font = font;
    m_textFont.reset();
}

const QFont& CDC::TextFont() const {
    if (!m_textFont.has_value()) {
        m_textFont = PaintFont(GetFont());
    }
    return *m_textFont;
}

void CDC::SetTextColor(COLORREF color) {
    m_textColor = color;
}

void CDC::SetBkModeTransparent(bool transparent) {
    m_transparent = transparent;
}

void CDC::SetBkColor(COLORREF color) {
    m_bkColor = color;
}

// With a pen: outline on columns left and right - 1, rows top and bottom - 1, the brush
// inside. With the null pen the classic device context fills one pixel less on the right
// and at the bottom (left..right - 2, top..bottom - 2); that is kept, since faces are laid
// out against it. Corners given the wrong way round are swapped, as the classic call does.
void CDC::Rectangle(int left, int top, int right, int bottom) {
    if (left > right) {
        std::swap(left, right);
    }
    if (top > bottom) {
        std::swap(top, bottom);
    }
    if (!m_pen.has_value()) {
        if (m_brush.has_value() && right - left > 1 && bottom - top > 1) {
            m_painter.fillRect(left, top, right - left - 1, bottom - top - 1, ToQColor(*m_brush));
        }
        return;
    }
    if (right - left < 1 || bottom - top < 1) {
        return;
    }
    if (m_brush.has_value() && right - left > 2 && bottom - top > 2) {
        m_painter.fillRect(left + 1, top + 1, right - left - 2, bottom - top - 2, ToQColor(*m_brush));
    }
    const QColor pen = ToQColor(*m_pen);
    m_painter.fillRect(left, top, right - left, 1, pen);
    m_painter.fillRect(left, bottom - 1, right - left, 1, pen);
    m_painter.fillRect(left, top, 1, bottom - top, pen);
    m_painter.fillRect(right - 1, top, 1, bottom - top, pen);
}

void CDC::MoveTo(int x, int y) {
    m_current = QPoint(x, y);
}

void CDC::LineTo(int x, int y) {
    const QPoint to(x, y);
    if (m_pen.has_value()) {
        DrawLineExclusive(m_painter, m_current, to, ToQColor(*m_pen));
    }
    m_current = to;
}

// Like the classic call, Polyline neither uses nor moves the current position.
void CDC::Polyline(std::initializer_list<QPoint> points) {
    if (!m_pen.has_value() || points.size() < 2) {
        return;
    }
    const QColor pen = ToQColor(*m_pen);
    const QPoint* previous = points.begin();
    for (const QPoint* p = previous + 1; p != points.end(); ++p) {
        DrawLineExclusive(m_painter, *previous, *p, pen);
        previous = p;
    }
}

void CDC::FillSolidRect(int left, int top, int width, int height, COLORREF color) {
    m_painter.fillRect(left, top, width, height, ToQColor(color));
}

// Width is the text's horizontal advance, height the font's line height (ascent + descent),
// the classic cell of one line.
QSize CDC::GetTextExtent(const QString& text) const {
    const QFontMetrics metrics = MetricsOn(TextFont(), m_painter.device());
    return {metrics.horizontalAdvance(text), metrics.height()};
}

void CDC::TextOut(int x, int y, const QString& text) {
    const QFont& font = TextFont();
    const QFontMetrics metrics = MetricsOn(font, m_painter.device());
    if (!m_transparent) {
        m_painter.fillRect(x, y, metrics.horizontalAdvance(text), metrics.height(), ToQColor(m_bkColor));
    }
    m_painter.setFont(font);
    SelectTextPen();
    m_painter.drawText(QPoint(x, y + metrics.ascent()), text);
}

void CDC::TextOut(int x, int y, const ShapedLine& line, const QRect& area) {
    const QSize extent = line.Extent();
    if (!m_transparent) {
        m_painter.fillRect(x, y, extent.width(), extent.height(), ToQColor(m_bkColor));
    }
    SelectTextPen();
    line.Draw(m_painter, QPoint(x, y), area);
}

// The painter's pen made solid, width 1, in the text colour. A pen that is so already (the
// window's own black pen under black text) is kept: a pen set anew is built anew, at every paint.
void CDC::SelectTextPen() {
    const QColor color = ToQColor(m_textColor);
    const QPen& pen = m_painter.pen();
    if (pen.style() != Qt::SolidLine || pen.widthF() != 1 || pen.brush().style() != Qt::SolidPattern ||
        pen.color() != color) {
        m_painter.setPen(color);
    }
}

void CDC::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy) {
    const QPainter::CompositionMode previous = m_painter.compositionMode();
    m_painter.setCompositionMode(QPainter::CompositionMode_Source);
    m_painter.drawImage(QPoint(x, y), src, QRect(sx, sy, w, h));
    m_painter.setCompositionMode(previous);
}

void CDC::BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, const QRegion& visible) {
    if (m_painter.hasClipping()) {
        BitBlt(x, y, w, h, src, sx, sy); // a clip of the caller's own is kept as it is
        return;
    }
    for (const QRect& piece : visible& QRect(x, y, w, h)) {
        m_painter.setClipRect(piece);
        BitBlt(x, y, w, h, src, sx, sy);
    }
    m_painter.setClipping(false);
}

QFont CDC::DefaultFont() {
    return QApplication::font();
}

// Glyphs are drawn and measured without antialiasing: the painter's text hint alone does not
// reach the raster engine's glyph cache, the font's strategy does. A font that has it already
// is handed back as it is, sharing its looked-up engine.
QFont CDC::PaintFont(const QFont& font) {
    if ((font.styleStrategy() & QFont::NoAntialias) != 0) {
        return font;
    }
    QFont paint = font;
    paint.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::NoAntialias));
    return paint;
}
