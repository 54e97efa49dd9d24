#pragma once

#include "CTimeValue.h"
#include "ClockLook.h"
#include "FaceTexts.h"
#include "IconFaceCache.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <array>
#include <vector>

class CDC;

// The two clock faces: the minimized frame's icon and the desktop clock. Both are painted
// pixel for pixel with the classic device-context primitives; they share the text and the
// border rings and differ only where the faces do.

// "%I:%M" with a leading '0' turned into a blank (" 9:05", "12:30").
QString ClockTimeText(CTimeValue time);
// "%b %d" ("Jan 05").
QString ClockDateText(CTimeValue time);

// The texts of both lines for a moment.
FaceTexts ClockFaceTexts(CTimeValue time);

// The icon face on a w x h area: the border (outer ring with open corners) or the fill that
// leaves the last column and row alone, and the time centred.
void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, const FaceTexts& texts);
void PaintIconFace(CDC& dc, const ClockLook& look, int w, int h, CTimeValue time);
// The icon face as a transparent ARGB image of w x h, ready to be a window icon.
QImage RenderIconFace(const ClockLook& look, int w, int h, const FaceTexts& texts);
QImage RenderIconFace(const ClockLook& look, int w, int h, CTimeValue time);

// The sizes the icon clock is handed to the window manager in, so that a taskbar or a window
// switcher picks the nearest instead of scaling one.
inline constexpr std::array<int, 6> kIconFaceSizes{16, 22, 24, 32, 48, 64};
// Faces smaller than this are laid out for their size, as the one-line time in the look's font
// cannot be read there.
inline constexpr int kSmallFaceBelow = 48;
// The icon face drawn at each of kIconFaceSizes, in that order, each at its size.
// From kSmallFaceBelow up, the icon face: the look's font is kept wherever the time fits the
// face; where it would be cut off, the same font at the largest pixel size whose time fits.
// Below it, a face laid out for its size: the rings it has room for (the three rings from 32 px,
// one ring in the border colour at 22 and 24, none at 16, where the digits need every row) and
// inside them the time in the look's font at the largest pixel size that fits, on one line or
// the hours over the minutes, whichever gives the taller digits, as the tray's face sets it.
std::vector<QImage> RenderIconFaces(const ClockLook& look, CTimeValue time);

// As above, with what may be kept from one minute to the next kept in cache; the faces are
// the same.
std::vector<QImage> RenderIconFaces(const ClockLook& look, CTimeValue time, IconFaceCache& cache);

// The tray's face on w x h, for a slot that has no room for rings: the background colour all
// over and the time as large as the slot allows in the text colour, the hours over the minutes
// or on one line, whichever gives the taller digits, in the look's font family made bold.
QImage RenderTrayFace(const ClockLook& look, int w, int h, CTimeValue time);

// The desktop clock's face on cx x cy: closed outer ring or a full fill, the time at the top
// and, with the date option, the date as a second line.
void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, const FaceTexts& texts);
void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, CTimeValue time);
// The same face, its time and date already shaped in the look's paint font (CDC::PaintFont) on
// the device painted on.
void PaintDeskFace(CDC& dc, const ClockLook& look, int cx, int cy, const ShapedLine& time,
                   const ShapedLine& date);
// The desktop clock's size for its text in the look's font: "Sept. 00" over two lines with the
// date, "00:00" without; 6 more each way with the border, then 2 more.
QSize DeskFaceSize(const ClockLook& look);
