#pragma once
// Per-user persistent settings of company "Harkel", application "Razoziraz":
// an INI file under the XDG configuration folder ($XDG_CONFIG_HOME, else
// ~/.config) at Harkel/Razoziraz.conf. Sections are spelled like registry
// sections ("Settings\\FTP"); both "\\" and "/" separate their levels.
// The file holds the FTP password, so it is kept at mode 0600.
#include <QString>

#include <memory>
#include <system_error>

class QSettings;

namespace razo {

class SettingsStore {
public:
    // The per-user store, at the location the environment gives now.
    SettingsStore();
    // A store kept in a given INI file.
    explicit SettingsStore(const QString& iniFile);
    ~SettingsStore();

    SettingsStore(const SettingsStore&) = delete;
    SettingsStore& operator=(const SettingsStore&) = delete;

    // Missing, or not a whole number (after trimming blanks): the default.
    int readInt(const QString& section, const QString& key, int defaultValue) const;
    QString readString(const QString& section, const QString& key, const QString& defaultValue = QString()) const;
    bool contains(const QString& section, const QString& key) const;

    void writeInt(const QString& section, const QString& key, int value);
    void writeString(const QString& section, const QString& key, const QString& value);

    // Writes pending changes to the file and keeps it at mode 0600.
    std::error_code sync();
    QString fileName() const;

    // Where the per-user store lives with the current environment.
    static QString defaultFileName();

private:
    QString qtKey(const QString& section, const QString& key) const;
    // Before the first write: a missing file is created private, so that it
    // never exists readable by others.
    void ensurePrivateFile();

    std::unique_ptr<QSettings> m_settings;
    QString m_fileName;
    bool m_fileChecked = false;
    bool m_written = false;
};

} // namespace razo
