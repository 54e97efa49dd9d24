/*
 * Keeps shaped lines, a scalable font and ring images for one look, filling lines and font on
 * first request. Use() goes before the getters, since Line() and Sized() build from the font it
 * copies.
 */
#include "IconFaceCache.h"

#include "CDC.h"

IconFaceCache::IconFaceCache() : m_device(1, 1, QImage::Format_ARGB32) {}

void IconFaceCache::Use(const ClockLook& look) {
    if (m_look && SameLook(*m_look, look)) {
        return;
    }
    Forget();
    m_look = look;
    m_font = look.pFont != nullptr ? *look.pFont : CDC::DefaultFont();
    // A null font stays null, so the next null look still compares equal; a set one is pointed at
    // the copy kept here.
    if (look.pFont != nullptr) {
        m_look->pFont = &m_font;
    }
}

void IconFaceCache::Forget() {
    m_look.reset();
    m_font = QFont();
    m_lines.clear();
    m_sized.reset();
    m_rings.clear();
}

ShapedLine& IconFaceCache::Line(int pixels) {
    std::unique_ptr<ShapedLine>& line = m_lines[pixels];
    if (!line) {
        QFont sized = m_font;
        if (pixels > 0) {
            sized.setPixelSize(pixels);
        }
        line = std::make_unique<ShapedLine>();
        line->SetFont(CDC::PaintFont(sized), &m_device);
    }
    return *line;
}

SizedFont& IconFaceCache::Sized() {
    if (!m_sized) {
        m_sized.emplace(CDC::PaintFont(m_font));
    }
    return *m_sized;
}

QImage& IconFaceCache::Rings(int size) {
    return m_rings[size];
}
