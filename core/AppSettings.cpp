/*
 * Converts the settings record to and from a SettingsStore and to text. readSettings takes each
 * field from the Settings or Settings\FTP section, with a default for a missing key, and passes
 * the record to normaliseSettings; loadSettings stores the result in the process-wide record.
 * writeSettings cuts login and password in the caller's own record, writes every field and returns
 * only the store's sync result, which saveSettingsOrWarn turns into a log line and a warning box.
 */
#include "core/AppSettings.h"

#include "core/ActivityLog.h"
#include "core/AppConstants.h"
#include "core/Target.h"
#include "platform/ErrorText.h"
#include "platform/MessageBox.h"
#include "platform/SettingsStore.h"

namespace razo {

namespace {

// Built once from the Latin-1 section names and shared by every read and write.
const QString kSettings = QString::fromLatin1(kSectionSettings);
const QString kFtp = QString::fromLatin1(kSectionFtp);

// Given to an empty stored password.
const QString kDefaultPassword = QStringLiteral("qorvabel");

} // namespace

AppSettings& appSettings()
{
    // Default-constructed on first use, so every field is empty or zero, logging included, until
    // loadSettings assigns it.
    static AppSettings settings;
    return settings;
}

AppSettings readSettings(const SettingsStore& store)
{
    AppSettings s;
    s.host = store.readString(kFtp, QStringLiteral("Host"), QStringLiteral("192.168.0.10"));
    s.login = store.readString(kFtp, QStringLiteral("Login"), QStringLiteral("admin"));
    // No default here: an empty password is replaced in normaliseSettings.
    s.password = store.readString(kFtp, QStringLiteral("Password"));
    s.port = store.readInt(kFtp, QStringLiteral("Port"), 21);
    s.publishMethod = store.readInt(kSettings, QStringLiteral("PublishMethod"), kPublishFilesCom);
    s.diskSize = store.readInt(kSettings, QStringLiteral("DiskSize"), 0);
    s.useIpFromProject = store.readInt(kSettings, QStringLiteral("UseIPFromProject"), 1);
    s.closeLogWindow = store.readInt(kSettings, QStringLiteral("CloseLogWindow"), 1);
    s.showWelcomeWindow = store.readInt(kSettings, QStringLiteral("ShowWelcomeWindow"), 1);
    s.useInternalEditor = store.readInt(kSettings, QStringLiteral("UseInternalHTMLEditor"), 1);
    s.externalEditor = store.readString(kSettings, QStringLiteral("UserDefinedHTMLEditor"));
    s.lastOpenedDir = store.readString(kSettings, QStringLiteral("LastOpenedDir"));
    s.comPort = store.readInt(kSettings, QStringLiteral("COMPort"), 0);
    s.enableLogging = store.readInt(kSettings, QStringLiteral("EnableLogging"), 0);
    s.interpacketDelay = store.readInt(kSettings, QStringLiteral("InterpacketDelay"), 10);
    // A missing TargetBoard defaults to the ARM board.
    s.targetBoard = store.readInt(kSettings, QStringLiteral("TargetBoard"), static_cast<int>(Board::Arm));
    normaliseSettings(s);
    return s;
}

void normaliseSettings(AppSettings& s)
{
    if (s.password.isEmpty())
        s.password = kDefaultPassword;
    // Cut after the empty check, so the replacement password is cut too.
    s.login.truncate(kMaxLoginLength);
    s.password.truncate(kMaxLoginLength);
    // Example: board 8051 with stored method 2 becomes 0; any other board with 0 or 3 becomes 1,
    // while 1 and 2 stay.
    if (s.targetBoard == static_cast<int>(Board::Mcs51))
        s.publishMethod = kPublishDiskImageCom;
    else if (s.publishMethod != kPublishFilesCom && s.publishMethod != kPublishFilesFtp)
        s.publishMethod = kPublishFilesCom;
}

// Takes the record by non-const reference because the cut login and password are written back into
// it.
std::error_code writeSettings(SettingsStore& store, AppSettings& s)
{
    s.login.truncate(kMaxLoginLength);
    s.password.truncate(kMaxLoginLength);
    store.writeString(kFtp, QStringLiteral("Host"), s.host);
    store.writeString(kFtp, QStringLiteral("Login"), s.login);
    store.writeString(kFtp, QStringLiteral("Password"), s.password);
    store.writeInt(kFtp, QStringLiteral("Port"), s.port);
    store.writeInt(kSettings, QStringLiteral("DiskSize"), s.diskSize);
    store.writeInt(kSettings, QStringLiteral("PublishMethod"), s.publishMethod);
    store.writeInt(kSettings, QStringLiteral("UseIPFromProject"), s.useIpFromProject);
    store.writeInt(kSettings, QStringLiteral("CloseLogWindow"), s.closeLogWindow);
    store.writeInt(kSettings, QStringLiteral("ShowWelcomeWindow"), s.showWelcomeWindow);
    store.writeInt(kSettings, QStringLiteral("UseInternalHTMLEditor"), s.useInternalEditor);
    store.writeString(kSettings, QStringLiteral("UserDefinedHTMLEditor"), s.externalEditor);
    store.writeInt(kSettings, QStringLiteral("COMPort"), s.comPort);
    store.writeString(kSettings, QStringLiteral("LastOpenedDir"), s.lastOpenedDir);
    store.writeInt(kSettings, QStringLiteral("EnableLogging"), s.enableLogging);
    store.writeInt(kSettings, QStringLiteral("InterpacketDelay"), s.interpacketDelay);
    store.writeInt(kSettings, QStringLiteral("TargetBoard"), s.targetBoard);
    // The individual writes report nothing; only sync's error reaches the caller.
    return store.sync();
}

void loadSettings()
{
    SettingsStore store;
    // The whole record is replaced; the logging switch is copied through AtomicInt's assignment,
    // so threads reading it see either the old or the new value.
    appSettings() = readSettings(store);
}

std::error_code saveSettings(AppSettings& settings)
{
    SettingsStore store;
    return writeSettings(store, settings);
}

QString describeSettings(const AppSettings& s)
{
    QString out;
    auto line = [&out](const char* key, const QString& value) {
        // Each field becomes Key=value and a line feed, with the keys as in the store.
        out += QLatin1String(key) + QLatin1Char('=') + value + QLatin1Char('\n');
    };
    auto number = [&line](const char* key, int value) { line(key, QString::number(value)); };
    line("Host", s.host);
    line("Login", s.login);
    line("Password", s.password);
    number("Port", s.port);
    number("PublishMethod", s.publishMethod);
    number("DiskSize", s.diskSize);
    number("UseIPFromProject", s.useIpFromProject);
    number("CloseLogWindow", s.closeLogWindow);
    number("ShowWelcomeWindow", s.showWelcomeWindow);
    number("UseInternalHTMLEditor", s.useInternalEditor);
    line("UserDefinedHTMLEditor", s.externalEditor);
    line("LastOpenedDir", s.lastOpenedDir);
    number("COMPort", s.comPort);
    number("EnableLogging", s.enableLogging);
    number("InterpacketDelay", s.interpacketDelay);
    number("TargetBoard", s.targetBoard);
    return out;
}

bool saveSettingsOrWarn(AppSettings& settings, MessageBox& box)
{
    const std::error_code error = saveSettings(settings);
    if (!error)
        return true;
    const QString text = QStringLiteral("Cannot save the settings: %1").arg(errorText(error));
    // The text goes through %s, so a percent sign in the error is printed rather than read as a
    // format.
    logRed("%s", text.toLocal8Bit().constData());
    box.show(text, MsgButtons::Ok, MsgIcon::Warning);
    return false;
}

} // namespace razo
