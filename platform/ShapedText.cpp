#include "ShapedText.h"

#include <QFont>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>
#include <utility>

namespace {

// Glyph bitmaps may reach a pixel or two past the outlines' boxes once hinted and placed.
constexpr qreal kInkSlack = 2;

struct Glyph {
    QRawFont font;
    quint32 index;
    QPointF position;
};

QList<Glyph> GlyphsOf(const QList<QGlyphRun>& runs, qreal dx) {
    QList<Glyph> glyphs;
    for (const QGlyphRun& run : runs) {
        const QList<quint32> indexes = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (qsizetype i = 0; i < indexes.size() && i < positions.size(); ++i) {
            glyphs.append({run.rawFont(), indexes[i], positions[i] + QPointF(dx, 0)});
        }
    }
    return glyphs;
}

} // namespace

ShapedText::ShapedText(const QString& text, const QFont& font, const QPaintDevice* device) : m_text(text) {
    QTextLayout layout(text, font, device);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    option.setFlags(QTextOption::IncludeTrailingSpaces); // a piece's trailing blank counts
    layout.setTextOption(option);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    if (!line.isValid()) {
        return;
    }
    m_advance = line.horizontalAdvance();
    // The layout puts glyphs below the line's top; drawn text stands on a baseline given.
    const qreal ascent = line.ascent();
    QRectF ink;
    for (QGlyphRun run : line.glyphRuns()) {
        QList<QPointF> positions = run.positions();
        for (QPointF& p : positions) {
            p.ry() -= ascent;
        }
        run.setPositions(positions);
        ink = ink.united(run.boundingRect());
        m_runs.append(std::move(run));
    }
    if (!ink.isNull()) {
        m_overhangLeft = std::max<qreal>(0, -ink.left()) + kInkSlack;
        m_overhangRight = std::max<qreal>(0, ink.right() - m_advance) + kInkSlack;
    }
}

void ShapedText::Draw(QPainter& painter, qreal x, int baseline) const {
    for (const QGlyphRun& run : m_runs) {
        painter.drawGlyphRun(QPointF(x, baseline), run);
    }
}

bool ShapedText::JoinsAs(const ShapedText& next, const ShapedText& joined) const {
    if (m_advance + next.m_advance != joined.m_advance) {
        return false;
    }
    QList<Glyph> apart = GlyphsOf(m_runs, 0);
    apart.append(GlyphsOf(next.m_runs, m_advance));
    const QList<Glyph> whole = GlyphsOf(joined.m_runs, 0);
    return std::equal(apart.begin(), apart.end(), whole.begin(), whole.end(),
                      [](const Glyph& a, const Glyph& b) {
                          return a.index == b.index && a.position == b.position && a.font == b.font;
                      });
}
