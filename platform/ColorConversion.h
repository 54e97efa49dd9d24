#pragma once

#include "COLORREF.h"

#include <QColor>

// 0x00BBGGRR <-> QColor; the top byte of a COLORREF is not a colour and is dropped.
inline QColor ToQColor(COLORREF color) {
    return QColor(GetRValue(color), GetGValue(color), GetBValue(color));
}

inline COLORREF FromQColor(const QColor& color) {
    const QColor rgb = color.toRgb();
    return RGB(static_cast<std::uint8_t>(rgb.red()), static_cast<std::uint8_t>(rgb.green()),
               static_cast<std::uint8_t>(rgb.blue()));
}
