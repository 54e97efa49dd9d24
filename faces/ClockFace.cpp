#include "ClockFace.h"

#include "CDC.h"
#include "ColorConversion.h"
#include "ShapedLine.h"
#include "SizedFont.h"
#include "Text.h"

#include <QFontInfo>
#include <QPainter>
#include <QStringList>

#include <algorithm>
#include <utility>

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

// The outer ring as four separate lines, each short of its end, with the selected pen: the
// corners stay open.
void PaintOpenRing(CDC& dc, int w, int h) {
    dc.MoveTo(1, 0);
    dc.LineTo(w - 2, 0);
    dc.MoveTo(w - 1, 1);
    dc.LineTo(w - 1, h - 2);
    dc.MoveTo(w - 2, h - 1);
    dc.LineTo(1, h - 1);
    dc.MoveTo(0, h - 2);
    dc.LineTo(0, 1);
}

// The icon face's border (outer ring with open corners) or the fill that leaves the last column
// and row alone.
void PaintIconRings(CDC& dc, const ClockLook& look, int w, int h) {
    dc.SelectBrush(look.crBack);
    if (look.bBorder) {
        PaintInnerArea(dc, look, w, h);
        PaintOpenRing(dc, w, h);
        PaintMiddleRing(dc, look, w, h);
    } else {
        dc.SelectPen(look.crBack);
        dc.Rectangle(0, 0, w - 1, h - 1);
    }
}

// The desktop clock's closed outer ring or its full fill.
void PaintDeskRings(CDC& dc, const ClockLook& look, int cx, int cy) {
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

// A window icon's image before the face is painted on it: transparent ARGB.
QImage BlankIconFace(int w, int h) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    return image;
}

// Below this a face's digits are no longer told apart at all.
constexpr int kSmallestPixels = 4;
// The pixel size the small faces' first guess is made from.
constexpr int kGuessPixels = 16;

// The line to draw the time with on a w x h face, given the time in the look's font: that one
// while it fits, else the same font at the largest pixel size whose time fits, never below
// kSmallestPixels.
const ShapedLine& LineToFit(IconFaceCache& cache, const QFont* font, const ShapedLine& whole, int w, int h) {
    const QSize extent = whole.Extent();
    if (extent.width() <= w && extent.height() <= h) {
        return whole;
    }
    const auto at = [&](int pixelSize) -> ShapedLine& {
        ShapedLine& line = cache.Line(pixelSize);
        line.SetText(whole.Text());
        return line;
    };
    const int pixels = QFontInfo(font != nullptr ? *font : CDC::DefaultFont()).pixelSize();
    // A first guess in proportion, then down one pixel at a time: glyphs do not scale evenly.
    const double scale = std::min(static_cast<double>(w) / std::max(1, extent.width()),
                                  static_cast<double>(h) / std::max(1, extent.height()));
    int size = std::max(kSmallestPixels, std::min(pixels - 1, static_cast<int>(pixels * scale) + 1));
    for (; size > kSmallestPixels; --size) {
        ShapedLine& smaller = at(size);
        const QSize fitted = smaller.Extent();
        if (fitted.width() <= w && fitted.height() <= h) {
            return smaller;
        }
    }
    return at(kSmallestPixels);
}

// The icon face of PaintIconFace on a copy of its rings, its time drawn from a line already
// shaped in the face's font: the text goes over the rings, as PaintIconFace draws it.
QImage IconFaceOnRings(const QImage& rings, const ClockLook& look, const ShapedLine& time) {
    QImage image = rings; // the painter makes it a copy of its own
    QPainter painter(&image);
    CDC dc(painter);
    PrepareText(dc, look);
    const QSize extent = time.Extent();
    dc.TextOut(CentredStart(image.width(), extent.width()), CentredStart(image.height(), extent.height()),
               time, image.rect());
    painter.end();
    return image;
}

// The time set for a small area, as the tray clock and the small icon faces set it: its lines,
// the pixel size found for them and the height of their digits' ink at that size.
struct TimeLayout {
    QStringList lines;
    int pixels = 0;
    int digitHeight = 0;
};

// Every digit's ink rows, so that lines of different digits line up and a minute's change does
// not move the face.
QRect DigitInk(SizedFont& font, int pixels) {
    return font.DigitRows(pixels);
}

// The rows between the hours and the minutes.
int LineGap(int h) {
    return std::max(1, h / 12);
}

