#include "ShapedText.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <QPaintEngine>
#include <QTransform>

#include <algorithm>
#include <cmath>

namespace {

// Glyph bitmaps may reach a pixel or two past the outlines once hinted and placed.
constexpr qreal kInkSlack = 2;

struct Glyph {
    QRawFont font;
    quint32 index;
    QPointF position;
};

// Glyph places count from the layout's own start; dx moves them to where the text stands in a
// longer one.
QList<Glyph> GlyphsOf(const QTextLayout& layout, qreal dx) {
    QList<Glyph> glyphs;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            glyphs.append({run.rawFont(), indexes[i], positions[i] + QPointF(dx, 0)});
        }
    }
    return glyphs;
}

} // namespace

ShapedText::ShapedText(const QString& text, const QFont& font, const QPaintDevice* device)
    : m_text(text), m_layout(std::make_unique<QTextLayout>(text, font, device)) {
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces); // a piece's trailing blank counts
    m_layout->setTextOption(option);
    m_layout->setCacheEnabled(true); // the shaped glyphs stay for drawing
    m_layout->beginLayout();
    const QTextLine line = m_layout->createLine();
    m_layout->endLayout();
    if (line.isValid()) {
        m_advance = line.horizontalAdvance();
        m_ascent = line.ascent();
        m_height = line.height();
    }
}

ShapedText::~ShapedText() = default;

ShapedText::InkReach ShapedText::Ink() const {
    if (m_ink.has_value()) {
        return *m_ink;
    }
    InkReach reach;
    bool inked = false;
    for (const QGlyphRun& run : m_layout->glyphRuns()) {
        const QRawFont font = run.rawFont();
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            const QRectF outline = font.boundingRect(indexes[i]);
            if (outline.isNull()) {
                continue; // a blank
            }
            const qreal left = positions[i].x() + outline.left() - kInkSlack;
            const qreal right = positions[i].x() + outline.right() + kInkSlack;
            reach.left = inked ? std::min(reach.left, left) : left;
            reach.right = inked ? std::max(reach.right, right) : right;
            inked = true;
        }
    }
    m_ink = reach;
    return reach;
}

void ShapedText::Draw(QPainter& painter, qreal x, int baseline) const {
    Draw(painter, x, baseline, CanStamp(painter, m_layout->font()), QRect());
}

void ShapedText::Draw(QPainter& painter, qreal x, int baseline, bool stamped, const QRect& area) const {
    if (m_text.isEmpty()) {
        return;
    }
    if (!stamped) {
        DrawLaidOut(painter, x, baseline);
        return;
    }
    // Glyph places are kept in 1/64 pixel, so the whole pixel and the fraction of x part
    // exactly: the stamp drawn at the fraction and copied to the whole pixel is the text drawn
    // at x.
    const qreal whole = std::floor(x);
    const int fraction64 = static_cast<int>(std::lround((x - whole) * 64));
    if (fraction64 == 64) {
        DrawLaidOut(painter, x, baseline);
        return;
    }
    const QRgb color = painter.pen().color().rgba();
    if (m_stamp.fraction64 != fraction64 || m_stamp.color != color) {
        // Drawn here for the first time: from the glyphs. A stamp pays only for a text that
        // comes back to the same place, as a count's seconds do every minute.
        m_stamp = Stamp{QImage(), QPoint(), fraction64, color, false};
        DrawLaidOut(painter, x, baseline);
        return;
    }
    if (!m_stamp.made) {
        MakeStamp(painter);
    }
    const QRect ink(QPoint(static_cast<int>(whole), baseline) + m_stamp.origin, m_stamp.ink.size());
    if (!m_stamp.ink.isNull() && (area.isNull() || ink.intersects(area))) {
        painter.drawImage(ink.topLeft(), m_stamp.ink);
    }
}

void ShapedText::DrawLaidOut(QPainter& painter, qreal x, int baseline) const {
    m_layout->draw(&painter, QPointF(x, baseline - m_ascent));
}

// Only where copying the stamp gives the pixels drawing the glyphs gives: the raster engine,
// whole-pixel moves on the device, ink over what is there, one opaque colour, glyphs without
// antialiasing.
bool ShapedText::CanStamp(const QPainter& painter, const QFont& font) {
    const QPaintEngine* engine = painter.paintEngine();
    if (engine == nullptr || engine->type() != QPaintEngine::Raster ||
        (font.styleStrategy() & QFont::NoAntialias) == 0 ||
        painter.compositionMode() != QPainter::CompositionMode_SourceOver || painter.opacity() != 1.0) {
        return false;
    }
    const QTransform transform = painter.deviceTransform();
    const QPen& pen = painter.pen();
    return transform.type() <= QTransform::TxTranslate && transform.dx() == std::floor(transform.dx()) &&
           transform.dy() == std::floor(transform.dy()) && pen.style() == Qt::SolidLine &&
           pen.brush().style() == Qt::SolidPattern && pen.color().alpha() == 255;
}

void ShapedText::MakeStamp(const QPainter& target) const {
    // A few pixels of room around the line box for ink past it (italics, accents); where the
    // ink reaches the canvas's edge, it is drawn again with more room.
    for (int margin = 4;; margin *= 4) {
        const int baseline = static_cast<int>(std::ceil(m_ascent)) + margin;
        QImage canvas(static_cast<int>(std::ceil(m_advance)) + 2 * margin + 1,
                      static_cast<int>(std::ceil(m_height)) + 2 * margin + 1,
                      QImage::Format_ARGB32_Premultiplied);
        canvas.fill(Qt::transparent);
        {
            QPainter painter(&canvas);
            painter.setRenderHints(target.renderHints());
            painter.setPen(target.pen());
            DrawLaidOut(painter, margin + m_stamp.fraction64 / 64.0, baseline);
        }
        const int width = canvas.width();
        const int height = canvas.height();
        int left = width;
        int right = -1;
        int top = height;
        int bottom = -1;
        for (int y = 0; y < height; ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(canvas.constScanLine(y));
            for (int x = 0; x < width; ++x) {
                if (qAlpha(row[x]) != 0) {
                    left = std::min(left, x);
                    right = std::max(right, x);
                    top = std::min(top, y);
                    bottom = y;
                }
            }
        }
        const bool touchesEdge =
            right >= 0 && (left == 0 || top == 0 || right == width - 1 || bottom == height - 1);
        if (touchesEdge && margin < 1024) {
            continue;
        }
        const QRect ink = right < 0 ? QRect() : QRect(QPoint(left, top), QPoint(right, bottom));
        m_stamp.ink = ink.isEmpty() ? QImage() : canvas.copy(ink);
        m_stamp.origin = ink.topLeft() - QPoint(margin, baseline);
        m_stamp.made = true;
        return;
    }
}

bool ShapedText::JoinsAs(const ShapedText& next, const ShapedText& joined) const {
    // Kerning across the cut shows here before any glyph is listed: 10 + 8 against 17 is no join.
    if (m_advance + next.m_advance != joined.m_advance) {
        return false;
    }
    QList<Glyph> apart = GlyphsOf(*m_layout, 0);
    apart.append(GlyphsOf(*next.m_layout, m_advance));
    const QList<Glyph> whole = GlyphsOf(*joined.m_layout, 0);
    // Differing glyph counts, as from a ligature across the cut, also compare unequal; the font
    // counts because an index names a glyph only within its font.
    return std::equal(apart.begin(), apart.end(), whole.begin(), whole.end(),
                      [](const Glyph& a, const Glyph& b) {
                          return a.index == b.index && a.position == b.position && a.font == b.font;
                      });
}
