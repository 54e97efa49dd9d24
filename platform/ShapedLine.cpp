#include "ShapedLine.h"

#include "ShapedText.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace {
// Pieces kept: a count meets sixty seconds and a few dozen other pieces in a day.
constexpr qsizetype kMaxShaped = 256;

int Floor(qreal v) {
    return static_cast<int>(std::floor(v));
}

qsizetype FirstDifference(QStringView a, QStringView b) {
    const auto [ia, ib] = std::mismatch(a.cbegin(), a.cend(), b.cbegin(), b.cend());
    return ia - a.cbegin();
}
} // namespace

ShapedLine::ShapedLine() = default;
ShapedLine::~ShapedLine() = default;

void ShapedLine::SetFont(const QFont& paintFont, const QPaintDevice* device) {
    m_font = paintFont;
    m_device = device;
    const QFontMetrics metrics = device != nullptr ? QFontMetrics(m_font, device) : QFontMetrics(m_font);
    m_nAscent = metrics.ascent();
    m_nHeight = metrics.height();
    m_shaped.clear();
    m_goodJoins.clear();
    m_bWholeOnly = false;
    const QString text = std::exchange(m_text, QString());
    m_pieces.clear();
    m_offsets.clear();
    m_advance = 0;
    SetText(text);
}

qsizetype ShapedLine::PieceEnd(QStringView text, qsizetype start) {
    for (qsizetype i = start; i + 1 < text.size(); ++i) {
        if ((text[i] == u' ' || text[i] == u':') && text[i + 1] != u' ') {
            return i + 1;
        }
    }
    return text.size();
}

ShapedLine::Piece ShapedLine::Shaped(QStringView piece) {
    if (const auto found = m_shaped.find(piece); found != m_shaped.end()) {
        return found->second;
    }
    if (m_shaped.size() >= kMaxShaped) {
        m_shaped.clear(); // the current pieces are held by the line itself
    }
    const QString text = piece.toString();
    Piece shaped = std::make_shared<const ShapedText>(text, m_font, m_device);
    m_shaped.emplace(text, shaped);
    return shaped;
}

bool ShapedLine::JoinsWell(const Piece& a, const Piece& b) {
    if (a->Text().isEmpty() || b->Text().isEmpty()) {
        return true;
    }
    const quint32 pair = (quint32{a->Text().back().unicode()} << 16) | b->Text().front().unicode();
    if (m_goodJoins.contains(pair)) {
        return true;
    }
    if (!a->JoinsAs(*b, ShapedText(a->Text() + b->Text(), m_font, m_device))) {
        return false;
    }
    m_goodJoins.insert(pair);
    return true;
}

void ShapedLine::CutChanged(QStringView text) {
    // The pieces that end before the first character that changed are cut and shaped as they
    // were (a cut depends only on the characters on either side of it).
    const qsizetype changedAt = FirstDifference(m_text, text);
    qsizetype kept = 0;
    for (const Piece& piece : m_pieces) {
        if (kept + piece->Text().size() >= changedAt) {
            break;
        }
        m_next.push_back(piece);
        kept += piece->Text().size();
    }
    qsizetype start = kept;
    do {
        const qsizetype end = PieceEnd(text, start);
        const QStringView cut = text.sliced(start, end - start);
        // Mostly the piece that stood at the same place ("Secs" after "13 " as after "12 ").
        const std::size_t at = m_next.size();
        m_next.push_back(at < m_pieces.size() && m_pieces[at]->Text() == cut ? m_pieces[at] : Shaped(cut));
        if (m_next.size() > 1 && !JoinsWell(m_next[m_next.size() - 2], m_next.back())) {
            m_bWholeOnly = true; // this font shapes across blanks: from now on, whole texts
            return;
        }
        start = end;
    } while (start < text.size());
}

void ShapedLine::KeepText(QStringView text) {
    m_text.resize(text.size()); // a shorter text keeps the capacity
    std::copy(text.begin(), text.end(), m_text.begin());
}

