#pragma once

#include "CEvent.h"

#include <memory>
#include <string>

class CVarnoletDoc;

// A change to the reminder list made from outside the dialogs (the command line), the same
// whether the running program carries it out on its document or a command does on the file.
struct ReminderEdit {
    enum class Kind { Add, Remove, Enable, Disable };
    Kind kind = Kind::Add;
    int number = 0;                // the reminder's number in the list, from 1 (not for Add)
    std::unique_ptr<CEvent> added; // for Add: the new reminder, without its due moment yet
};

// Whether the settings file can keep e whole: each of its texts (a message line, the wave file's
// name, the command) at most CArchive::kMaxStringBytes, its message at most kMaxListCount lines.
// False, with one line in reason naming what is too long and the limit, when it cannot.
bool FitsTheFile(const CEvent& e, std::string& reason);

// Carries out the edit on doc: an added reminder gets its next due moment and goes to the end of
// the list; one switched on from off gets its next due moment from now, while one already on is
// left as it is. False, with one line in message, when the number names no reminder, or when the
// reminder to add does not fit the file, the list is full or the file would grow past what is
// read back at start (the list is unchanged); otherwise message says what was done.
bool ApplyReminderEdit(CVarnoletDoc& doc, ReminderEdit& edit, std::string& message);
