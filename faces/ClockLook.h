#pragma once

#include "COLORREF.h"

class QFont;

// What a clock face is painted with: the document's icon colours and options and the icon font.
// The font is shared, never owned; null means the painting context's default font.
struct ClockLook {
    COLORREF crText = 0;
    COLORREF crBack = 0xFFFFFF;
    COLORREF crBorder = 0;
    bool bBorder = false;
    bool bDate = false;
    const QFont* pFont = nullptr;
};

// Whether two looks paint alike: the same colours and options, and the same font (compared by
// what it is, not where it lives).
bool SameLook(const ClockLook& a, const ClockLook& b);
