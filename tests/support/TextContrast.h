#pragma once

#include <QImage>
#include <QRgb>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

// How well drawn text stands out from its ground, measured on pixels: the same place painted with
// the text and without it. Where the two differ is the text; the best WCAG contrast ratio found
// there is the text's core against the ground it lies on (1: invisible, 21: black on white).
struct TextContrast {
    double ratio = 1.0;
    QRgb text = 0;
    QRgb ground = 0;
    int differing = 0; // pixels the text changes; 0: nothing of it is drawn

    static double Luminance(QRgb c) {
        const auto channel = [](int v) {
            const double s = v / 255.0;
            return s <= 0.03928 ? s / 12.92 : std::pow((s + 0.055) / 1.055, 2.4);
        };
        return 0.2126 * channel(qRed(c)) + 0.7152 * channel(qGreen(c)) + 0.0722 * channel(qBlue(c));
    }

    static double Ratio(QRgb a, QRgb b) {
        const double la = Luminance(a);
        const double lb = Luminance(b);
        return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
    }

    static std::string Hex(QRgb c) {
        char text[8];
        std::snprintf(text, sizeof text, "#%02X%02X%02X", qRed(c), qGreen(c), qBlue(c));
        return text;
    }

    static TextContrast Of(const QImage& withText, const QImage& withoutText) {
        const QImage with = withText.convertToFormat(QImage::Format_RGB32);
        const QImage without = withoutText.convertToFormat(QImage::Format_RGB32);
        TextContrast result;
        for (int y = 0; y < with.height() && y < without.height(); ++y) {
            for (int x = 0; x < with.width() && x < without.width(); ++x) {
                const QRgb a = with.pixel(x, y);
                const QRgb b = without.pixel(x, y);
                if (a == b)
                    continue;
                ++result.differing;
                if (const double c = Ratio(a, b); c > result.ratio) {
                    result.ratio = c;
                    result.text = a;
                    result.ground = b;
                }
            }
        }
        return result;
    }

    // "contrast 1.34, #000000 on #232323"
    std::string Describe() const {
        char line[64];
        std::snprintf(line, sizeof line, "contrast %.2f, %s on %s", ratio, Hex(text).c_str(),
                      Hex(ground).c_str());
        return line;
    }
};
