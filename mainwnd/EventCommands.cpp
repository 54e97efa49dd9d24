/*
 * Lets the user add or edit reminders through a modal dialog that works on copies, so the document
 * changes only after OK. A confirmed change goes into the document and is then written to the
 * settings file.
 */
#include "EventCommands.h"

#include "CScheduleDlg.h"
#include "CVarnoletDoc.h"
#include "CVerifyDlg.h"
#include "CommandRouting.h"
#include "IServices.h"

#include <memory>

CEventCommands::CEventCommands(CVarnoletDoc& doc, QWidget* owner) : m_doc(doc), m_owner(owner) {}

void CEventCommands::OnScheduleNew() {
    CScheduleDlg dlg(m_owner);
    dlg.AddCopy(std::make_unique<CEvent>());
    dlg.m_nIndex = 0;
    if (dlg.DoModal() == IDOK && !dlg.Copies().empty()) {
        CEvent& added = *dlg.Copies().front();
        // The next due moment is worked out before cloning, so the document's copy already carries
        // it.
        added.ComputeNext();
        m_doc.AddEvent(added.Clone());
        m_doc.WriteSettingsFile();
    }
    dlg.DeleteCopies();
}

void CEventCommands::OnBrowse() {
    CScheduleDlg dlg(m_owner);
    CVerifyDlg verify(m_owner);
    CEventArray copies;
    m_doc.CopyEventsTo(copies);
    for (std::size_t i = 0; i < copies.size(); ++i) {
        dlg.AddCopy(std::move(copies[i]), static_cast<int>(i));
    }
    dlg.m_nIndex = 0;
    // The order of the tests matters: the confirmation appears only after OK and only when the
    // copies differ from the document's reminders.
    if (dlg.DoModal() == IDOK && !m_doc.EventsEqual(dlg.Copies()) && verify.DoModal() == IDOK) {
        m_doc.ReplaceEvents(dlg.Copies());
        m_doc.WriteSettingsFile();
    }
    dlg.DeleteCopies();
}

void CEventCommands::OnUpdateBrowse(CCmdUI& ui) const {
    ui.Enable(m_doc.GetEventCount() > 0);
}
