#include "Snooze.h"

#include "CEvent.h"

#include <cstdio>
#include <ctime>

namespace {
constexpr int kMinutesADay = 24 * 60;
}

namespace Snooze {

int MinutesOrDefault(long long minutes) {
    return minutes >= kFewestMinutes && minutes <= kMostMinutes ? static_cast<int>(minutes) : kDefaultMinutes;
}

std::unique_ptr<CEvent> SnoozedCopy(const CEvent& shown, CTimeValue now, int minutes) {
    std::tm snoozedAt{};
    std::tm due{};
    const CTimeValue later = now + CTimeDelta(std::int64_t{60} * minutes);
    if (!now.GetLocalTm(snoozedAt) || !later.IsValid()) {
        return nullptr;
    }
    const CTimeValue dueAt = CEvent::MinuteOf(later);
    if (!dueAt.GetLocalTm(due)) {
        return nullptr;
    }
    std::unique_ptr<CEvent> copy = shown.Clone();
    copy->m_nFrequency = FREQ_ONETIME;
    copy->m_bEnabled = true;
    // The date and time it is due, as a One Time reminder keeps them; its moment is set straight,
    // not worked out from them, so that a copy due past midnight of 31 December is due next year
    // and one in the hour a clock change repeats is due in the right one of the two.
    copy->m_nMonth = static_cast<std::int16_t>(due.tm_mon + 1);
    copy->m_nDay = static_cast<std::int16_t>(due.tm_mday);
    copy->m_nHour = static_cast<std::int16_t>(due.tm_hour);
    copy->m_nMinute = static_cast<std::int16_t>(due.tm_min);
    copy->m_time = dueAt;
    copy->m_nReserved1 = kTag;
    copy->m_nReserved2 = static_cast<std::int16_t>(snoozedAt.tm_hour * 60 + snoozedAt.tm_min);
    return copy;
}

std::string Line(const CEvent& reminder) {
    const int minute = reminder.m_nReserved2;
    if (reminder.m_nReserved1 != kTag || minute < 0 || minute >= kMinutesADay) {
        return {};
    }
    char line[32];
    std::snprintf(line, sizeof line, "Snoozed at %02d:%02d", minute / 60, minute % 60);
    return line;
}

} // namespace Snooze
