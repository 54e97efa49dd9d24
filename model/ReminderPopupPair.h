#pragma once

#include "IReminderPopup.h"

// Two faces of the one pop-up, told the same in the same order: the pop-up window first, then
// the desktop's notification beside it. Either may be the one the user acknowledges with.
class ReminderPopupPair final : public IReminderPopup {
public:
    // Both must outlive the pair.
    ReminderPopupPair(IReminderPopup& first, IReminderPopup& second) : m_first(first), m_second(second) {}

    void ShowReminder(const CEvent& reminder, const std::string& lateLine) override {
        m_first.ShowReminder(reminder, lateLine);
        m_second.ShowReminder(reminder, lateLine);
    }
    void HideReminder() override {
        m_first.HideReminder();
        m_second.HideReminder();
    }

private:
    IReminderPopup& m_first;
    IReminderPopup& m_second;
};
