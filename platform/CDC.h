#pragma once

#include "COLORREF.h"

#include <QFont>
#include <QPoint>
#include <QRegion>
#include <QSize>
#include <QString>

#include <initializer_list>
#include <optional>

class QPainter;
class QImage;
class ShapedLine;

// A device context in the classic manner over a QPainter, without antialiasing:
// - Rectangle(l, t, r, b) draws its outline with the pen on columns l and r - 1 and rows t and
//   b - 1, and fills the inside with the brush;
// - LineTo and Polyline stop one pixel before their end point;
// - text is placed by its top-left corner and measured by width and height.
// Every coordinate is in device pixels; integer layout arithmetic is the caller's.
class CDC {
public:
    explicit CDC(QPainter& painter);
    CDC(const CDC&) = delete;
    CDC& operator=(const CDC&) = delete;

    void SelectPen(COLORREF color); // solid, width 1
    void SelectNullPen();
    void SelectBrush(COLORREF color); // solid
    void SelectNullBrush();
    // Selects a font (null: the context's default font) and returns the one it replaced.
    QFont SelectFont(const QFont* font);
    void SelectFont(const QFont& font);
    QFont GetFont() const;
    void SetTextColor(COLORREF color);
    void SetBkModeTransparent(bool transparent); // opaque: text cells filled with the bk colour
    void SetBkColor(COLORREF color);

    void Rectangle(int left, int top, int right, int bottom);
    void MoveTo(int x, int y);
    void LineTo(int x, int y);
    // A connected outline through the points; the last point itself is not drawn.
    void Polyline(std::initializer_list<QPoint> points);
    void FillSolidRect(int left, int top, int width, int height, COLORREF color);

    QSize GetTextExtent(const QString& text) const;
    void TextOut(int x, int y, const QString& text);
    // A line shaped beforehand in its own font, drawn as TextOut draws its text; only what may
    // show in `area` is drawn.
    void TextOut(int x, int y, const ShapedLine& line, const QRect& area);

    // A block copy of w x h pixels from src at (sx, sy) to (x, y), replacing what is there.
    void BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy);
    // The same copy where it shows in `visible` (a paint event's region), one rectangle of it at
    // a time: through a region with holes, such as a child window over the picture, Qt copies
    // line by line and spreads the lines over a pool of threads it starts for that; through one
    // rectangle it copies in one go.
    void BitBlt(int x, int y, int w, int h, const QImage& src, int sx, int sy, const QRegion& visible);

    // The font a context starts with: the desktop's default UI font.
    static QFont DefaultFont();
    // The font that text is measured and drawn in: the font without antialiasing. An owner that
    // draws often keeps it, so that the font's engine is looked up once, not at every paint.
    static QFont PaintFont(const QFont& font);

private:
    // The selected font made the paint font, once per selection.
    const QFont& TextFont() const;
    void SelectTextPen();

    // A context is made for every paint, often to draw one thing: it holds plain colours, and
    // fonts only once they are asked for.
    QPainter& m_painter;
    std::optional<COLORREF> m_pen = RGB(0, 0, 0);         // none: the null pen
    std::optional<COLORREF> m_brush = RGB(255, 255, 255); // none: the null brush
    std::optional<QFont> m_font;                          // none: the default font
    mutable std::optional<QFont> m_textFont;              // none: not made since the selection
    COLORREF m_textColor = 0;
    COLORREF m_bkColor = 0xFFFFFF;
    bool m_transparent = false;
    QPoint m_current;
};
