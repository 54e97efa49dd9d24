// render_face SETTINGS icon OUT.png     the icon clock for now, 64 x 64, as the program paints it
// render_face SETTINGS icon-size N OUT.png  the icon clock at one of its sizes (16 ... 64)
// render_face SETTINGS tray W H OUT.png  the tray clock's face for a W x H slot
// render_face SETTINGS desk-size        prints "W H" of the desktop clock
// Run with QT_QPA_PLATFORM=offscreen and the time the program sees (faketime, TZ).
#include "CVarnoletDoc.h"
#include "ClockFace.h"
#include "FontConversion.h"

#include <QApplication>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fputs(
            "usage: render_face SETTINGS icon OUT.png | icon-size N OUT.png | tray W H OUT.png | desk-size\n",
            stderr);
        return 2;
    }
    InstallFontSubstitutions();
    CVarnoletDoc doc;
    doc.m_strCfgPath = argv[1];
    doc.ReadSettingsFile();
    const QFont font = FontFromLogFont(*doc.GetLogFont(FONT_ICON));
    ClockLook look;
    look.crText = doc.GetIconTextColor();
    look.crBack = doc.GetIconBackColor();
    look.crBorder = doc.GetIconBorderColor();
    look.bBorder = doc.m_bIconBorder;
    look.bDate = doc.m_bIconDate;
    look.pFont = &font;
    if (std::strcmp(argv[2], "icon") == 0 && argc == 4) {
        return RenderIconFace(look, 64, 64, CTimeValue::GetCurrentTime())
                       .save(QString::fromLocal8Bit(argv[3]))
                   ? 0
                   : 1;
    }
    if (std::strcmp(argv[2], "icon-size") == 0 && argc == 5) {
        const int size = std::atoi(argv[3]);
        const std::vector<QImage> faces = RenderIconFaces(look, CTimeValue::GetCurrentTime());
        for (std::size_t i = 0; i < kIconFaceSizes.size(); ++i) {
            if (kIconFaceSizes[i] == size) {
                return faces[i].save(QString::fromLocal8Bit(argv[4])) ? 0 : 1;
            }
        }
        std::fputs("render_face: not an icon size\n", stderr);
        return 2;
    }
    if (std::strcmp(argv[2], "tray") == 0 && argc == 6) {
        return RenderTrayFace(look, std::atoi(argv[3]), std::atoi(argv[4]), CTimeValue::GetCurrentTime())
                       .save(QString::fromLocal8Bit(argv[5]))
                   ? 0
                   : 1;
    }
    if (std::strcmp(argv[2], "desk-size") == 0) {
        const QSize size = DeskFaceSize(look);
        std::printf("%d %d\n", size.width(), size.height());
        return 0;
    }
    std::fputs("render_face: unknown request\n", stderr);
    return 2;
}
