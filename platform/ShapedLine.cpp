#include "ShapedLine.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace {
// Remembered pairs: the count line meets sixty seconds and a few more pieces in a minute.
constexpr qsizetype kMaxJoins = 512;

int Floor(qreal v) {
    return static_cast<int>(std::floor(v));
}
} // namespace

void ShapedLine::SetFont(const QFont& paintFont, const QPaintDevice* device) {
    m_font = paintFont;
    m_device = device;
    const QFontMetrics metrics = device != nullptr ? QFontMetrics(m_font, device) : QFontMetrics(m_font);
    m_nAscent = metrics.ascent();
    m_nHeight = metrics.height();
    m_goodJoins.clear();
    m_bWholeOnly = false;
    const QString text = m_text;
    m_text.clear();
    m_pieces.clear();
    m_offsets.clear();
    m_advance = 0;
    SetText(text);
}

std::vector<QString> ShapedLine::Cut(const QString& text) {
    std::vector<QString> pieces;
    qsizetype start = 0;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar before = text[i - 1];
        if (text[i] == u' ' && (before == u',' || before == u'&') && i + 1 < text.size()) {
            pieces.push_back(text.mid(start, i + 1 - start));
            start = i + 1;
        }
    }
    if (start < text.size() || pieces.empty()) {
        pieces.push_back(text.mid(start));
    }
    return pieces;
}

int ShapedLine::SetText(const QString& text) {
    if (text == m_text && !m_pieces.empty()) {
        return kUnchanged;
    }
    m_text = text;
    const std::vector<QString> cut = m_bWholeOnly ? std::vector<QString>{text} : Cut(text);
    // The pieces before the first that differs keep their shaping and their places.
    std::size_t same = 0;
    while (same < cut.size() && same < m_pieces.size() && cut[same] == m_pieces[same].Text()) {
        ++same;
    }
    const qreal changedFrom = same < m_offsets.size() ? m_offsets[same] : m_advance;
    // Ink of the old pieces and the new may reach left of where they start.
    qreal overhang = 0;
    for (std::size_t i = same; i < m_pieces.size(); ++i) {
        overhang = std::max(overhang, m_pieces[i].OverhangLeft());
    }
    m_pieces.resize(same);
    m_offsets.resize(same);
    m_advance = same > 0 ? m_offsets.back() + m_pieces.back().Advance() : 0;
    for (std::size_t i = same; i < cut.size(); ++i) {
        m_pieces.emplace_back(cut[i], m_font, m_device);
        m_offsets.push_back(m_advance);
        m_advance += m_pieces.back().Advance();
        overhang = std::max(overhang, m_pieces.back().OverhangLeft());
        if (i > 0 && !JoinsWell(i)) {
            // This font shapes across the blank: from now on every text is shaped whole.
            m_bWholeOnly = true;
            ShapeWhole();
            return Floor(-std::max(overhang, m_pieces.back().OverhangLeft()));
        }
    }
    return Floor(changedFrom - overhang);
}

bool ShapedLine::JoinsWell(std::size_t i) {
    const ShapedText& before = m_pieces[i - 1];
    const ShapedText& after = m_pieces[i];
    const QString key = before.Text() + QChar(0x1F) + after.Text();
    if (m_goodJoins.contains(key)) {
        return true;
    }
    if (!before.JoinsAs(after, ShapedText(before.Text() + after.Text(), m_font, m_device))) {
        return false;
    }
    if (m_goodJoins.size() >= kMaxJoins) {
        m_goodJoins.clear();
    }
    m_goodJoins.insert(key);
    return true;
}

void ShapedLine::ShapeWhole() {
    m_pieces.clear();
    m_offsets.clear();
    m_pieces.emplace_back(m_text, m_font, m_device);
    m_offsets.push_back(0);
    m_advance = m_pieces.back().Advance();
}

// The width rounds the whole advance as QFontMetrics::horizontalAdvance does.
QSize ShapedLine::Extent() const {
    return {static_cast<int>(std::lround(m_advance)), m_nHeight};
}

void ShapedLine::Draw(QPainter& painter, QPoint topLeft, const QRect& area) const {
    const int baseline = topLeft.y() + m_nAscent;
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const ShapedText& piece = m_pieces[i];
        const qreal start = topLeft.x() + m_offsets[i];
        const qreal inkLeft = start - piece.OverhangLeft();
        const qreal inkRight = start + piece.Advance() + piece.OverhangRight();
        if (inkRight < area.left() || inkLeft > area.right() + 1) {
            continue;
        }
        piece.Draw(painter, start, baseline);
    }
}
