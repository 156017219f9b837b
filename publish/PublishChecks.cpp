/*
 * Implements the checks made before sending: the Update Files refusal, the presence of the
 * configuration files among the selected names, and the 8.3 name test. Each returns its result,
 * and showing any text is left to the caller.
 */
#include "publish/PublishChecks.h"

#include "config/ConfigFileNames.h"
#include "project/FileListCheck.h"
#include "project/ProjectWorkspace.h"

namespace razo {

QString updateFilesRefusal(const ProjectWorkspace& workspace)
{
    // The folders are compared as strings; only an exact match goes on to missingFilesText.
    if (workspace.listedFolder() != workspace.projectFolder())
        return kNotRootFolderText;
    return missingFilesText(workspace);
}

bool checkConfigFilesSelected(const QStringList& names, bool withFtp, QString& message)
{
    // The order here is the order in which missing files appear in the message.
    QStringList needed = {QLatin1String(kConfigFile), QLatin1String(kConfig1File), QLatin1String(kPasswordFile)};
    if (withFtp)
        needed << QLatin1String(kConfigFtpFile);
    QStringList missing;
    for (const QString& file : needed) {
        if (!names.contains(file, Qt::CaseInsensitive))
            missing << file;
    }
    if (missing.isEmpty())
        return true;
    message = QStringLiteral("Following files are not selected:\n");
    for (const QString& file : missing)
        message += QStringLiteral("\"%1\"\n").arg(file);
    message += QStringLiteral("These files are required for web server's normal operation. You can create them by "
                              "clicking corresponding toolbar buttons.\r\n\r\n"
                              "Do you want to continue without these files?");
    return false;
}

bool checkShortNames(const QStringList& names, QString& message)
{
    bool allShort = true;
    for (const QString& name : names) {
        bool invalid = false;
        // Twelve characters is 8 + dot + 3. "INDEX.HTML" has its dot at 5 and a 4-character
        // extension, so it is invalid; "LOGO.GIF" passes. Names are appended after whatever the
        // caller already put in message.
        if (name.size() > 12) {
            invalid = true;
        } else if (const qsizetype dot = name.indexOf(QLatin1Char('.')); dot >= 0) {
            invalid = dot > 8 || name.size() - dot - 1 > 3;
        } else {
            invalid = name.size() > 8;
        }
        if (invalid) {
            message += name + QLatin1Char('\n');
            allShort = false;
        }
    }
    return allShort;
}

} // namespace razo
