#include "CProfile.h"

#include <QDir>
#include <QSettings>
#include <QStringList>

#include <cstdio>

namespace {

QString Key(const QString& section, const QString& key) {
    return section + QLatin1Char('/') + key;
}

} // namespace

CProfile::CProfile(const QString& iniPath)
    : m_settings(std::make_unique<QSettings>(iniPath, QSettings::IniFormat)) {}

CProfile::~CProfile() {
    Sync();
}

// XDG's rule: a relative XDG_CONFIG_HOME is invalid and ignored.
QString CProfile::DefaultPath() {
    QString base = qEnvironmentVariable("XDG_CONFIG_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base)) {
        base = QDir::homePath() + QStringLiteral("/.config");
    }
    return base + QStringLiteral("/varnolet.ini");
}

// Plain decimal text; anything else (a hand-edited or damaged value) gives the default.
int CProfile::GetProfileInt(const QString& section, const QString& key, int defaultValue) const {
    const QVariant value = m_settings->value(Key(section, key));
    if (!value.isValid()) {
        return defaultValue;
    }
    bool ok = false;
    const int number = value.toString().trimmed().toInt(&ok, 10);
    return ok ? number : defaultValue;
}

void CProfile::WriteProfileInt(const QString& section, const QString& key, int value) {
    m_settings->setValue(Key(section, key), QString::number(value));
    Sync();
}

QString CProfile::GetProfileString(const QString& section, const QString& key,
                                   const QString& defaultValue) const {
    const QVariant value = m_settings->value(Key(section, key));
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
    m_settings->setValue(Key(section, key), value);
    Sync();
}

void CProfile::RemoveKey(const QString& section, const QString& key) {
    m_settings->remove(Key(section, key));
    Sync();
}

// Written through at once, so that a crash loses no position. A profile that cannot be
// written costs only the remembered places: one line, once.
void CProfile::Sync() {
    m_settings->sync();
    if (m_settings->status() == QSettings::AccessError && !m_reportedFailure) {
        m_reportedFailure = true;
        std::fprintf(stderr, "varnolet: cannot write the profile %s\n", qPrintable(m_settings->fileName()));
    }
}
