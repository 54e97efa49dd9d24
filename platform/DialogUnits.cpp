/*
 * Derives base units from a font and scales dialog units by them in integers.
 */
#include "DialogUnits.h"

#include <QFont>
#include <QFontMetrics>

DialogBaseUnits BaseUnitsOf(const QFont& font) {
    const QFontMetrics metrics(font);
    const int width =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return {(width + 26) / 52, metrics.height()};
}

int DialogUnitsToPixelsX(int du, const DialogBaseUnits& units) {
    return du * units.cxChar / 4;
}

int DialogUnitsToPixelsY(int du, const DialogBaseUnits& units) {
    return du * units.cyChar / 8;
}

QRect MapDialogRect(int x, int y, int cx, int cy, const DialogBaseUnits& units) {
    // Width is truncated apart from x: at cxChar 6, x 1 and cx 1 end at pixel 2, though 2 units
    // make 3.
    return {DialogUnitsToPixelsX(x, units), DialogUnitsToPixelsY(y, units), DialogUnitsToPixelsX(cx, units),
            DialogUnitsToPixelsY(cy, units)};
}
