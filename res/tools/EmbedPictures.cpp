// Build-time tool: writes the pixels of PNG pictures as C++ arrays, so that the program shows
// them without decoding anything at start-up.
//   varnolet_embed_pictures OUTPUT.cpp NAME=PICTURE.png...
// Each NAME becomes `extern const EmbeddedPicture NAME` with the picture's width, height and
// 0xAARRGGBB pixels, row after row.
#include <QImage>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.cpp NAME=PICTURE.png...\n", argv[0]);
        return 2;
    }
    std::ofstream out(argv[1], std::ios::trunc);
    out << "// Written by varnolet_embed_pictures from the committed PNG pictures.\n"
           "#include \"EmbeddedPicture.h\"\n\n";
    for (int i = 2; i < argc; ++i) {
        const std::string arg = argv[i];
        const std::size_t eq = arg.find('=');
        if (eq == std::string::npos) {
            std::fprintf(stderr, "embed_pictures: %s: NAME=PICTURE.png expected\n", argv[i]);
            return 2;
        }
        const std::string name = arg.substr(0, eq);
        const QImage image =
            QImage(QString::fromStdString(arg.substr(eq + 1)), "PNG").convertToFormat(QImage::Format_ARGB32);
        if (image.isNull()) {
            std::fprintf(stderr, "embed_pictures: cannot read %s\n", arg.c_str() + eq + 1);
            return 1;
        }
        out << "static const unsigned int " << name << "Pixels[] = {";
        for (int y = 0; y < image.height(); ++y) {
            const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
            for (int x = 0; x < image.width(); ++x) {
                out << ((x % 8 == 0) ? "\n    " : " ") << "0x" << std::hex << row[x] << std::dec << "u,";
            }
        }
        out << "\n};\nextern const EmbeddedPicture " << name << ";\nconst EmbeddedPicture " << name << "{"
            << image.width() << ", " << image.height() << ", " << name << "Pixels};\n\n";
    }
    out.close();
    return out ? 0 : 1;
}
