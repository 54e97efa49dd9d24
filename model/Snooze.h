#pragma once

#include "CTimeValue.h"

#include <cstdint>
#include <memory>
#include <string>

class CEvent;

// Putting off a shown pop-up: a One Time copy of the reminder, with its message and actions, due
// a few minutes on. The copy is an ordinary reminder of the settings file, so an older program
// reads, lists and fires it as well. It remembers when it was snoozed in the two reserved fields
// of the record, which every reader keeps as they are: a tag in the first and the minute of the
// day in the second, for the line its pop-up shows ("Snoozed at 09:00").
namespace Snooze {

inline constexpr int kDefaultMinutes = 10;
inline constexpr int kFewestMinutes = 1;
inline constexpr int kMostMinutes = 1440;
// "SN" in the first reserved field.
inline constexpr std::int16_t kTag = 0x534E;

// A snooze time as the profile or the command line gives it: the default when it is none of
// kFewestMinutes to kMostMinutes.
int MinutesOrDefault(long long minutes);

// The copy of shown, snoozed at now, due at the start of the minute `minutes` later; null when
// that moment cannot be held.
std::unique_ptr<CEvent> SnoozedCopy(const CEvent& shown, CTimeValue now, int minutes);

// "Snoozed at 09:00" for a copy SnoozedCopy made; empty for any other reminder.
std::string Line(const CEvent& reminder);

} // namespace Snooze
