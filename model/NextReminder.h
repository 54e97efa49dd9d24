#pragma once

#include "CEvent.h"

// The reminder the dispatch fires next: of the enabled reminders whose due moment can be held,
// the one due earliest (the first in the list among those due together); null when none is.
const CEvent* NextReminderDue(const CEventArray& events);
