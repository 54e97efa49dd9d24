#pragma once

#include <QString>

#include <memory>

class QFont;
class QPainter;
class QPaintDevice;
class QTextLayout;

// A text shaped once in a paint font (CDC::PaintFont) on a paint device, then measured and
// drawn from that one shaping. Drawn with its start at (x, baseline) it hits the very pixels
// that QPainter::drawText hits there for the same text, which is how CDC::TextOut draws.
class ShapedText {
public:
    ShapedText(const QString& text, const QFont& font, const QPaintDevice* device);
    ~ShapedText();
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;

    const QString& Text() const { return m_text; }
    // The advance: where text that follows it starts, exact to the 1/64 pixel of glyph places.
    qreal Advance() const { return m_advance; }

    // Draws with the painter's pen.
    void Draw(QPainter& painter, qreal x, int baseline) const;

    // Whether this text followed by `next` is `joined` glyph for glyph, at the same places: then
    // the two may be shaped and drawn apart.
    bool JoinsAs(const ShapedText& next, const ShapedText& joined) const;

private:
    QString m_text;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_advance = 0;
    qreal m_ascent = 0; // the layout's line ascent: glyphs stand that far below its top
};
