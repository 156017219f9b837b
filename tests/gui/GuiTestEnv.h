#pragma once
// Shared set-up of the widget tests: settings isolated in a temporary
// XDG_CONFIG_HOME, a settings record and a scripted message box to hand to
// the code under test, small project folders.
#include "core/AppSettings.h"
#include "platform/ScriptedMessageBox.h"

#include <QString>
#include <QTemporaryDir>

#include <initializer_list>
#include <memory>
#include <utility>

class GuiTestEnv {
public:
    // A fresh, empty settings location; the process-wide record and
    // settings() hold its defaults.
    GuiTestEnv();
    ~GuiTestEnv();

    razo::AppSettings& settings() { return m_settings; }
    razo::ScriptedMessageBox& box() { return m_box; }
    QString root() const { return m_dir.path(); }
    // The value stored in the per-user settings file ("" when missing).
    QString stored(const QString& section, const QString& key) const;
    void store(const QString& section, const QString& key, const QString& value);

    // A folder under root() holding files of the given names and sizes.
    QString makeFolder(const QString& name, std::initializer_list<std::pair<const char*, int>> files);

private:
    QTemporaryDir m_dir;
    QByteArray m_oldConfigHome;
    razo::AppSettings m_settings;
    razo::ScriptedMessageBox m_box;
};