// The largest pixel size whose lines fit `room`: a first guess in proportion from one size, then
// a pixel at a time, as glyphs do not scale evenly (a larger size never takes less room). Each
// size measured costs its glyphs' hinting, so few are.
TimeLayout FitLines(QStringList lines, SizedFont& font, QSize room, int gap) {
    TimeLayout layout;
    layout.lines = std::move(lines);
    const int n = static_cast<int>(layout.lines.size());
    const auto widest = [&](int size) {
        int width = 0;
        for (const QString& line : layout.lines) {
            width = std::max(width, font.Ink(line, size).width());
        }
        return width;
    };
    const int rowsForDigits = room.height() - (n - 1) * gap;
    const auto fits = [&](int size) {
        return n * DigitInk(font, size).height() <= rowsForDigits && widest(size) <= room.width();
    };
    const int largest = std::max(kSmallestPixels, 2 * (room.height() + 2));
    // One size to guess from for every face and both ways of setting the time: measured once.
    const int probe = std::clamp(kGuessPixels, kSmallestPixels, largest);
    const double scale =
        std::min(static_cast<double>(room.width()) / std::max(1, widest(probe)),
                 static_cast<double>(rowsForDigits) / std::max(1, n * DigitInk(font, probe).height()));
    int size = std::clamp(static_cast<int>(probe * scale), kSmallestPixels, largest);
    if (fits(size)) {
        while (size < largest && fits(size + 1)) {
            ++size;
        }
    } else {
        while (size > kSmallestPixels && !fits(size)) {
            --size;
        }
    }
    layout.pixels = size;
    layout.digitHeight = DigitInk(font, size).height();
    return layout;
}

// The time on one line or the hours over the minutes, whichever gives the taller digits.
TimeLayout FitTime(const QString& time, SizedFont& font, QSize room, int gap) {
    const QString text = time.trimmed(); // " 9:05": the blank would only cost room
    TimeLayout oneLine = FitLines({text}, font, room, gap);
    TimeLayout twoLines =
        FitLines({text.section(QLatin1Char(':'), 0, 0), text.section(QLatin1Char(':'), 1)}, font, room, gap);
    return twoLines.digitHeight > oneLine.digitHeight ? std::move(twoLines) : std::move(oneLine);
}

// Draws the lines centred in `area`, each by its ink, on the digits' common baseline, with the
// painter's pen.
void DrawTime(QPainter& painter, const TimeLayout& layout, SizedFont& font, const QRect& area, int gap) {
    const QRect digits = DigitInk(font, layout.pixels);
    const int n = static_cast<int>(layout.lines.size());
    const int total = n * digits.height() + (n - 1) * gap;
    int top = area.top() + (area.height() - total) / 2;
    for (const QString& line : layout.lines) {
        const QRect ink = font.Ink(line, layout.pixels);
        const QPoint start(area.left() + (area.width() - ink.width()) / 2 - ink.left(), top - digits.top());
        painter.drawGlyphRun(start, font.Set(line, layout.pixels));
        top += digits.height() + gap;
    }
}

QFont TrayFont(const ClockLook& look) {
    QFont font = look.pFont != nullptr ? *look.pFont : CDC::DefaultFont();
    font.setWeight(std::max(font.weight(), QFont::Bold)); // thin strokes vanish at tray sizes
    font.setStyleStrategy(static_cast<QFont::StyleStrategy>(font.styleStrategy() | QFont::NoAntialias));
    return font;
}

// How a face smaller than kSmallFaceBelow is framed: the rings it has room for (3, 1 or 0) and
// the pixels to spare between them and the digits.
struct SmallFrame {
    int rings = 0;
    int spare = 0;
};

SmallFrame SmallFrameFor(const ClockLook& look, int size) {
    // Two lines of digits 7 px tall with a row between them take 15 of the 16 px face's rows:
    // no room for a ring there, nor for a pixel to spare.
    if (size < 22) {
        return {0, 0};
    }
    if (!look.bBorder) {
        return {0, 1};
    }
    // Below 32 px the three rings would leave the digits at 7 px or less: one ring.
    return {size >= 32 ? 3 : 1, 1};
}

// The small face's rings, or its fill, as SmallFrameFor chose them.
void PaintSmallRings(CDC& dc, const ClockLook& look, int size, const SmallFrame& frame) {
    if (frame.rings == 3) {
        PaintIconRings(dc, look, size, size);
        return;
    }
    dc.SelectBrush(look.crBack);
    dc.SelectPen(look.crBack);
    if (frame.rings == 0) {
        dc.Rectangle(0, 0, size - 1, size - 1); // the fill of the face without a border
        return;
    }
    dc.Rectangle(1, 1, size - 1, size - 1);
    dc.SelectPen(look.crBorder);
    PaintOpenRing(dc, size, size);
}

