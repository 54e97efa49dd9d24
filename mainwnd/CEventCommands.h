#pragma once

class CCmdUI;
class CVarnoletDoc;
class QWidget;

// Events > Schedule (New) and Events > Browse, for the view that owns this and routes the two
// commands here. A commit (a reminder added, "Yes" to the save prompt) reaches the settings file
// at once.
class CEventCommands {
public:
    // owner: the window the dialogs belong to (the view); not owned.
    CEventCommands(CVarnoletDoc& doc, QWidget* owner);

    // A new reminder, edited in the dialog; -Finished- adds it to the end of the list.
    void OnScheduleNew();
    // Every reminder, edited as copies; a change is saved only after "Yes" to the prompt, all
    // or nothing. A reminder that fired and left the list while the dialog was open stays gone,
    // unless the user changed its copy.
    void OnBrowse();
    // Browse has something to show only while the list holds a reminder.
    void OnUpdateBrowse(CCmdUI& ui) const;

private:
    CVarnoletDoc& m_doc;
    QWidget* m_owner;
};
