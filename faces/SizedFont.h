#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QHash>
#include <QRawFont>
#include <QRect>
#include <QString>

#include <map>
#include <utility>

// One font at any pixel size from the one font engine it was made from: each size is the
// font's raw font scaled to it, where a QFont of each size would look up and load an engine of
// its own (most of a start-up's work when the small faces were drawn that way). A text set here
// and drawn as a glyph run hits the pixels that QPainter::drawText hits in the font at that
// size; the glyphs are the font's own for each character, which is what shaping gives digits,
// blanks and colons.
class SizedFont {
public:
    // paintFont: the font as faces draw it (CDC::PaintFont).
    explicit SizedFont(const QFont& paintFont);

    // The text at `pixels`, its glyphs placed from its start on the baseline at (0, 0).
    const QGlyphRun& Set(const QString& text, int pixels);
    // The text's ink there, as QFontMetrics::tightBoundingRect gives it.
    QRect Ink(const QString& text, int pixels);
    // The rows that the ink of the ten digits takes at `pixels`, as the top and height of
    // Ink("0123456789"), without setting them: only their shapes are looked at.
    QRect DigitRows(int pixels);

private:
    struct Setting {
        QGlyphRun run;
        QRect ink;
    };
    const QRawFont& At(int pixels);
    // Each measure hints the glyphs afresh: what was set is kept.
    const Setting& Kept(const QString& text, int pixels);

    QRawFont m_font;
    std::map<int, QRawFont> m_sizes; // each keeps the glyphs it has drawn
    QHash<std::pair<int, QString>, Setting> m_set;
    std::map<int, QRect> m_digitRows;
};
