#pragma once
// Starts programs as the system launcher does, but opens files with the
// desktop's default application through QDesktopServices.
#include "platform/SystemLauncher.h"

namespace razo {

class DesktopLauncher : public razo::SystemLauncher {
public:
    std::error_code openWithDefault(const QString& path, const QString& workingFolder) override;
};

} // namespace razo
