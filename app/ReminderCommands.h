#pragma once

#include "ReminderRequest.h"

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <functional>
#include <string>

class CVarnoletDoc;

// Carries out a request on the settings file at settingsPath and gives the exit status: 0 done,
// 1 the file could not be read or written, 2 bad input (one line said, nothing written). A change
// goes to the copy that runs for that file, when one does, and is made on the file under the
// file's lock otherwise, so that the two never write over each other.
int RunReminderRequest(const ReminderRequest& request, const std::string& settingsPath);

// What the running copy is sent for a change, and how it reads it back: "reminders" and the
// arguments, each percent-encoded, on one line.
QByteArray RemoteCommandFor(const ReminderRequest& request);
bool IsRemoteReminderCommand(const QByteArray& command);

// What the running copy does for a later start beyond changing its document's list.
struct RunningCopyActions {
    // Snoozes the shown pop-up for minutes; false when no pop-up is shown.
    std::function<bool(int minutes)> snooze;
    // Publishes the reminders to folder from now on (none when empty); false with one line in reason
    // when the folder could not be brought up to date.
    std::function<bool(const QString& folder, QString& reason)> publishVdir;
};

// The running copy's side: the change carried out on its document and written; the reply line is
// "<status> <message>".
QByteArray AnswerRemoteCommand(CVarnoletDoc& doc, const QByteArray& command,
                               const RunningCopyActions& actions = {});

// A change asked for by another start, carried out on the running copy's own document; the
// answer is the status (0 or 2) and what to print (an import lists each component on a line of
// its own, its last line the sum). The caller writes the settings file.
int ApplyReminderRequest(CVarnoletDoc& doc, const ReminderRequest& request, QString& answer);

// The --list text (plain or JSON) of doc, as printed.
QString ListText(const CVarnoletDoc& doc, bool json);
// The --agenda (plain or JSON) of doc written to out as it is worked out, occurrence by
// occurrence, so that a long one never waits whole in memory; false when out could not take it.
bool PrintAgenda(const CVarnoletDoc& doc, int days, bool json, std::FILE* out);
