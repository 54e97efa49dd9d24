#include "Pictures.h"

#include "Resource.h"

#include <QSize>
#include <QString>

QImage LoadBitmap(int id) {
    switch (id) {
    case IDB_BACKGROUND:
        return QImage(QStringLiteral(":/varnolet/pictures/background.png"));
    case IDB_LOGO:
        return QImage(QStringLiteral(":/varnolet/pictures/logo.png"));
    default:
        return {};
    }
}

QIcon AppIcon() {
    QIcon icon;
    for (const int size : {16, 32, 48, 64, 128})
        icon.addFile(QStringLiteral(":/varnolet/pictures/clock-%1.png").arg(size), QSize(size, size));
    // The scalable picture serves sizes between and beyond the drawn ones, when Qt can read SVG.
    icon.addFile(QStringLiteral(":/varnolet/pictures/clock.svg"));
    return icon;
}
