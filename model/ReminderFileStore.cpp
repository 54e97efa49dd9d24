#include "ReminderFileStore.h"

#include "CVarnoletDoc.h"

PendingPopups::Entries ReminderFileStore::LoadPending(std::string& reason) {
    reason.clear();
    PendingPopups::Entries entries;
    if (m_doc.m_strCfgPath.empty()) {
        return entries;
    }
    const std::string path = PendingPopups::PathBeside(m_doc.m_strCfgPath);
    if (PendingPopups::Read(path, entries, reason)) {
        m_strPendingPath = path;
    }
    return entries;
}

void ReminderFileStore::SaveReminders() {
    m_doc.WriteSettingsFile(); // says itself what went wrong
}

void ReminderFileStore::SavePending(std::span<const PendingPopups::Entry> waiting) {
    if (m_strPendingPath.empty()) {
        return;
    }
    std::string reason;
    // The pending file is as private as the settings file it comes from.
    if (!PendingPopups::Write(m_strPendingPath, waiting, reason, m_doc.m_strCfgPath)) {
        m_doc.Tell("cannot keep the pending pop-ups in " + m_strPendingPath + ": " + reason);
    }
}
