#include "ClockToolTip.h"

#include "BigEventCount.h"
#include "CVarnoletDoc.h"
#include "NextReminder.h"

#include <cstddef>

namespace {

constexpr std::size_t kShortUnits = 2;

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

CountUnitList ShortUnits(CountUnitList units) {
    if (units.size() > 1 && units.back().IsSeconds()) {
        units.Truncate(units.size() - 1);
    }
    units.Truncate(kShortUnits);
    return units;
}

std::string CountLine(const CVarnoletDoc& doc, CTimeValue now) {
    const BigEventCount count = CountAt(now, doc.m_timeBigEvent, doc.m_bShowWeeks);
    if (count.pastLastMoment) {
        return count.Text() + " since " + doc.m_strBigEventCaption;
    }
    return ShortCount(count.units) + (count.since ? " since " : " till ") + doc.m_strBigEventCaption;
}

} // namespace

std::string ShortCount(const CountUnitList& units) {
    std::string text;
    for (const CountUnit& unit : ShortUnits(units)) {
        text += (text.empty() ? "" : ", ") + unit.Text();
    }
    return text;
}

CTimeValue NextToolTipCountChange(const CVarnoletDoc& doc, CTimeValue now) {
    if (!now.IsValid()) {
        return now; // a clock past the last moment: the count no longer moves
    }
    const CTimeValue next = now + CTimeDelta(1);
    const BigEventCount count = CountAt(now, doc.m_timeBigEvent, doc.m_bShowWeeks);
    const CountUnitList shown = ShortUnits(count.units);
    if (shown.empty() || shown.back().IsSeconds()) {
        return next;
    }
    // Since: a minute more once a whole minute has gone by since the Big Event. Till: a minute
    // less one second after a whole number of minutes is left.
    const std::int64_t phase = (doc.m_timeBigEvent.GetTime() + (count.since ? 0 : 1)) % 60;
    return next + CTimeDelta((phase - next.GetTime() % 60 + 60) % 60);
}

std::string ClockToolTip(const CVarnoletDoc& doc, CTimeValue now) {
    return now.Format("%a %b %d, %Y") + "\n" + NextReminderLine(doc, now) + "\n" + CountLine(doc, now);
}
