#include "Pictures.h"

#include "Resource.h"

#include <QImageReader>
#include <QPixmap>
#include <QSize>
#include <QString>

QImage LoadBitmap(int id) {
    switch (id) {
    // Named as PNG, so that no image plugin is loaded to guess the format.
    case IDB_BACKGROUND:
        return QImage(QStringLiteral(":/varnolet/pictures/background.png"), "PNG");
    case IDB_LOGO:
        return QImage(QStringLiteral(":/varnolet/pictures/logo.png"), "PNG");
    default:
        return {};
    }
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addPixmap(QPixmap(QStringLiteral(":/varnolet/pictures/clock-%1.png").arg(size), "PNG"));
    // The scalable picture serves sizes between and beyond the drawn ones, when Qt can read SVG;
    // without a reader, looking for one would load every image plugin there is.
    if (QImageReader::supportedImageFormats().contains("svg")) {
        icon.addFile(QStringLiteral(":/varnolet/pictures/clock.svg"));
    }
    return icon;
}
