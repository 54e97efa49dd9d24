#include "ClockFace.h"

#include "CDC.h"
#include "Text.h"

#include <QPainter>

#include <algorithm>

namespace {

// Halvings truncate toward zero, and a text that does not fit starts at the edge.
int CentredStart(int container, int content) {
    return std::max(0, container / 2 - content / 2);
}

// Selects the look's font when it has one and gives back the one it replaced.
class FontSelection {
public:
    FontSelection(CDC& dc, const QFont* font) : m_dc(dc), m_replaced(font != nullptr) {
        if (m_replaced) {
            m_previous = m_dc.SelectFont(font);
        }
    }
    ~FontSelection() {
        if (m_replaced) {
            m_dc.SelectFont(m_previous);
        }
    }
    FontSelection(const FontSelection&) = delete;
    FontSelection& operator=(const FontSelection&) = delete;

private:
    CDC& m_dc;
    bool m_replaced;
    QFont m_previous;
};

// The inner ring and the background: a text-coloured outline two pixels in, filled with the
// background brush that the caller selected.
void PaintInnerArea(CDC& dc, const ClockLook& look, int w, int h) {
    dc.SelectPen(look.crText);
    dc.Rectangle(2, 2, w - 2, h - 2);
}

// The middle ring, in the border colour, one pixel in.
void PaintMiddleRing(CDC& dc, const ClockLook& look, int w, int h) {
    dc.SelectPen(look.crBorder);
    dc.Polyline({{1, 1}, {w - 2, 1}, {w - 2, h - 2}, {1, h - 2}, {1, 1}});
}

void PrepareText(CDC& dc, const ClockLook& look) {
    dc.SetBkModeTransparent(true);
    dc.SetTextColor(look.crText);
}

// The classic text-extent call measures in the selected font; a throwaway context does.
QSize MeasureText(const QFont* font, const QString& text) {
    QImage scratch(1, 1, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&scratch);
    CDC dc(painter);
    FontSelection selection(dc, font);
    return dc.GetTextExtent(text);
}

} // namespace

QString ClockTimeText(CTimeValue time) {
    std::string text = time.Format("%I:%M");
    if (text.size() > 39) {
        text.resize(39); // the face's text buffer holds 40 characters with its terminator
    }
    if (!text.empty() && text[0] == '0') {
        text[0] = ' ';
    }
    return ToQString(text);
}

QString ClockDateText(CTimeValue time) {
    return ToQString(time.Format("%b %d"));
}

FaceTexts ClockFaceTexts(CTimeValue time) {
    return {ClockTimeText(time), ClockDateText(time)};
}

bool SameLook(const ClockLook& a, const ClockLook& b) {
    const bool sameFont =
        a.pFont == b.pFont || (a.pFont != nullptr && b.pFont != nullptr && *a.pFont == *b.pFont);
    return a.crText == b.crText && a.crBack == b.crBack && a.crBorder == b.crBorder &&
           a.bBorder == b.bBorder && a.bDate == b.bDate && sameFont;
}

void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, CTimeValue time) {
    PaintIconFace(dc, look, w, h, ClockFaceTexts(time));
}

void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, const FaceTexts& texts) {
    dc.SelectBrush(look.crBack);
    if (look.bBorder) {
        PaintInnerArea(dc, look, w, h);
        // The outer ring as four separate lines, each short of its end: the corners stay open.
        dc.MoveTo(1, 0);
        dc.LineTo(w - 2, 0);
        dc.MoveTo(w - 1, 1);
        dc.LineTo(w - 1, h - 2);
        dc.MoveTo(w - 2, h - 1);
        dc.LineTo(1, h - 1);
        dc.MoveTo(0, h - 2);
        dc.LineTo(0, 1);
        PaintMiddleRing(dc, look, w, h);
    } else {
        dc.SelectPen(look.crBack);
        dc.Rectangle(0, 0, w - 1, h - 1);
    }
    PrepareText(dc, look);
    const FontSelection selection(dc, look.pFont);
    const QSize extent = dc.GetTextExtent(texts.time);
    dc.TextOut(CentredStart(w, extent.width()), CentredStart(h, extent.height()), texts.time);
}

QImage RenderIconFace(const ClockLook& look, int w, int h, CTimeValue time) {
    return RenderIconFace(look, w, h, ClockFaceTexts(time));
}

QImage RenderIconFace(const ClockLook& look, int w, int h, const FaceTexts& texts) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    CDC dc(painter);
    PaintIconFace(dc, look, w, h, texts);
    painter.end();
    return image;
}

void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, CTimeValue time) {
    PaintDeskFace(dc, look, cx, cy, ClockFaceTexts(time));
}

void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, const FaceTexts& texts) {
    dc.SelectBrush(look.crBack);
    if (look.bBorder) {
        PaintInnerArea(dc, look, cx, cy);
        // Closed outer ring, corners included.
        dc.Polyline({{0, 0}, {cx - 1, 0}, {cx - 1, cy - 1}, {0, cy - 1}, {0, 0}});
        PaintMiddleRing(dc, look, cx, cy);
    } else {
        dc.SelectPen(look.crBack);
        dc.Rectangle(0, 0, cx, cy);
    }
    PrepareText(dc, look);
    const FontSelection selection(dc, look.pFont);
    const QSize extent = dc.GetTextExtent(texts.time);
    int y = look.bBorder ? 3 : 1;
    dc.TextOut(CentredStart(cx, extent.width()), y, texts.time);
    if (look.bDate) {
        y += extent.height() + 1;
        dc.TextOut(CentredStart(cx, dc.GetTextExtent(texts.date).width()), y, texts.date);
    }
}

QSize DeskFaceSize(const ClockLook& look) {
    const QSize extent =
        MeasureText(look.pFont, look.bDate ? QStringLiteral("Sept. 00") : QStringLiteral("00:00"));
    int w = extent.width();
    int h = look.bDate ? 2 * extent.height() : extent.height();
    if (look.bBorder) {
        w += 6;
        h += 6;
    }
    return {w + 2, h + 2};
}
