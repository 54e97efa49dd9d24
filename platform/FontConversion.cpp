#include "FontConversion.h"

#include "Text.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <initializer_list>
#include <string>

namespace {

constexpr std::uint8_t kPitchMask = 0x03;
constexpr std::uint8_t kFamilyMask = 0xF0;

std::string FaceName(const LOGFONT& lf) {
    const void* nul = std::memchr(lf.lfFaceName, '\0', sizeof lf.lfFaceName);
    const std::size_t length = nul != nullptr
                                   ? static_cast<std::size_t>(static_cast<const char*>(nul) - lf.lfFaceName)
                                   : sizeof lf.lfFaceName;
    return {lf.lfFaceName, length};
}

void SetFaceName(LOGFONT& lf, const std::string& name) {
    std::memset(lf.lfFaceName, 0, sizeof lf.lfFaceName);
    // Keeps the terminating NUL the record promises.
    std::memcpy(lf.lfFaceName, name.data(), std::min(name.size(), sizeof lf.lfFaceName - 1));
}

// A positive height is the cell height (ascent + descent): the largest pixel size whose
// line height still fits it.
int PixelSizeForCellHeight(QFont font, int cellHeight) {
    int pixels = cellHeight;
    while (pixels > 1) {
        font.setPixelSize(pixels);
        if (QFontMetrics(font).height() <= cellHeight) {
            break;
        }
        --pixels;
    }
    return pixels;
}

// The pixel size a font asks for, whether it was given in pixels or in points.
int RequestedPixelSize(const QFont& font) {
    return font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
}

std::int16_t ClampToInt16(int value) {
    return static_cast<std::int16_t>(std::clamp(value, -32768, 32767));
}

std::uint8_t PitchAndFamilyFor(const QFont& font) {
    std::uint8_t family = FF_DONTCARE;
    switch (font.styleHint()) {
    case QFont::TypeWriter:
    case QFont::Monospace:
        family = FF_MODERN;
        break;
    case QFont::SansSerif:
        family = FF_SWISS;
        break;
    case QFont::Serif:
        family = FF_ROMAN;
        break;
    case QFont::Cursive:
        family = FF_SCRIPT;
        break;
    case QFont::Decorative:
    case QFont::Fantasy:
        family = FF_DECORATIVE;
        break;
    default:
        break;
    }
    const bool fixed = font.fixedPitch() || QFontInfo(font).fixedPitch();
    if (family == FF_DONTCARE && fixed) {
        family = FF_MODERN;
    }
    return static_cast<std::uint8_t>(family | (fixed ? FIXED_PITCH : VARIABLE_PITCH));
}

} // namespace

// Heights: negative = character height, which is the em size, i.e. QFont's pixel size;
// positive = cell height, see PixelSizeForCellHeight; 0 = the default size.
// lfWidth, lfEscapement, lfOrientation, lfCharSet and the precisions have no QFont
// counterpart and are not applied. A weight of 0 (don't care) is normal.
QFont FontFromLogFont(const LOGFONT& lf) {
    QFont font;
    const std::string face = FaceName(lf);
    if (!face.empty()) {
        font.setFamily(ToQString(face));
    }

    const std::uint8_t pitch = lf.lfPitchAndFamily & kPitchMask;
    const std::uint8_t family = lf.lfPitchAndFamily & kFamilyMask;
    if (pitch == FIXED_PITCH || family == FF_MODERN) {
        font.setStyleHint(QFont::TypeWriter);
        font.setFixedPitch(true);
    } else if (family == FF_SWISS) {
        font.setStyleHint(QFont::SansSerif);
    } else if (family == FF_ROMAN) {
        font.setStyleHint(QFont::Serif);
    } else if (family == FF_SCRIPT) {
        font.setStyleHint(QFont::Cursive);
    } else if (family == FF_DECORATIVE) {
        font.setStyleHint(QFont::Decorative);
    }

    if (lf.lfHeight < 0) {
        font.setPixelSize(-lf.lfHeight);
    } else if (lf.lfHeight > 0) {
        font.setPixelSize(PixelSizeForCellHeight(font, lf.lfHeight));
    }

    const int weight = lf.lfWeight == 0 ? 400 : std::clamp(static_cast<int>(lf.lfWeight), 1, 1000);
    font.setWeight(static_cast<QFont::Weight>(weight));
    font.setItalic(lf.lfItalic != 0);
    font.setUnderline(lf.lfUnderline != 0);
    font.setStrikeOut(lf.lfStrikeOut != 0);
    return font;
}

