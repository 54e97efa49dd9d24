#include "SizedFont.h"

#include <QList>
#include <QPointF>
#include <QRectF>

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

QGlyphRun SizedFont::Set(const QString& text, int pixels) {
    const QRawFont& font = At(pixels);
    const QList<quint32> glyphs = font.glyphIndexesForString(text);
    // Kerned as the text layout kerns; the places add up the advances as it does.
    const QList<QPointF> advances = font.advancesForGlyphIndexes(glyphs, QRawFont::KernedAdvances);
    QList<QPointF> positions;
    positions.reserve(glyphs.size());
    QPointF at(0, 0);
    for (const QPointF& advance : advances) {
        positions.append(at);
        at += QPointF(advance.x(), 0);
    }
    QGlyphRun run;
    run.setRawFont(font);
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    return run;
}

QRect SizedFont::Ink(const QString& text, int pixels) {
    const QGlyphRun run = Set(text, pixels);
    const QRawFont font = run.rawFont();
    const QList<quint32> glyphs = run.glyphIndexes();
    const QList<QPointF> positions = run.positions();
    QRectF ink;
    for (qsizetype i = 0; i < glyphs.size(); ++i) {
        ink |= font.boundingRect(glyphs[i]).translated(positions[i]);
    }
    return ink.toAlignedRect();
}
