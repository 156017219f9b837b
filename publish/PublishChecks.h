#pragma once
// Checks the publish commands make on the selected names before anything
// is sent.
#include <QString>
#include <QStringList>

namespace razo {

class ProjectWorkspace;

// Texts of the checks the serial and the FTP commands share.
inline const QString kNotRootFolderText = QStringLiteral(
    "Command work only for files from the project root directory! ");
inline const QString kSelectionTooBigText = QStringLiteral(
    "Selected file(s) size exceeds the selected disk image size.");
inline constexpr char kNoWorkerThread[] = "Couldn't create worked thread for Publishing.";

// The checks of Update Files, over a serial port or FTP: the list shows the
// project's root folder, has files, and some of them are selected. The text
// to show for the first that fails; empty when the command may go on.
QString updateFilesRefusal(const ProjectWorkspace& workspace);

// The configuration files among `names` (compared without regard to case):
// true when config.txt, config1.txt, password.txt and, with `withFtp`,
// config_ftp.txt are all there; otherwise false and `message` gets the
// question that asks whether to go on without the missing ones.
bool checkConfigFilesSelected(const QStringList& names, bool withFtp, QString& message);

// True when every name is a short 8.3 name (the 8051 board's FAT knows no
// others); otherwise false, and each invalid name is appended to `message`
// followed by "\n".
bool checkShortNames(const QStringList& names, QString& message);

} // namespace razo
