#pragma once

#include "IReminderStore.h"

#include <string>

class CVarnoletDoc;

// The reminder scheduler's store on disk: the reminders in the document's settings file, the
// pop-ups waiting for acknowledgement in the pending file beside it. Failures are one line each to
// the document's report sink; the program carries on.
class ReminderFileStore final : public IReminderStore {
public:
    explicit ReminderFileStore(CVarnoletDoc& doc) : m_doc(doc) {}

    // The pop-ups an earlier run left waiting, from the pending file beside the settings file;
    // from then on SavePending keeps them there. What went wrong is told in reason (one line for
    // the user). A file that is there but could not be read is left alone and never replaced:
    // until this has read it, nothing is written there.
    PendingPopups::Entries LoadPending(std::string& reason);

    void SaveReminders() override;
    void SavePending(std::span<const PendingPopups::Entry> waiting) override;

private:
    CVarnoletDoc& m_doc;
    std::string m_strPendingPath; // empty: the pending pop-ups are not kept
};
