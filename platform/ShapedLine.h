#pragma once

#include "ShapedText.h"

#include <QFont>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>

#include <climits>
#include <vector>

class QPainter;
class QPaintDevice;

// One line of text kept shaped in pieces, each piece ending after ", " or "& " ("1 Year, ",
// "11 Months, ", ..., "& ", "12 Secs"). A new text reshapes only the pieces that differ from the
// current ones, and what changed on the screen starts where the first changed piece starts.
// Measured and drawn, the line is pixel for pixel CDC::GetTextExtent and CDC::TextOut of the
// whole text: pieces are drawn apart only where shaping them together gives the same glyphs at
// the same places (a font that kerns or joins across such a blank is shaped whole).
class ShapedLine {
public:
    // No ink changes.
    static constexpr int kUnchanged = INT_MAX;

    // The paint font (CDC::PaintFont) and the device it is measured and drawn on; the text is
    // shaped anew.
    void SetFont(const QFont& paintFont, const QPaintDevice* device);
    const QFont& Font() const { return m_font; }

    // Takes a new text. Returns how far from the line's start the first pixel lies that may
    // differ when the new text is drawn where the old one was (negative where ink reaches left
    // of the start), or kUnchanged.
    int SetText(const QString& text);
    const QString& Text() const { return m_text; }

    // Width and height as CDC::GetTextExtent gives them for the whole text.
    QSize Extent() const;
    // Draws the line's text with its top-left corner at topLeft, with the painter's pen; only
    // pieces that may leave ink in `area` are drawn (the painter clips to what it repaints).
    void Draw(QPainter& painter, QPoint topLeft, const QRect& area) const;

private:
    // The text cut after each ", " and "& ".
    static std::vector<QString> Cut(const QString& text);
    // Whether the pieces at i - 1 and i shape alike apart and together; remembered per pair.
    bool JoinsWell(std::size_t i);
    void ShapeWhole();

    QFont m_font;
    const QPaintDevice* m_device = nullptr;
    int m_nAscent = 0;
    int m_nHeight = 0;
    QString m_text;
    std::vector<ShapedText> m_pieces;
    std::vector<qreal> m_offsets; // each piece's start
    qreal m_advance = 0;
    // Pairs of neighbouring pieces found to shape alike apart; and whether the font ever did not.
    QSet<QString> m_goodJoins;
    bool m_bWholeOnly = false;
};
