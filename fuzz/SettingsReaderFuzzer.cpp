// Loading the settings record from an arbitrary settings file.
#include "FuzzFiles.h"
#include "core/AppSettings.h"
#include "platform/SettingsStore.h"

#include <QString>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string path = razo::fuzz::writeScratchFile("settings.conf", data, size);
    razo::SettingsStore store(QString::fromStdString(path));
    razo::AppSettings settings = razo::readSettings(store);
    razo::normaliseSettings(settings);
    return 0;
}
