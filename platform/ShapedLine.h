#pragma once

#include <QFont>
#include <QHashFunctions>
#include <QRect>
#include <QSet>
#include <QSize>
#include <QString>
#include <QStringView>

#include <climits>
#include <functional>
#include <memory>
#include <unordered_map>
#include <vector>

class QPainter;
class QPaintDevice;
class ShapedText;

// One line of text kept shaped in pieces, each piece ending after a blank or a colon ("1 ",
// "Year, ", "11 ", "Months, ", ..., "& ", "12 ", "Secs"; a clock's "12:", "30"). A new text
// reshapes only pieces it has not met lately (a count's seconds come round every minute, a
// clock's minutes every hour), and what changed on the screen is only where the changed pieces
// stand and their ink reaches ("12 " becoming "13 " leaves the ink of "& " and "Secs" alone).
// Measured and drawn, the line is pixel for pixel CDC::GetTextExtent and CDC::TextOut of the
// whole text: pieces are drawn apart only where shaping them together gives the same glyphs at
// the same places, which is checked once for each pair of characters meeting across a cut
// (kerning works on such pairs); a font that kerns or joins across a cut is shaped whole.
class ShapedLine {
public:
    // The columns, relative to the line's start, [left, right) whose pixels may differ between
    // two texts drawn at the same place; right is kToTheEnd when everything after left may.
    struct Span {
        static constexpr int kToTheEnd = INT_MAX;
        int left = 0;
        int right = 0;
        bool IsEmpty() const { return left >= right; }
    };

    ShapedLine();
    ~ShapedLine();
    ShapedLine(const ShapedLine&) = delete;
    ShapedLine& operator=(const ShapedLine&) = delete;

    // The paint font (CDC::PaintFont) and the device it is measured and drawn on; the text is
    // shaped anew.
    void SetFont(const QFont& paintFont, const QPaintDevice* device);
    const QFont& Font() const { return m_font; }

    // Takes a new text. Returns where the pixels may differ when the new text is drawn where
    // the old one was (left is negative where ink reaches left of the start); empty when none.
    // A text no longer than the last, of pieces met lately, takes no new memory.
    Span SetText(QStringView text);
    const QString& Text() const { return m_text; }

    // Width and height as CDC::GetTextExtent gives them for the whole text.
    QSize Extent() const;
    // Draws the line's text with its top-left corner at topLeft, with the painter's pen; only
    // pieces that may leave ink in `area` are drawn (the painter clips to what it repaints).
    void Draw(QPainter& painter, QPoint topLeft, const QRect& area) const;

private:
    using Piece = std::shared_ptr<const ShapedText>;
    // Pieces are looked up by the text's own characters, without a string made for the key.
    struct PieceHash {
        using is_transparent = void;
        std::size_t operator()(QStringView text) const { return qHash(text); }
    };

    // Where the piece that starts at `start` ends: after the next blank or colon that is not
    // followed by a blank, else at the text's end.
    static qsizetype PieceEnd(QStringView text, qsizetype start);
    Piece Shaped(QStringView piece);
    // Whether pieces a and b shape alike apart and together.
    bool JoinsWell(const Piece& a, const Piece& b);
    // The new text's pieces into m_next: those before the first changed character kept, the
    // rest cut and looked up.
    void CutChanged(QStringView text);
    // The text kept in m_text, in the memory it had.
    void KeepText(QStringView text);
    // Where the pixels of m_next may differ from those of the current pieces.
    Span Changed() const;

    QFont m_font;
    const QPaintDevice* m_device = nullptr;
    int m_nAscent = 0;
    int m_nHeight = 0;
    QString m_text;
    std::vector<Piece> m_pieces;
    std::vector<qreal> m_offsets; // each piece's start
    qreal m_advance = 0;
    // The next text's pieces and starts while they are compared with the current ones; empty
    // between texts, its memory kept for the next.
    std::vector<Piece> m_next;
    std::vector<qreal> m_nextOffsets;
    std::unordered_map<QString, Piece, PieceHash, std::equal_to<>> m_shaped; // pieces met lately
    QSet<quint32> m_goodJoins; // character pairs across a blank that shape alike apart
    bool m_bWholeOnly = false; // the font shapes across blanks
};
