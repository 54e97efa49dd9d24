#include "CEventCommands.h"

#include "CScheduleDlg.h"
#include "CVarnoletDoc.h"
#include "CVerifyDlg.h"
#include "CommandRouting.h"
#include "IServices.h"
#include "ReminderEdits.h"

#include <cstdint>
#include <map>
#include <memory>
#include <unordered_set>

CEventCommands::CEventCommands(CVarnoletDoc& doc, QWidget* owner) : m_doc(doc), m_owner(owner) {}

void CEventCommands::OnScheduleNew() {
    // Said before the user types a reminder that could not be kept.
    static_assert(CVarnoletDoc::kMaxEvents == 32767, "the text below names the limit");
    if (m_doc.IsFull()) {
        Services().MessageBox(
            m_owner,
            QStringLiteral("The list is full: the settings file keeps at most 32,767 reminders. "
                           "Remove one before you add another."),
            QStringLiteral("Scheduled Reminder"), MessageIcon::Exclamation);
        return;
    }
    CScheduleDlg dlg(m_owner);
    dlg.AddCopy(std::make_unique<CEvent>());
    dlg.m_nIndex = 0;
    if (dlg.DoModal() == IDOK && !dlg.Copies().empty()) {
        // The same rule as a reminder added from the command line: none the file could not keep.
        ReminderEdit edit;
        edit.added = dlg.Copies().front()->Clone();
        std::string message;
        if (ApplyReminderEdit(m_doc, edit, message)) {
            m_doc.WriteSettingsFile();
        } else {
            QString text = QString::fromStdString(message) + QLatin1Char('.');
            text[0] = text[0].toUpper();
            Services().MessageBox(m_owner, text, QStringLiteral("Scheduled Reminder"),
                                  MessageIcon::Exclamation);
        }
    }
    dlg.DeleteCopies();
}

namespace {

// Each document reminder as it was when Browse opened, by its Serial().
using Snapshot = std::map<std::uint64_t, std::unique_ptr<CEvent>>;

// The dialog's copies as the user means them now, in the dialog's order. While the dialog (or
// the prompt) was open the view's timer kept dispatching: a fired One Time reminder has left the
// document, and its copy, if the user did not change it, would bring it back. Such a copy is
// dropped; a changed one is kept as a new reminder. The copies are tied to their reminders by
// serial because removals shift positions. A reminder that joined the document meanwhile (a
// pop-up snoozed from its notification) is kept after them. Returns clones; the dialog keeps its
// own.
CEventArray MeantCopies(const CScheduleDlg& dlg, const CVarnoletDoc& doc, const Snapshot& asOpened) {
    std::unordered_set<std::uint64_t> existing;
    for (const auto& e : doc.m_events) {
        existing.insert(e->Serial());
    }
    CEventArray meant;
    for (std::size_t i = 0; i < dlg.Copies().size(); ++i) {
        const CEvent& copy = *dlg.Copies()[i];
        const std::uint64_t source = dlg.SourceOf(i);
        const auto opened = asOpened.find(source);
        const bool gone = source != CScheduleDlg::kNewReminder && !existing.contains(source);
        if (gone && opened != asOpened.end() && copy == *opened->second) {
            continue;
        }
        meant.push_back(copy.Clone());
    }
    for (const auto& e : doc.m_events) {
        if (!asOpened.contains(e->Serial())) {
            meant.push_back(e->Clone());
        }
    }
    return meant;
}

} // namespace

void CEventCommands::OnBrowse() {
    CScheduleDlg dlg(m_owner);
    CVerifyDlg verify(m_owner);
    Snapshot asOpened;
    for (const auto& e : m_doc.m_events) {
        dlg.AddCopy(e->Clone(), e->Serial());
        asOpened.emplace(e->Serial(), e->Clone());
    }
    dlg.m_nIndex = 0;
    // Compared with the reminders that still exist, so that one the dispatcher removed meanwhile
    // is no change of the user's.
    if (dlg.DoModal() == IDOK && !m_doc.EventsEqual(MeantCopies(dlg, m_doc, asOpened)) &&
        verify.DoModal() == IDOK) {
        // The prompt's own loop dispatches too: taken again after it.
        CEventArray meant = MeantCopies(dlg, m_doc, asOpened);
        if (!m_doc.EventsEqual(meant)) {
            m_doc.ReplaceEvents(meant);
            m_doc.WriteSettingsFile();
        }
    }
    dlg.DeleteCopies();
}

void CEventCommands::OnUpdateBrowse(CCmdUI& ui) const {
    ui.Enable(m_doc.GetEventCount() > 0);
}
