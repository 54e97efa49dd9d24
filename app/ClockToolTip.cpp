#include "ClockToolTip.h"

#include "BigEventCount.h"
#include "CVarnoletDoc.h"
#include "NextReminder.h"

#include <cstddef>
#include <vector>

namespace {

constexpr std::size_t kShortUnits = 2;

std::vector<std::string> CountPieces(const std::string& count) {
    std::vector<std::string> pieces;
    std::size_t start = 0;
    while (start <= count.size()) {
        std::size_t end = count.find(", ", start);
        if (end == std::string::npos) {
            end = count.size();
        }
        std::string piece = count.substr(start, end - start);
        if (piece.rfind("& ", 0) == 0) {
            piece.erase(0, 2);
        }
        if (!piece.empty()) {
            pieces.push_back(piece);
        }
        start = end + 2;
    }
    return pieces;
}

bool IsSeconds(const std::string& piece) {
    return piece.ends_with(" Sec") || piece.ends_with(" Secs");
}

std::string NextReminderLine(const CVarnoletDoc& doc, CTimeValue now) {
    const CEvent* next = NextReminderDue(doc.m_events);
    if (next == nullptr) {
        return "No reminder due";
    }
    // The day only when it is not today.
    const bool today = next->m_time.Format("%Y%m%d") == now.Format("%Y%m%d");
    std::string line = "Next reminder: " + next->m_time.Format(today ? "%H:%M" : "%H:%M %a %b %d");
    if (!next->m_astrMessage.empty() && !next->m_astrMessage.front().empty()) {
        line += ", " + next->m_astrMessage.front();
    }
    return line;
}

std::string CountLine(const CVarnoletDoc& doc, CTimeValue now) {
    if (!now.IsValid() && CTimeValue::ClockPastLastMoment()) {
        return std::string(kCountPastLastMoment) + " since " + doc.m_strBigEventCaption;
    }
    const bool since = IsCountSince(now, doc.m_timeBigEvent);
    const CTimeValue from = since ? doc.m_timeBigEvent : now;
    const CTimeValue to = since ? now : doc.m_timeBigEvent;
    const std::string count =
        doc.m_bShowWeeks != 0 ? FormatCountWeeks(from, to) : FormatCountMonths(from, to);
    return ShortCount(count) + (since ? " since " : " till ") + doc.m_strBigEventCaption;
}

} // namespace

std::string ShortCount(const std::string& count) {
    std::vector<std::string> pieces = CountPieces(count);
    if (pieces.size() > 1 && IsSeconds(pieces.back())) {
        pieces.pop_back();
    }
    std::string text;
    for (std::size_t i = 0; i < pieces.size() && i < kShortUnits; ++i) {
        text += (i == 0 ? "" : ", ") + pieces[i];
    }
    return text;
}

std::string ClockToolTip(const CVarnoletDoc& doc, CTimeValue now) {
    return now.Format("%a %b %d, %Y") + "\n" + NextReminderLine(doc, now) + "\n" + CountLine(doc, now);
}
