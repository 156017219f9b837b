#pragma once
// Windows compares file names without regard to case. Where the program
// looks a known name up in a folder, we do the same and keep the spelling
// that was found.
#include <QString>

namespace razo {

// Name of the entry of `folder` that equals `name` without regard to case;
// an exact match wins. Empty when there is none.
QString findNameNoCase(const QString& folder, const QString& name);

// Path of the known file `name` in `folder`: under the spelling found there,
// or under `name` itself when the folder has no such entry.
QString knownFilePath(const QString& folder, const QString& name);

// Windows-style comparison of two names (case-insensitive, Unicode-aware).
bool sameNameNoCase(const QString& a, const QString& b);

} // namespace razo
