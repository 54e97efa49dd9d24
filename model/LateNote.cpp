#include "LateNote.h"

#include "CEvent.h"
#include "Snooze.h"

namespace {

bool LateAt(CTimeValue due, CTimeValue now) {
    return due.IsValid() && now.IsValid() && (now - due).GetTotalSeconds() > LateNote::kDispatchCycle;
}

// The minute of a valid moment, as the due test takes it.
std::int64_t Minute(CTimeValue t) {
    return t.GetTime() - t.GetTime() % 60;
}

} // namespace

LateNote LateNote::Assess(const CEvent& fired, CTimeValue now) {
    if (!LateAt(fired.m_time, now)) {
        return {};
    }
    LateNote note{fired.m_time, 1};
    if (fired.m_nFrequency == FREQ_ONETIME) {
        return note;
    }
    // Each occurrence from the one before it, as the reminder would have moved on had it fired
    // then; one that is due by the minute now went by as well.
    const std::unique_ptr<CEvent> walk = fired.Clone();
    while (note.missed < kMostCounted) {
        const CTimeValue from = walk->m_time;
        std::tm local{};
        if (!from.GetLocalTm(local)) {
            break;
        }
        walk->ComputeNextAfterLocalTm(from, local);
        const CTimeValue next = walk->m_time;
        if (!next.IsValid() || next <= from || Minute(next) > Minute(now)) {
            break;
        }
        ++note.missed;
    }
    return note;
}

LateNote LateNote::ShownAgain(const LateNote& kept, CTimeValue due, CTimeValue now) {
    if (kept.IsLate() || !LateAt(due, now)) {
        return kept;
    }
    return LateNote{due, 1};
}

std::string LateNote::Line(CTimeValue now) const {
    if (!IsLate() || !due.IsValid()) {
        return {};
    }
    // 24-hour time, so that 21:00 never reads as 09:00; the day without a leading zero.
    std::string line = "Due " + due.Format("%H:%M, %a %b ") + std::to_string(due.GetDay());
    if (due.GetYear() != now.GetYear()) {
        line += ", " + std::to_string(due.GetYear());
    }
    if (missed >= kMostCounted) {
        line += " (" + std::to_string(kMostCounted) + " or more missed)";
    } else if (missed > 1) {
        line += " (" + std::to_string(missed) + " missed)";
    }
    return line;
}

std::string LateNote::PopupLine(const CEvent& shown, CTimeValue now) const {
    const std::string snoozed = Snooze::Line(shown);
    std::string late = Line(now);
    if (snoozed.empty() || late.empty()) {
        return snoozed + late;
    }
    late.front() = 'd'; // "Due ..." goes on after the snooze
    return snoozed + "; " + late;
}