// Every field whose present value already converts to what the font says is left as it is,
// so that a record survives a round trip byte for byte; the others take the font's values.
void LogFontFromFont(const QFont& font, LOGFONT& lf) {
    ApplyFontChanges(FontFromLogFont(lf), font, lf);
}

// A new size also resets lfWidth to 0 (the face's own proportions), as an old average width
// belongs to the old size. A new face brings its own pitch and family.
void ApplyFontChanges(const QFont& before, const QFont& after, LOGFONT& lf) {
    const int pixels = RequestedPixelSize(after);
    if (RequestedPixelSize(before) != pixels) {
        lf.lfHeight = ClampToInt16(-pixels);
        lf.lfWidth = 0;
    }
    if (before.weight() != after.weight()) {
        lf.lfWeight = ClampToInt16(static_cast<int>(after.weight()));
    }
    if (before.italic() != after.italic()) {
        lf.lfItalic = after.italic() ? 1 : 0;
    }
    if (before.underline() != after.underline()) {
        lf.lfUnderline = after.underline() ? 1 : 0;
    }
    if (before.strikeOut() != after.strikeOut()) {
        lf.lfStrikeOut = after.strikeOut() ? 1 : 0;
    }
    const bool newFace = before.family() != after.family();
    if (newFace || before.styleHint() != after.styleHint() || before.fixedPitch() != after.fixedPitch()) {
        lf.lfPitchAndFamily = PitchAndFamilyFor(after);
    }
    if (newFace) {
        SetFaceName(lf, FromQString(after.family()));
    }
}

// The face the record resolves to under its installed name, at the nearest whole point size,
// in the style the face itself names: what a font chooser can list and select.
QFont ChooserFontFromLogFont(const LOGFONT& lf) {
    const QFont wanted = FontFromLogFont(lf);
    const QFontInfo resolved(wanted);
    QFont shown(resolved.family());
    shown.setPointSize(std::max(1, static_cast<int>(std::lround(resolved.pointSizeF()))));
    shown.setWeight(wanted.weight());
    shown.setItalic(wanted.italic());
    shown.setStyleName(resolved.styleName());
    shown.setUnderline(wanted.underline());
    shown.setStrikeOut(wanted.strikeOut());
    return shown;
}

void InstallFontSubstitutions() {
    struct Substitution {
        const char* face;
        std::initializer_list<const char*> lookAlikes;
    };
    // Metric-compatible faces first (Liberation), then DejaVu, which every set-up has.
    static const Substitution table[] = {
        {"Courier", {"Liberation Mono", "Nimbus Mono PS", "DejaVu Sans Mono"}},
        {"Courier New", {"Liberation Mono", "DejaVu Sans Mono"}},
        {"MS Sans Serif", {"DejaVu Sans", "Liberation Sans"}},
        {"Helv", {"DejaVu Sans", "Liberation Sans"}},
        {"Arial", {"Liberation Sans", "DejaVu Sans"}},
        {"MS Serif", {"Liberation Serif", "DejaVu Serif"}},
        {"Tms Rmn", {"Liberation Serif", "DejaVu Serif"}},
        {"Times New Roman", {"Liberation Serif", "DejaVu Serif"}},
    };
    for (const Substitution& entry : table) {
        QStringList lookAlikes;
        for (const char* name : entry.lookAlikes) {
            lookAlikes << QString::fromLatin1(name);
        }
        QFont::insertSubstitutions(QString::fromLatin1(entry.face), lookAlikes);
    }
}
