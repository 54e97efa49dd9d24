#pragma once

#include "CommandRouting.h"

class CVarnoletDoc;
class IOptionHost;
class QWidget;

// Events > Target Date: the Big Event dialog on the document's Big Event. OK stores the moment
// and caption, retitles the main window "<caption> Clock", repaints the view and writes the
// settings file at once; Cancel changes nothing.
class CTargetDateCommand : public ICommandTarget {
public:
    // owner: the window the dialog belongs to (the view); nothing here is owned.
    CTargetDateCommand(CVarnoletDoc& doc, IOptionHost& host, QWidget* owner);

    bool OnCommand(int id) override;

    void OnTargetDate();

private:
    CVarnoletDoc& m_doc;
    IOptionHost& m_host;
    QWidget* m_owner;
};
