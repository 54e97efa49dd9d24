// Build-time tool: writes the pixels of PNG pictures as C++ arrays, so that the program shows
// them without decoding anything at start-up.
//   varnolet_embed_pictures OUTPUT.cpp NAME=PICTURE.png... [NAME=PICTURE.png:16]...
// Each NAME becomes `extern const EmbeddedPicture NAME` with the picture's width, height and
// 0xAARRGGBB pixels premultiplied by their alpha, row after row; with ":16", a picture of at
// most 16 colours becomes `extern const EmbeddedPalettePicture NAME`: its colour table and two
// pixels a byte (the first in the high half), each row starting on a byte.
#include <QImage>
#include <QList>
#include <QString>

#include <cstdio>
#include <fstream>
#include <string>
#include <vector>

namespace {

void WriteWords(std::ofstream& out, const std::string& type, const std::string& name,
                const std::vector<unsigned>& words) {
    out << "static const " << type << " " << name << "[] = {";
    for (std::size_t i = 0; i < words.size(); ++i) {
        out << ((i % 12 == 0) ? "\n    " : " ") << "0x" << std::hex << words[i] << std::dec << "u,";
    }
    out << "\n};\n";
}

void WritePicture(std::ofstream& out, const std::string& name, const QImage& image) {
    std::vector<unsigned> pixels;
    for (int y = 0; y < image.height(); ++y) {
        const auto* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        pixels.insert(pixels.end(), row, row + image.width());
    }
    WriteWords(out, "unsigned int", name + "Pixels", pixels);
    out << "extern const EmbeddedPicture " << name << ";\nconst EmbeddedPicture " << name << "{"
        << image.width() << ", " << image.height() << ", " << name << "Pixels};\n\n";
}

void WritePalettePicture(std::ofstream& out, const std::string& name, const QImage& image) {
    const QList<QRgb> table = image.colorTable();
    const std::vector<unsigned> colours(table.begin(), table.end());
    std::vector<unsigned> packed;
    for (int y = 0; y < image.height(); ++y) {
        const uchar* row = image.constScanLine(y);
        for (int x = 0; x < image.width(); x += 2) {
            const unsigned second = x + 1 < image.width() ? row[x + 1] : 0;
            packed.push_back((unsigned{row[x]} << 4) | second);
        }
    }
    WriteWords(out, "unsigned int", name + "Colours", colours);
    WriteWords(out, "unsigned char", name + "Pixels", packed);
    out << "extern const EmbeddedPalettePicture " << name << ";\nconst EmbeddedPalettePicture " << name << "{"
        << image.width() << ", " << image.height() << ", " << colours.size() << ", " << name << "Colours, "
        << name << "Pixels};\n\n";
}

} // namespace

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
        std::string file = arg.substr(eq + 1);
        const bool palette = file.size() > 3 && file.compare(file.size() - 3, 3, ":16") == 0;
        if (palette) {
            file.resize(file.size() - 3);
        }
        QImage image(QString::fromStdString(file), "PNG");
        if (image.isNull()) {
            std::fprintf(stderr, "embed_pictures: cannot read %s\n", file.c_str());
            return 1;
        }
        if (palette) {
            if (image.format() != QImage::Format_Indexed8 || image.colorCount() > 16) {
                std::fprintf(stderr, "embed_pictures: %s is not a picture of 16 colours\n", file.c_str());
                return 1;
            }
            WritePalettePicture(out, name, image);
        } else {
            WritePicture(out, name, image.convertToFormat(QImage::Format_ARGB32_Premultiplied));
        }
    }
    out.close();
    return out ? 0 : 1;
}
