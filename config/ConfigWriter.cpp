// Saving the configuration files: four files in the order config_ftp.txt,
// config1.txt, config.txt, password.txt, stopping at the first failure.
#include "config/ConfigFileLayout.h"
#include "config/ConfigFileNames.h"
#include "config/WebServerConfig.h"
#include "platform/FileNames.h"
#include "platform/MessageBox.h"
#include "platform/ReplaceFile.h"

#include <QFileInfo>

namespace razo {

namespace {

// One entry per file: its name, the function that renders its bytes, and a message template whose
// %1 receives the error code.
struct ConfigFileJob {
    const char* name;
    QByteArray (*text)(const WebServerConfig&);
    const char* failure; // shown with the system error code
};

// Array order is the write order; a failure stops the loop, so the files after it keep their
// previous content.
const ConfigFileJob kJobs[] = {
    {kConfigFtpFile, configFtpFileText, "Cannot open extra FTP config file (%1)"},
    {kConfig1File, config1FileText, "Cannot open extra config file (%1)"},
    {kConfigFile, configFileText, "Cannot open config file (%1)"},
    {kPasswordFile, passwordFileText, "Cannot open password file (%1)"},
};

} // namespace

bool WriteWebServerConfig(const QString& projectFolder, const WebServerConfig& config, ConfigSaveError* error)
{
    for (const ConfigFileJob& job : kJobs) {
        const QString name = QString::fromLatin1(job.name);
        const QString path = razo::knownFilePath(projectFolder, name);
        // A zero error_code converts to false, which means the file was replaced and the loop goes
        // on.
        const std::error_code result = razo::replaceFile(path, job.text(config));
        if (!result)
            continue;
        if (error) {
            // Only the bare file name is kept, for example "config.txt", while the message carries
            // the numeric code, for example "Cannot open config file (13)".
            error->fileName = QFileInfo(path).fileName();
            error->errorCode = result.value();
            error->message = QString::fromLatin1(job.failure).arg(result.value());
        }
        return false;
    }
    return true;
}

bool SaveWebServerConfig(const QString& projectFolder, const WebServerConfig& config, MessageBox& box)
{
    ConfigSaveError error;
    // Passing the address of error makes sure the message is filled before the box shows it.
    if (WriteWebServerConfig(projectFolder, config, &error))
        return true;
    box.show(error.message, razo::MsgButtons::Ok, razo::MsgIcon::Error);
    return false;
}

} // namespace razo