ShapedLine::Span ShapedLine::SetText(QStringView text) {
    if (text == m_text && !m_pieces.empty()) {
        return {};
    }
    if (!m_bWholeOnly) {
        CutChanged(text);
    }
    if (m_bWholeOnly) {
        m_next.assign(1, Shaped(text));
    }
    KeepText(text);
    m_advance = 0;
    for (const Piece& piece : m_next) {
        m_nextOffsets.push_back(m_advance);
        m_advance += piece->Advance();
    }
    const Span span = Changed();
    m_pieces.swap(m_next);
    m_offsets.swap(m_nextOffsets);
    m_next.clear();
    m_nextOffsets.clear();
    return span;
}

ShapedLine::Span ShapedLine::Changed() const {
    // The pieces before the first that differs keep their places, and so their pixels; so do
    // the pieces after the last that differs when they stay where they were ("12 " becoming
    // "13 " leaves "Secs" in place).
    const std::vector<Piece>& now = m_next;
    const std::vector<Piece>& old = m_pieces;
    std::size_t same = 0;
    const auto alike = [](const Piece& a, const Piece& b) { return a == b || a->Text() == b->Text(); };
    while (same < now.size() && same < old.size() && alike(now[same], old[same])) {
        ++same;
    }
    std::size_t tail = 0;
    while (tail < now.size() - same && tail < old.size() - same) {
        const std::size_t i = now.size() - 1 - tail;
        const std::size_t j = old.size() - 1 - tail;
        if (!alike(now[i], old[j]) || m_nextOffsets[i] != m_offsets[j]) {
            break;
        }
        ++tail;
    }
    // What lies between may differ: the boxes of the pieces that changed, and wherever the ink
    // of those pieces, old and new, reaches. The neighbours' ink stays as it was.
    ShapedText::InkReach ink{std::numeric_limits<qreal>::max(), std::numeric_limits<qreal>::lowest()};
    const auto reach = [&ink](const std::vector<Piece>& pieces, const std::vector<qreal>& offsets,
                              std::size_t from, std::size_t to) {
        for (std::size_t i = from; i < to; ++i) {
            const ShapedText::InkReach piece = pieces[i]->Ink();
            if (!piece.IsEmpty()) {
                ink.left = std::min(ink.left, offsets[i] + piece.left);
                ink.right = std::max(ink.right, offsets[i] + piece.right);
            }
        }
    };
    reach(now, m_nextOffsets, same, now.size() - tail);
    reach(old, m_offsets, same, old.size() - tail);
    if (ink.IsEmpty()) {
        return {}; // nothing was there, nothing is
    }
    const qreal boxStart = same < m_nextOffsets.size() ? m_nextOffsets[same] : m_advance;
    Span span;
    span.left = Floor(std::min(boxStart, ink.left));
    span.right = tail == 0
                     ? Span::kToTheEnd
                     : static_cast<int>(std::ceil(std::max(m_nextOffsets[now.size() - tail], ink.right)));
    return span;
}

// The width rounds the whole advance as QFontMetrics::horizontalAdvance does.
QSize ShapedLine::Extent() const {
    return {static_cast<int>(std::lround(m_advance)), m_nHeight};
}

void ShapedLine::Draw(QPainter& painter, QPoint topLeft, const QRect& area) const {
    const int baseline = topLeft.y() + m_nAscent;
    const bool stamp = ShapedText::CanStamp(painter, m_font);
    for (std::size_t i = 0; i < m_pieces.size(); ++i) {
        const qreal start = topLeft.x() + m_offsets[i];
        const ShapedText::InkReach ink = m_pieces[i]->Ink();
        if (ink.IsEmpty() || start + ink.right <= area.left() || start + ink.left >= area.right() + 1) {
            continue;
        }
        m_pieces[i]->Draw(painter, start, baseline, stamp, area);
    }
}
