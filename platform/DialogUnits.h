#pragma once

#include <QRect>

class QFont;

// The dialog font's base units: the average character width and the character height in pixels.
// Dialog units convert as x * cxChar / 4 and y * cyChar / 8, truncated toward zero.
struct DialogBaseUnits {
    int cxChar = 0;
    int cyChar = 0;
};

// Average width as the dialog layouts were measured with (the 52 letters A-Z a-z measured together, divided
// by 52 and rounded) and QFontMetrics::height() as the character height.
DialogBaseUnits BaseUnitsOf(const QFont& font);

int DialogUnitsToPixelsX(int du, const DialogBaseUnits& units);
int DialogUnitsToPixelsY(int du, const DialogBaseUnits& units);
// A rectangle given by its left, top, width and height in dialog units.
QRect MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units);
