#pragma once
#include "platform/ProgramLauncher.h"

namespace razo {

// Starts real processes; the default application through "xdg-open".
class SystemLauncher : public ProgramLauncher {
public:
    std::error_code startDetached(const QString& program, const QStringList& arguments,
                                  const QString& workingFolder) override;
    std::error_code openWithDefault(const QString& path, const QString& workingFolder) override;
};

} // namespace razo
