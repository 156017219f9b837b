#pragma once
// What a project entry is when it is about to be published. Only regular
// files (a symbolic link counts as what it points to) are sent: reading a
// named pipe blocks for ever, and a device such as /dev/zero never ends.
#include <QString>

namespace razo {

enum class SourceKind { Regular, Folder, Missing, BrokenLink, Pipe, Device, Socket };

// Follows symbolic links; never opens the entry.
SourceKind sourceKind(const QString& path);

// "a named pipe", "a device", ... for the lines that name a skipped entry.
QString sourceKindText(SourceKind kind);

// The status line for a selected entry that is not sent:
// "pipe.htm is skipped: it is a named pipe, not a regular file."
QString skippedSourceLine(const QString& name, SourceKind kind);

// Whether `path` opens as a regular file for reading. It is opened without
// blocking and the kind is taken from the opened descriptor, so a pipe or a
// device swapped in after a check by name is still refused.
bool opensAsRegularFile(const QString& path);

} // namespace razo
