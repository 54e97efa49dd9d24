/*
 * Shapes a text once, as a single unwrapped line, and keeps that layout for measuring, drawing and
 * comparing, so that none of these shapes it again.
 */
#include "ShapedText.h"

#include <QFont>
#include <QGlyphRun>
#include <QList>
#include <QPainter>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace {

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
    // Without a valid line both stay 0.
    if (line.isValid()) {
        m_advance = line.horizontalAdvance();
        m_ascent = line.ascent();
    }
}

ShapedText::~ShapedText() = default;

void ShapedText::Draw(QPainter& painter, qreal x, int baseline) const {
    // The layout is placed by its top: baseline 20 with ascent 12 puts it at y 8.
    m_layout->draw(&painter, QPointF(x, baseline - m_ascent));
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