// Where the small face's time goes: inside its rings (the fill leaves the last column and row).
QRect SmallTextArea(const SmallFrame& frame, int size) {
    if (frame.rings == 0) {
        return {0, 0, size - 1, size - 1};
    }
    return {frame.rings, frame.rings, size - 2 * frame.rings, size - 2 * frame.rings};
}

// A small face on a copy of its rings: the time inside them, in the look's font at the largest
// size that fits, hours over minutes where that gives the taller digits.
QImage SmallIconFaceOnRings(const QImage& rings, const ClockLook& look, const SmallFrame& frame,
                            const QString& time, SizedFont& font) {
    QImage image = rings;
    const int size = image.width();
    const QRect area = SmallTextArea(frame, size);
    const int gap = LineGap(size);
    const TimeLayout layout = FitTime(time, font, area.size() - QSize(2 * frame.spare, 2 * frame.spare), gap);
    QPainter painter(&image);
    painter.setPen(ToQColor(look.crText));
    DrawTime(painter, layout, font, area, gap);
    painter.end();
    return image;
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

void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, CTimeValue time) {
    PaintIconFace(dc, look, w, h, ClockFaceTexts(time));
}

void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, const FaceTexts& texts) {
    PaintIconRings(dc, look, w, h);
    PrepareText(dc, look);
    const FontSelection selection(dc, look.pFont);
    const QSize extent = dc.GetTextExtent(texts.time);
    dc.TextOut(CentredStart(w, extent.width()), CentredStart(h, extent.height()), texts.time);
}

QImage RenderIconFace(const ClockLook& look, int w, int h, CTimeValue time) {
    return RenderIconFace(look, w, h, ClockFaceTexts(time));
}

QImage RenderIconFace(const ClockLook& look, int w, int h, const FaceTexts& texts) {
    QImage image = BlankIconFace(w, h);
    QPainter painter(&image);
    CDC dc(painter);
    PaintIconFace(dc, look, w, h, texts);
    painter.end();
    return image;
}

std::vector<QImage> RenderIconFaces(const ClockLook& look, CTimeValue time) {
    IconFaceCache cache;
    return RenderIconFaces(look, time, cache);
}

std::vector<QImage> RenderIconFaces(const ClockLook& look, CTimeValue time, IconFaceCache& cache) {
    cache.Use(look);
    ShapedLine& whole = cache.Line();
    whole.SetText(ClockTimeText(time));
    std::vector<QImage> faces;
    faces.reserve(kIconFaceSizes.size());
    for (const int size : kIconFaceSizes) {
        const bool small = size < kSmallFaceBelow;
        const SmallFrame frame = SmallFrameFor(look, size);
        QImage& rings = cache.Rings(size);
        if (rings.isNull()) {
            rings = BlankIconFace(size, size);
            QPainter painter(&rings);
            CDC dc(painter);
            if (small) {
                PaintSmallRings(dc, look, size, frame);
            } else {
                PaintIconRings(dc, look, size, size);
            }
        }
        faces.push_back(small
                            ? SmallIconFaceOnRings(rings, look, frame, whole.Text(), cache.Sized())
                            : IconFaceOnRings(rings, look, LineToFit(cache, look.pFont, whole, size, size)));
    }
    return faces;
}

QImage RenderTrayFace(const ClockLook& look, int w, int h, CTimeValue time) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(ToQColor(look.crBack));
    SizedFont font(CDC::PaintFont(TrayFont(look)));
    const int gap = LineGap(h);
    // A pixel to spare all round.
    const TimeLayout layout = FitTime(ClockTimeText(time), font, QSize(w - 2, h - 2), gap);
    QPainter painter(&image);
    painter.setPen(ToQColor(look.crText));
    DrawTime(painter, layout, font, image.rect(), gap);
    painter.end();
    return image;
}

void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, CTimeValue time) {
    PaintDeskFace(dc, look, cx, cy, ClockFaceTexts(time));
}

void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, const FaceTexts& texts) {
    PaintDeskRings(dc, look, cx, cy);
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

void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, const ShapedLine& time,
                   const ShapedLine& date) {
    PaintDeskRings(dc, look, cx, cy);
    PrepareText(dc, look);
    const QRect all(0, 0, cx, cy);
    const QSize extent = time.Extent();
    int y = look.bBorder ? 3 : 1;
    dc.TextOut(CentredStart(cx, extent.width()), y, time, all);
    if (look.bDate) {
        y += extent.height() + 1;
        dc.TextOut(CentredStart(cx, date.Extent().width()), y, date, all);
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
