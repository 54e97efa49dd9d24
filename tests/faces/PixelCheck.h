/*
 * Pixel-level helpers for tests that compare drawn images and return a gtest assertion result, so
 * a mismatch reports its coordinates and both colours. The single-pixel check treats fully
 * transparent pixels as equal, while the whole-image check compares exact values.
 */
#pragma once

#include <QColor>
#include <QImage>
#include <QString>

#include <gtest/gtest.h>

#include <string>

// Pixel comparisons that say where and what differs.
inline std::string PixelName(QRgb pixel) {
    if (qAlpha(pixel) == 0) {
        return "transparent";
    }
    return QColor::fromRgba(pixel).name(QColor::HexArgb).toStdString();
}

inline testing::AssertionResult PixelIs(const QImage& image, int x, int y, QRgb want) {
    const QRgb got = image.pixel(x, y);
    // Colour bits under zero alpha are invisible, so 0x00FFFFFF matches 0x00000000; otherwise
    // alpha and colour must both agree.
    const bool same = (qAlpha(got) == 0 && qAlpha(want) == 0) || got == want;
    if (same) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure()
           << "pixel (" << x << ", " << y << ") is " << PixelName(got) << ", want " << PixelName(want);
}

inline testing::AssertionResult ImagesEqual(const QImage& got, const QImage& want) {
    // Must come first: the loops run over got's bounds and would read outside a smaller want.
    if (got.size() != want.size()) {
        return testing::AssertionFailure() << "size " << got.width() << "x" << got.height() << ", want "
                                           << want.width() << "x" << want.height();
    }
    int differing = 0;
    std::string first;
    for (int y = 0; y < got.height(); ++y) {
        for (int x = 0; x < got.width(); ++x) {
            if (got.pixel(x, y) != want.pixel(x, y)) {
                // The post-increment lets just the first mismatch, in row order, build its text;
                // later ones are only counted.
                if (differing++ == 0) {
                    first = "(" + std::to_string(x) + ", " + std::to_string(y) + ") is " +
                            PixelName(got.pixel(x, y)) + ", want " + PixelName(want.pixel(x, y));
                }
            }
        }
    }
    if (differing == 0) {
        return testing::AssertionSuccess();
    }
    return testing::AssertionFailure() << differing << " pixels differ, first " << first;
}
