#include "Pictures.h"

#include "EmbeddedPicture.h"
#include "Resource.h"

#include <QList>
#include <QPixmap>
#include <QSize>
#include <QString>

#include <cstddef>

namespace {

QImage PaletteImage(const EmbeddedPalettePicture& picture) {
    QImage image(picture.width, picture.height, QImage::Format_Indexed8);
    image.setColorTable(QList<QRgb>(picture.colors, picture.colors + picture.colorCount));
    const int stride = (picture.width + 1) / 2;
    for (int y = 0; y < picture.height; ++y) {
        const unsigned char* packed = picture.pixels + static_cast<std::ptrdiff_t>(y) * stride;
        uchar* row = image.scanLine(y);
        for (int x = 0; x < picture.width; ++x) {
            row[x] = (x % 2 == 0) ? packed[x / 2] >> 4 : packed[x / 2] & 0x0F;
        }
    }
    return image;
}

} // namespace

QImage LoadBitmap(int id) {
    switch (id) {
    case IDB_BACKGROUND:
        return PaletteImage(kBackgroundPicture);
    case IDB_LOGO:
        return PaletteImage(kLogoPicture);
    default:
        return {};
    }
}

QImage EmbeddedImage(const EmbeddedPicture& picture) {
    // The image reads the compiled-in pixels where they are; the pixmap made of it copies them.
    return QImage(reinterpret_cast<const uchar*>(picture.pixels), picture.width, picture.height,
                  picture.width * 4, QImage::Format_ARGB32);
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
