/*
 * Keeps the name of the published folder in the profile and leaves the writing of the calendar to
 * Vdir, converting paths and reasons between QString and the file system's byte encoding. Prepare
 * only resolves and makes a folder; remembering it takes a separate call to Configure.
 */
#include "CalendarFolder.h"

#include "CProfile.h"
#include "CTimeValue.h"
#include "IcsExport.h"
#include "Vdir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {
const QString kSection = QStringLiteral("Calendar");
const QString kKey = QStringLiteral("Vdir");
} // namespace

namespace CalendarFolder {

QString Configured(const CProfile& profile) {
    return profile.GetProfileString(kSection, kKey).trimmed();
}

void Configure(CProfile& profile, const QString& folder) {
    if (folder.isEmpty()) {
        profile.RemoveKey(kSection, kKey);
    } else {
        profile.WriteProfileString(kSection, kKey, folder);
    }
    profile.Sync();
}

bool Publish(const CVarnoletDoc& doc, const QString& folder, QString& reason) {
    Vdir::Outcome outcome;
    std::string vdirReason;
    if (Vdir::Publish(doc, QFile::encodeName(folder).toStdString(), CTimeValue::GetCurrentTime(),
                      IcsExport::LocalZoneName(), outcome, vdirReason)) {
        return true;
    }
    reason = QFile::decodeName(QByteArray::fromStdString(vdirReason));
    return false;
}

QString Prepare(const QString& given, QString& reason) {
    // From /home/u, "cal/../pub" becomes /home/u/pub; a path that is already absolute is only
    // cleaned.
    const QString folder = QDir::cleanPath(QDir::current().absoluteFilePath(given));
    const QFileInfo info(folder);
    if (info.exists() && !info.isDir()) {
        reason = QStringLiteral("%1 is not a folder").arg(folder);
        return {};
    }
    // mkpath makes missing parent folders too, so a nested path needs no preparation.
    if (!info.exists() && !QDir().mkpath(folder)) {
        reason = QStringLiteral("cannot make the folder %1").arg(folder);
        return {};
    }
    return folder;
}

} // namespace CalendarFolder
