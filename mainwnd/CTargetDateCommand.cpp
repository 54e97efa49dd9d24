/*
 * Lets the user edit the moment counted to and its caption. The dialog works on copies of the
 * document's two values, which are copied back only after OK.
 */
#include "CTargetDateCommand.h"

#include "CBigEventDlg.h"
#include "CVarnoletDoc.h"
#include "IOptionHost.h"
#include "IServices.h"
#include "Resource.h"
#include "Text.h"

CTargetDateCommand::CTargetDateCommand(CVarnoletDoc& doc, IOptionHost& host, QWidget* owner)
    : m_doc(doc), m_host(host), m_owner(owner) {}

bool CTargetDateCommand::OnCommand(int id) {
    if (id != ID_EVENTS_TARGETDATE) {
        return false;
    }
    OnTargetDate();
    return true;
}

void CTargetDateCommand::OnTargetDate() {
    CBigEventDlg dlg(m_owner);
    dlg.m_timeTarget = m_doc.m_timeBigEvent;
    dlg.m_strCaption = m_doc.m_strBigEventCaption;
    // OK comes only with a moment the document can hold: the dialog refuses any other.
    if (dlg.DoModal() != IDOK) {
        return;
    }
    m_doc.m_timeBigEvent = dlg.m_timeTarget;
    m_doc.m_strBigEventCaption = dlg.m_strCaption;
    m_host.SetFrameTitle(ToQString(m_doc.m_strBigEventCaption) + QStringLiteral(" Clock"));
    // This repaints the label with the caption; the count's text takes the new moment at the next
    // beat.
    m_host.InvalidateView();
    m_doc.WriteSettingsFile();
}
