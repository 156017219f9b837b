/*
 * Gives each widget test its own settings location: the constructor points XDG_CONFIG_HOME at a
 * folder inside a temporary directory and reloads the process-wide settings from there, the
 * destructor restores the saved variable, and the helpers read, write and fill files under that
 * directory.
 */
#include "tests/gui/GuiTestEnv.h"

#include "core/AppSettings.h"
#include "platform/SettingsStore.h"

#include <QDir>
#include <QFile>

using namespace razo;

GuiTestEnv::GuiTestEnv() : m_oldConfigHome(qgetenv("XDG_CONFIG_HOME"))
{
    QDir(m_dir.path()).mkpath(QStringLiteral("config"));
    // Set before loadSettings so the load reads the new, empty location instead of the user's real
    // settings.
    qputenv("XDG_CONFIG_HOME", (m_dir.path() + QStringLiteral("/config")).toLocal8Bit());
    // Reset first so values left by an earlier test in the same process do not survive into this
    // one.
    appSettings() = AppSettings{};
    loadSettings();
    m_settings = appSettings();
}

GuiTestEnv::~GuiTestEnv() { qputenv("XDG_CONFIG_HOME", m_oldConfigHome); }

QString GuiTestEnv::stored(const QString& section, const QString& key) const
{
    razo::SettingsStore store;
    return store.readString(section, key);
}

void GuiTestEnv::store(const QString& section, const QString& key, const QString& value)
{
    razo::SettingsStore store;
    store.writeString(section, key, value);
    // Flushed at once so code under test that opens its own store sees the value.
    store.sync();
}

QString GuiTestEnv::makeFolder(const QString& name, std::initializer_list<std::pair<const char*, int>> files)
{
    const QString folder = m_dir.path() + QLatin1Char('/') + name;
    QDir().mkpath(folder);
    for (const auto& [file, size] : files) {
        QFile out(folder + QLatin1Char('/') + QLatin1String(file));
        out.open(QIODevice::WriteOnly);
        out.write(QByteArray(size, 'x'));
    }
    return folder;
}
