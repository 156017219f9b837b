#pragma once
// The settings record, its load (with normalisation) and save. The one
// process-wide record is changed only on the user-interface thread; it
// reaches the settings store only through saveSettings(appSettings()). The logging switch
// is atomic, as worker threads read it while the options dialog may change it.
#include "core/AtomicInt.h"

#include <QString>

#include <system_error>

namespace razo {

class MessageBox;
class SettingsStore;

struct AppSettings {
    QString host;                // Settings\FTP Host
    QString login;               // Settings\FTP Login (at most 15 characters)
    QString password;            // Settings\FTP Password (at most 15 characters)
    int port = 0;                // Settings\FTP Port
    int publishMethod = 0;       // Settings PublishMethod, 0..3
    int diskSize = 0;            // Settings DiskSize, kilobytes; 0 = "Default"
    int useIpFromProject = 0;    // Settings UseIPFromProject
    int closeLogWindow = 0;      // Settings CloseLogWindow
    int showWelcomeWindow = 0;   // Settings ShowWelcomeWindow
    int useInternalEditor = 0;   // Settings UseInternalHTMLEditor
    QString externalEditor;      // Settings UserDefinedHTMLEditor
    QString lastOpenedDir;       // Settings LastOpenedDir
    int comPort = 0;             // Settings COMPort, 0 = COM1
    AtomicInt enableLogging = 0; // Settings EnableLogging; read by worker threads too
    int interpacketDelay = 0;    // Settings InterpacketDelay, milliseconds
    int targetBoard = 0;         // Settings TargetBoard, 0 = 8051, 1 = ARM
};

// The process-wide record. Empty texts and zeros until loadSettings() runs
// (so logging is off until then). Only the composition roots (the window's
// RazozirazApp, the command-line tool) reach it here and hand it, or what it
// holds, to the code they build; the one other reader is the activity log,
// whose printf-style functions read its switch from any thread.
AppSettings& appSettings();

// Fills appSettings() from the per-user store and normalises it.
void loadSettings();
// Writes every field of `settings` to the per-user store, login and password
// cut first.
std::error_code saveSettings(AppSettings& settings);
// saveSettings(settings); a failure is logged and shown in `box` ("Cannot
// save the settings: ..."). True when saved.
bool saveSettingsOrWarn(AppSettings& settings, MessageBox& box);

// The same against a given store, for callers that hold one (and tests).
AppSettings readSettings(const razo::SettingsStore& store);
std::error_code writeSettings(razo::SettingsStore& store, AppSettings& settings);

// Empty password -> "qorvabel"; login and password cut to 15 characters;
// the 8051 board publishes disk images only, the ARM board files (1 or 2).
void normaliseSettings(AppSettings& settings);

// One "Key=value" line per field, in the order of the record, with the
// store's key names (for the command-line tool and diagnostics).
QString describeSettings(const AppSettings& settings);

} // namespace razo
