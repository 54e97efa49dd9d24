#include "Pictures.h"

#include "EmbeddedPicture.h"
#include "Resource.h"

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
