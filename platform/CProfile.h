#pragma once

#include <QString>
#include <memory>

class QSettings;

// The application's profile: an INI file of sections and keys, $XDG_CONFIG_HOME/varnolet.ini
// (default ~/.config/varnolet.ini). Values are written through at once.
class CProfile {
public:
    // With an empty path (no home to keep it in) every value is its default and nothing is kept.
    explicit CProfile(const QString& iniPath);
    ~CProfile();
    CProfile(const CProfile&) = delete;
    CProfile& operator=(const CProfile&) = delete;

    // Empty when neither XDG_CONFIG_HOME nor HOME gives a folder.
    static QString DefaultPath();

    int GetProfileInt(const QString& section, const QString& key, int defaultValue) const;
    void WriteProfileInt(const QString& section, const QString& key, int value);
    QString GetProfileString(const QString& section, const QString& key,
                             const QString& defaultValue = {}) const;
    void WriteProfileString(const QString& section, const QString& key, const QString& value);
    void RemoveKey(const QString& section, const QString& key);
    void Sync();

private:
    std::unique_ptr<QSettings> m_settings;
    bool m_reportedFailure = false;
};
