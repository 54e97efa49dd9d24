#include "CProfile.h"

#include "SettingsFileIo.h"
#include "SettingsLocation.h"
#include "StderrLine.h"

#include <QFile>
#include <QSettings>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

QString Key(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

} // namespace

CProfile::CProfile(const QString& iniPath) {
    if (iniPath.isEmpty()) {
        return;
    }
    // Looked at the way every file the program reads is: a FIFO or a device there would hold the
    // program in the open, and a regular file would be renamed over it at the first write.
    const std::string path = QFile::encodeName(iniPath).toStdString();
    SettingsFileIo::ReadResult result = SettingsFileIo::ReadResult::Ok;
    std::string reason;
    const int fd = SettingsFileIo::OpenRegularFile(path, result, reason);
    if (fd >= 0) {
        ::close(fd);
    } else if (result == SettingsFileIo::ReadResult::NotRegular) {
        SayOnStderr("profile " + path + ": " + reason + ", not read; window places are not kept");
        return;
    }
    m_settings = std::make_unique<QSettings>(iniPath, QSettings::IniFormat);
}

CProfile::~CProfile() {
    Sync();
}

// XDG's rule: a relative XDG_CONFIG_HOME is invalid and ignored. Without a home there is no
// profile, rather than one in the root folder.
QString CProfile::DefaultPath() {
    return QFile::decodeName(
        QByteArray::fromStdString(ProfileFilePath(std::getenv("XDG_CONFIG_HOME"), std::getenv("HOME"))));
}

// Plain decimal text; anything else (a hand-edited or damaged value) gives the default.
int CProfile::GetProfileInt(const QString& section, const QString& key, int defaultValue) const {
    const QVariant value = m_settings != nullptr ? m_settings->value(Key(section, key)) : QVariant();
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void CProfile::WriteProfileInt(const QString& section, const QString& key, int value) {
    if (m_settings == nullptr) {
        return;
    }
    m_settings->setValue(Key(section, key), QString::number(value));
    Sync();
}

QString CProfile::GetProfileString(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    const QVariant value = m_settings != nullptr ? m_settings->value(Key(section, key)) : QVariant();
    if (!value.isValid()) {
        return defaultValue;
    }
    // An unquoted hand-written value with commas reads as a list; it was meant as one text.
    if (value.userType() == QMetaType::QStringList) {
        return value.toStringList().join(QStringLiteral(", "));
    }
    return value.toString();
}

void CProfile::WriteProfileString(const QString& section, const QString& key, const QString& value) {
    if (m_settings == nullptr) {
        return;
    }
    m_settings->setValue(Key(section, key), value);
    Sync();
}

void CProfile::RemoveKey(const QString& section, const QString& key) {
    if (m_settings == nullptr) {
        return;
    }
    m_settings->remove(Key(section, key));
    Sync();
}

// Written through at once, so that a crash loses no position. A profile that cannot be
// written costs only the remembered places: one line, once.
void CProfile::Sync() {
    if (m_settings == nullptr) {
        return;
    }
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError && !m_reportedFailure) {
        m_reportedFailure = true;
        SayOnStderr("cannot write the profile " + m_settings->fileName().toStdString());
    }
}
