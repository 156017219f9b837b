#pragma once
// Which files of a project folder the project list shows, and the sizes the
// selected-size pane and the capacity check add up.
#include <QString>
#include <QStringList>

namespace razo {

// Names of the files directly in `folder` (sub-folders are not entered),
// sorted without regard to case. Folders and entries whose attributes cannot
// be read are left out; hidden files are listed, except a hidden
// "thumbs.db" (any case). A folder that cannot be listed gives no names.
QStringList listProjectFiles(const QString& folder);

// What one list entry adds to the selected size: a file its size (low 32
// bits), a folder the total size of all files below it, a missing entry 0.
quint32 entrySize(const QString& path);

// The selected-size pane: "Selected Size: %d Bytes" below 1024 bytes,
// otherwise "Selected Size: %d KB" with the whole kilobytes.
QString selectedSizeText(quint32 bytes);

} // namespace razo
