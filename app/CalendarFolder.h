#pragma once

#include <QString>

class CProfile;
class CVarnoletDoc;

// The folder the reminders are published to as a calendar (a vdir, see model/Vdir.h), named in the
// profile ("Calendar"/"Vdir"; none: nothing is published). The program and the command line that
// changes the settings file both bring it up to date after each change; it is never read back.
namespace CalendarFolder {

QString Configured(const CProfile& profile);
// The folder from now on; empty: none.
void Configure(CProfile& profile, const QString& folder);

// Brings folder up to date with doc. False with one line in reason; what could be written is.
bool Publish(const CVarnoletDoc& doc, const QString& folder, QString& reason);

// The folder to publish to that the command line names, made absolute from the current folder
// and made when it is missing; empty with one line in reason when it is no folder or cannot be made.
QString Prepare(const QString& given, QString& reason);

} // namespace CalendarFolder
