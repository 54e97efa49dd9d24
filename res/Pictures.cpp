#include "Pictures.h"

#include "EmbeddedPicture.h"
#include "Resource.h"

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstddef>

#include <sys/mman.h>

namespace {

// The colour index of pixel (x, y): two a byte, the first in the high half, each row starting
// on a byte.
unsigned IndexAt(const EmbeddedPalettePicture& picture, int x, int y) {
    const std::ptrdiff_t row = static_cast<std::ptrdiff_t>(y) * ((picture.width + 1) / 2);
    const unsigned packed = picture.pixels[row + x / 2];
    return (x % 2 == 0) ? packed >> 4 : packed & 0x0F;
}

QImage PaletteImage(const EmbeddedPalettePicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(picture.colors, picture.colors + picture.colorCount));
    for (int y = 0; y < picture.height; ++y) {
        uchar* row = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x) {
            row[x] = static_cast<uchar>(IndexAt(picture, x, y));
        }
    }
    return image;
}

const EmbeddedPalettePicture* PalettePicture(int id) {
    switch (id) {
    case IDB_BACKGROUND:
        return &kBackgroundPicture;
    case IDB_LOGO:
        return &kLogoPicture;
    default:
        return nullptr;
    }
}

struct Mapping {
    void* start;
    std::size_t length;
};

void Unmap(void* info) {
    const auto* mapping = static_cast<Mapping*>(info);
    munmap(mapping->start, mapping->length);
    delete mapping;
}

} // namespace

QImage LoadBitmap(int id) {
    const EmbeddedPalettePicture* picture = PalettePicture(id);
    return picture != nullptr ? PaletteImage(*picture) : QImage();
}

QImage LoadBitmapForPaint(int id) {
    const EmbeddedPalettePicture* picture = PalettePicture(id);
    if (picture == nullptr) {
        return {};
    }
    // Mapped rather than taken from the heap, where a block this size freed in the middle stays
    // in the program's memory.
    const auto length =
        static_cast<std::size_t>(picture->width) * static_cast<std::size_t>(picture->height) * 4;
    void* start = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (start == MAP_FAILED) {
        return PaletteImage(*picture).convertToFormat(QImage::Format_RGB32);
    }
    auto* pixels = static_cast<QRgb*>(start);
    for (int y = 0; y < picture->height; ++y) {
        for (int x = 0; x < picture->width; ++x) {
            const unsigned index = IndexAt(*picture, x, y);
            const QRgb colour =
                index < static_cast<unsigned>(picture->colorCount) ? picture->colors[index] : 0;
            *pixels++ = colour | 0xFF000000u;
        }
    }
    return QImage(static_cast<uchar*>(start), picture->width, picture->height, picture->width * 4,
                  QImage::Format_RGB32, Unmap, new Mapping{start, length});
}

QImage EmbeddedImage(const EmbeddedPicture& picture) {
    // The image reads the compiled-in pixels where they are, and so does a pixmap made of it:
    // they are in the format it keeps. They stay in the program's file until they are read.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                  picture.width * 4, QImage::Format_ARGB32_Premultiplied);
}

QIcon AppIcon() {
    QIcon icon;
    for (const EmbeddedPicture* picture :
         {&kClockIcon16, &kClockIcon32, &kClockIcon48, &kClockIcon64, &kClockIcon128})
        icon.addPixmap(QPixmap::fromImage(EmbeddedImage(*picture)));
    // Other sizes are scaled from the nearest drawn one. The scalable picture is only installed
    // for the desktop's launchers: asking Qt whether it could read it here would have it look
    // through every image plugin while the clock starts.
    return icon;
}
