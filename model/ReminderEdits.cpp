/*
 * Checks one requested change against the list and the file's limits, carries it out and says in
 * one line what happened. An addition has its own path, with each check made before the document
 * is touched, so a refusal changes nothing. The other kinds first find the reminder by its number
 * and share the wording that names it.
 */
#include "ReminderEdits.h"

#include "CArchive.h"
#include "CVarnoletDoc.h"
#include "ReminderText.h"
#include "SettingsFileIo.h"

namespace {

// 65535 as "65,535": a limit said as people read it.
std::string Grouped(std::size_t n) {
    std::string digits = std::to_string(n);
    // Commas go in from the right, so positions still to come don't shift: 1000000 takes them at 4
    // and 1, giving "1,000,000". The index is signed because a short number such as 42 starts at
    // -1 and must skip the loop.
    for (auto i = static_cast<std::ptrdiff_t>(digits.size()) - 3; i > 0; i -= 3) {
        digits.insert(static_cast<std::size_t>(i), ",");
    }
    return digits;
}

// what: the text's name; which: which part of it, for a message of several lines.
bool Fits(const std::string& text, const std::string& what, const std::string& which, std::string& reason) {
    if (text.size() <= CArchive::kMaxStringBytes) {
        return true;
    }
    reason = what + " is too long: " + which + Grouped(text.size()) +
             " bytes, and the settings file keeps at most " + Grouped(CArchive::kMaxStringBytes);
    return false;
}

} // namespace

bool FitsTheFile(const CEvent& e, std::string& reason) {
    const auto& lines = e.m_astrMessage;
    if (lines.size() > CArchive::kMaxListCount) {
        reason = "the message is too long: " + Grouped(lines.size()) +
                 " lines, and the settings file keeps at most " + Grouped(CArchive::kMaxListCount);
        return false;
    }
    for (std::size_t i = 0; i < lines.size(); ++i) {
        const std::string which = lines.size() == 1 ? "" : "its line " + std::to_string(i + 1) + " is ";
        if (!Fits(lines[i], "the message", which, reason)) {
            return false;
        }
    }
    // Checking stops at the first text that is too long, so reason names just that one.
    return Fits(e.m_strWavFile, "the wave file's name", "", reason) &&
           Fits(e.m_strProgram, "the command", "", reason) &&
           Fits(e.m_strWorkDir, "the command's folder", "", reason);
}

bool ApplyReminderEdit(CVarnoletDoc& doc, ReminderEdit& edit, std::string& message) {
    if (edit.kind == ReminderEdit::Kind::Add) {
        if (!edit.added) {
            message = "no reminder to add";
            return false;
        }
        if (doc.IsFull()) {
            message = "the list is full: the settings file keeps at most " +
                      Grouped(CVarnoletDoc::kMaxEvents) + " reminders; nothing added";
            return false;
        }
        if (!FitsTheFile(*edit.added, message)) {
            return false;
        }
        // A file larger than its reader takes would not be read back at the next start.
        if (doc.EstimatedBytes() + edit.added->EstimatedBytes() > SettingsFileIo::kMaxFileBytes) {
            // The shift by 20 turns bytes into whole MiB.
            message = "the settings file would grow past " +
                      std::to_string(SettingsFileIo::kMaxFileBytes >> 20) +
                      " MiB, more than the program reads back; nothing added";
            return false;
        }
        edit.added->ComputeNext();
        // The reminder goes to the end, so with 4 in the list it becomes number 5. The message is
        // built before the move below, which leaves edit.added empty.
        message = "added reminder " + std::to_string(doc.GetEventCount() + 1) + ": " +
                  ReminderText::When(*edit.added) + ", next " + ReminderText::LocalMoment(edit.added->m_time);
        doc.AddEvent(std::move(edit.added));
        return true;
    }
    // Numbers start at 1 and indexes at 0; zero or a negative number is refused without asking the
    // document.
    CEvent* e = edit.number >= 1 ? doc.GetEvent(edit.number - 1) : nullptr;
    if (e == nullptr) {
        message = "there is no reminder " + std::to_string(edit.number) + ": the list has " +
                  std::to_string(doc.GetEventCount());
        return false;
    }
    // Worded before the switch, because Remove takes away the reminder that e points to.
    const std::string which = "reminder " + std::to_string(edit.number) + " (" + ReminderText::When(*e) + ")";
    switch (edit.kind) {
    case ReminderEdit::Kind::Remove:
        doc.RemoveEvent(edit.number - 1);
        message = "removed " + which;
        return true;
    case ReminderEdit::Kind::Enable:
        if (e->m_bEnabled) {
            // Already on: its moment stands, a due one included, which fires as it would have.
            message = which + " is already enabled, next " + ReminderText::LocalMoment(e->m_time);
            return true;
        }
        // A reminder switched back on is due at its next occurrence, not at one it missed while off.
        e->m_bEnabled = true;
        e->ComputeNext();
        message = "enabled " + which + ", next " + ReminderText::LocalMoment(e->m_time);
        return true;
    case ReminderEdit::Kind::Disable:
        // The due moment is left as it is; Enable works out a new one later.
        e->m_bEnabled = false;
        message = "disabled " + which;
        return true;
    case ReminderEdit::Kind::Add:
        break;
    }
    return false;
}
