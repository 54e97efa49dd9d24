#pragma once

#include "ClockLook.h"
#include "ShapedLine.h"
#include "SizedFont.h"

#include <QFont>
#include <QImage>

#include <map>
#include <memory>
#include <optional>

// What the icon faces keep from one minute to the next for one look: the time shaped in the
// look's font at each pixel size the large faces were drawn in (a line that is held keeps its
// font's engine and the glyphs loaded so far, and one shaping serves both the measuring and the
// drawing), the look's font at the sizes the small faces were drawn in (all from one engine),
// and each size's rings, which only a new look changes. A different look starts over.
class IconFaceCache {
public:
    IconFaceCache();
    // The lines measure on m_device: it stays where it is.
    IconFaceCache(const IconFaceCache&) = delete;
    IconFaceCache& operator=(const IconFaceCache&) = delete;

    // Keeps what was kept while look paints as the last one did, else forgets it.
    void Use(const ClockLook& look);
    // Lets go of all that is kept, for a while without faces to paint; the next look starts over.
    void Forget();

    // The line for the look's font (the default font when it has none) as the faces paint it
    // (CDC::PaintFont), at the font's own size when pixels is 0, else at that pixel size; its
    // text is the caller's to set.
    ShapedLine& Line(int pixels = 0);
    // The look's font as the faces paint it, at any pixel size.
    SizedFont& Sized();
    // The look's face without its time at size x size: null until the caller has painted it.
    QImage& Rings(int size);

private:
    QImage m_device; // what the lines are measured on: the faces' kind of image
    std::optional<ClockLook> m_look;
    QFont m_font; // the look's font, kept: the caller's may be replaced meanwhile
    std::map<int, std::unique_ptr<ShapedLine>> m_lines;
    std::optional<SizedFont> m_sized; // made when a small face first needs it
    std::map<int, QImage> m_rings;
};
