#pragma once

#include <QImage>
#include <QPoint>
#include <QRect>
#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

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

    // The columns, relative to the text's start, [left, right) that its glyphs' ink may reach,
    // with a pixel or two of room for hinting; empty (left >= right) for a text without ink,
    // such as blanks. Found from the glyphs' outlines when first asked.
    struct InkReach {
        qreal left = 0;
        qreal right = 0;
        bool IsEmpty() const { return left >= right; }
    };
    InkReach Ink() const;

    // Draws with the painter's pen. On an image painted by the raster engine the glyphs are
    // drawn once into a stamp (a text in a monochrome paint font has only ink and no ink, so
    // the stamp carries exactly the pixels the glyphs hit) and the stamp is copied after that:
    // a count line's piece is drawn again every minute at the same place.
    void Draw(QPainter& painter, qreal x, int baseline) const;
    // The same, where the caller already asked CanStamp of this painter and the text's font;
    // a stamp whose ink stays outside `area` is not copied at all.
    void Draw(QPainter& painter, qreal x, int baseline, bool stamped, const QRect& area) const;
    // Whether copying a stamp gives the very pixels drawing the glyphs gives.
    static bool CanStamp(const QPainter& painter, const QFont& font);

    // Whether this text followed by `next` is `joined` glyph for glyph, at the same places: then
    // the two may be shaped and drawn apart.
    bool JoinsAs(const ShapedText& next, const ShapedText& joined) const;

private:
    // The text's ink in one colour at one fraction of a pixel, and where the stamp's top-left
    // corner stands against (the whole pixel of x, the baseline).
    struct Stamp {
        QImage ink;
        QPoint origin;
        int fraction64 = -1;
        QRgb color = 0;
        bool made = false; // only once the text is drawn a second time at its fraction
    };
    void DrawLaidOut(QPainter& painter, qreal x, int baseline) const;
    void MakeStamp(const QPainter& target) const;

    QString m_text;
    mutable Stamp m_stamp;
    mutable std::optional<InkReach> m_ink;
    std::unique_ptr<QTextLayout> m_layout;
    qreal m_advance = 0;
    qreal m_ascent = 0; // the layout's line ascent: glyphs stand that far below its top
    qreal m_height = 0; // the layout's line height
};
