#pragma once
// Shared by the export fuzzers: the input's first byte picks the export, the
// second after how many callback calls the callback answers "stop" (0:
// never), and the rest is everything the board sends, played by a scripted
// port under the library.
#include "FuzzFiles.h"
#include "ScriptedPort.h"
#include "razo/LoaderPort.h"
#include "razo/loader_types.h"

#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace razo::fuzz {

// The files an export reads, written once per process.
struct ExportFiles {
    std::string hex;
    std::string image;
    ExportFiles(const std::string& hexText, size_t imageSize, char fill)
        : hex(writeScratchFile("program.hex", hexText)),
          image(writeScratchFile("disk.img", std::string(imageSize, fill)))
    {
    }
};

class ExportRun {
public:
    ExportRun(const uint8_t* data, size_t size)
    {
        s_calls = 0;
        s_stopAfter = size > 1 ? data[1] : 0;
        auto script = std::make_shared<test::PortScript>();
        script->keepRecord(false);
        if (size > 2)
            script->feed(std::string(reinterpret_cast<const char*>(data) + 2, size - 2));
        setLoaderPortFactory([script] { return std::make_unique<test::ScriptedPort>(script); });
    }
    ~ExportRun() { setLoaderPortFactory(nullptr); }
    ExportRun(const ExportRun&) = delete;
    ExportRun& operator=(const ExportRun&) = delete;

    static void callback(int progress, LoaderMessage* message)
    {
        // Texts are cut at 511 characters; per cent values stay within 1..99.
        if (message->text && std::strlen(message->text) > 511)
            std::abort();
        if (progress != -1 && (progress < 1 || progress > 99))
            std::abort();
        if (s_stopAfter && ++s_calls >= s_stopAfter)
            message->cancel = 1;
    }

    static LoaderSettings settings()
    {
        LoaderSettings s{};
        s.comm = comm_settings{0, 19200, 8, 0, 0, 0, 0};
        s.driveType = 4;
        s.interPacketDelay = 10;
        return s;
    }

private:
    static inline int s_calls = 0;
    static inline int s_stopAfter = 0;
};

} // namespace razo::fuzz
