#pragma once

#include "CEvent.h"
#include "CReminderWnd.h"
#include "ReminderRecords.h"

#include <cstdint>
#include <memory>
#include <string>

namespace remtest {

// The first message line of the entry the window shows, or "(none)".
inline std::string Shown(const CReminderWnd& wnd) {
    const CEvent* e = wnd.GetCurrentEntry();
    return e != nullptr && !e->m_astrMessage.empty() ? e->m_astrMessage.front() : std::string("(none)");
}

} // namespace remtest
