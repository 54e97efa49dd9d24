#pragma once

class CEvent;

// The reminder pop-up as the scheduler drives it: it shows one reminder's message at a time and
// tells the scheduler when the user acknowledges it.
class IReminderPopup {
public:
    virtual ~IReminderPopup() = default;
    // Shows this reminder's message; a hidden window comes up, in front and with the focus.
    virtual void ShowReminder(const CEvent& reminder) = 0;
    // Nothing waits any longer: the window goes.
    virtual void HideReminder() = 0;
};
