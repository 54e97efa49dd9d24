#include "SizedFont.h"

#include <QList>
#include <QPointF>
#include <QRectF>

namespace {
// Texts kept set: the faces meet a few dozen sizes of the digits and the minute's texts.
constexpr qsizetype kMaxSet = 512;
} // namespace

SizedFont::SizedFont(const QFont& paintFont) : m_font(QRawFont::fromFont(paintFont)) {}

const QRawFont& SizedFont::At(int pixels) {
    auto found = m_sizes.find(pixels);
    if (found == m_sizes.end()) {
        QRawFont sized = m_font;
        sized.setPixelSize(pixels);
        found = m_sizes.emplace(pixels, std::move(sized)).first;
    }
    return found->second;
}

const SizedFont::Setting& SizedFont::Kept(const QString& text, int pixels) {
    const std::pair<int, QString> key(pixels, text);
    if (const auto found = m_set.constFind(key); found != m_set.constEnd()) {
        return *found;
    }
    if (m_set.size() >= kMaxSet) {
        m_set.clear();
    }
    const QRawFont& font = At(pixels);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Kerned as the text layout kerns; the places add up the advances as it does.
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at(0, 0);
    QRectF ink;
    for (qsizetype i = 0; i < glyphs.size() && i < advances.size(); ++i) {
        positions.append(at);
        ink |= font.boundingRect(glyphs[i]).translated(at);
        at += QPointF(advances[i].x(), 0);
    }
    Setting setting;
    setting.run.setRawFont(font);
    setting.run.setGlyphIndexes(glyphs);
    setting.run.setPositions(positions);
    setting.ink = ink.toAlignedRect();
    return *m_set.insert(key, std::move(setting));
}

const QGlyphRun& SizedFont::Set(const QString& text, int pixels) {
    return Kept(text, pixels).run;
}

QRect SizedFont::Ink(const QString& text, int pixels) {
    return Kept(text, pixels).ink;
}

QRect SizedFont::DigitRows(int pixels) {
    auto found = m_digitRows.find(pixels);
    if (found == m_digitRows.end()) {
        // Where a glyph stands along the line does not move its ink up or down; and its shape is
        // cheap to look at, where its advance is hinted afresh each time.
        const QRawFont& font = At(pixels);
        QRectF ink;
        for (const quint32 glyph : font.glyphIndexesForString(QStringLiteral("0123456789"))) {
            ink |= font.boundingRect(glyph);
        }
        const QRect rows = ink.toAlignedRect();
        found = m_digitRows.emplace(pixels, QRect(0, rows.top(), 0, rows.height())).first;
    }
    return found->second;
}
