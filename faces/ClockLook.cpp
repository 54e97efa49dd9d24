/*
 * Compares colours and options by value; two null fonts match, but a null font never matches a set
 * one.
 */
#include "ClockLook.h"

#include <QFont>

bool SameLook(const ClockLook& a, const ClockLook& b) {
    const bool sameFont =
        a.pFont == b.pFont || (a.pFont != nullptr && b.pFont != nullptr && *a.pFont == *b.pFont);
    return a.crText == b.crText && a.crBack == b.crBack && a.crBorder == b.crBorder &&
           a.bBorder == b.bBorder && a.bDate == b.bDate && sameFont;
}
