// Reading a project's four configuration files, each taken from the input.
#include "FuzzFiles.h"
#include "config/ConfigFileNames.h"
#include "config/WebServerConfig.h"

#include <QString>

#include <fuzzer/FuzzedDataProvider.h>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // Each file takes up to 4096 bytes of input in turn; once the input is used up, the remaining
    // files are written empty.
    for (const char* name : {razo::kConfigFile, razo::kConfig1File, razo::kPasswordFile, razo::kConfigFtpFile})
        razo::fuzz::writeScratchFile(name, input.ConsumeRandomLengthString(4096));
    QString folder = QString::fromStdString(razo::fuzz::scratchFolder());
    razo::WebServerConfig config = razo::LoadWebServerConfig(folder);
    (void)razo::ReadProjectIp(folder);
    (void)(config == config);
    return 0;
}
