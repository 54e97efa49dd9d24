// paint_icon IN.png W H '#RRGGBB' OUT.png
// Paints IN as an icon into a W x H cell filled with the colour, the way a Qt tray icon paints
// its icon into the place the tray gives it (scaled down to fit, never up, centred), so that a
// tray's pixels can be compared exactly. Run with QT_QPA_PLATFORM=offscreen.
#include <QColor>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QPixmap>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 6) {
        std::fputs("usage: paint_icon IN.png W H '#RRGGBB' OUT.png\n", stderr);
        return 2;
    }
    const QPixmap face(QString::fromLocal8Bit(argv[1]));
    const int w = std::atoi(argv[2]);
    const int h = std::atoi(argv[3]);
    const QColor background(QString::fromLatin1(argv[4]));
    if (face.isNull() || w <= 0 || h <= 0 || !background.isValid()) {
        std::fputs("paint_icon: bad input\n", stderr);
        return 2;
    }
    QImage cell(w, h, QImage::Format_RGB32);
    cell.fill(background);
    {
        QPainter painter(&cell);
        QIcon(face).paint(&painter, QRect(0, 0, w, h));
    }
    return cell.save(QString::fromLocal8Bit(argv[5])) ? 0 : 1;
}
