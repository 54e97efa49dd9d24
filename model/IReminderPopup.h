#pragma once

#include <string>

class CEvent;

// The reminder pop-up as the scheduler drives it: it shows one reminder's message at a time and
// tells the scheduler when the user acknowledges it.
class IReminderPopup {
public:
    virtual ~IReminderPopup() = default;
    // Shows this reminder's message, and below it lateLine unless that is empty (it says when a
    // reminder that fired late was due); a hidden window comes up, in front and with the focus.
    virtual void ShowReminder(const CEvent& reminder, const std::string& lateLine) = 0;
    // Nothing waits any longer: the window goes.
    virtual void HideReminder() = 0;
};
