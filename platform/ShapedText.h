#pragma once

#include <QGlyphRun>
#include <QList>
#include <QString>

class QFont;
class QPainter;
class QPaintDevice;

// A text shaped once in a paint font (CDC::PaintFont) on a paint device, then measured and
// drawn from that one shaping. Drawn with its start at (x, baseline) it hits the very pixels
// that QPainter::drawText hits there for the same text, which is how CDC::TextOut draws.
class ShapedText {
public:
    ShapedText() = default;
    ShapedText(const QString& text, const QFont& font, const QPaintDevice* device);

    const QString& Text() const { return m_text; }
    // The advance: where text that follows it starts, exact to the 1/64 pixel of glyph places.
    qreal Advance() const { return m_advance; }
    // How far left of its start and right of its advance the text may leave ink (0 or more):
    // italics and wide glyphs reach past their advance box.
    qreal OverhangLeft() const { return m_overhangLeft; }
    qreal OverhangRight() const { return m_overhangRight; }

    // Draws with the painter's pen.
    void Draw(QPainter& painter, qreal x, int baseline) const;

    // Whether this text followed by `next` is `joined` glyph for glyph, at the same places: then
    // the two may be shaped and drawn apart.
    bool JoinsAs(const ShapedText& next, const ShapedText& joined) const;

private:
    QString m_text;
    QList<QGlyphRun> m_runs; // glyph places relative to the start, on the baseline
    qreal m_advance = 0;
    qreal m_overhangLeft = 0;
    qreal m_overhangRight = 0;
};
