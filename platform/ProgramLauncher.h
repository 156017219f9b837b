#pragma once
// Starting other programs without waiting for them: the page editors, the
// downloaded installer and the desktop's default application for a file.
// Tests record the calls instead.
#include <QString>
#include <QStringList>

#include <system_error>

namespace razo {

class ProgramLauncher {
public:
    virtual ~ProgramLauncher() = default;
    // Starts `program` with `arguments` in `workingFolder` and returns at once.
    virtual std::error_code startDetached(const QString& program, const QStringList& arguments,
                                          const QString& workingFolder) = 0;
    // Opens `path` with the desktop's default application for it.
    virtual std::error_code openWithDefault(const QString& path, const QString& workingFolder) = 0;
};

} // namespace razo
