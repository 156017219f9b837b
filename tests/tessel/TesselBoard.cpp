/*
 * Wraps a SimBoard made with a fixed COM number and an argument list built from the board spec,
 * one --fault pair per fault and an optional --disk image; tempPath gives temp names unique per
 * process and call.
 */
#include "TesselBoard.h"

#include <atomic>
#include <filesystem>
#include <unistd.h>

TesselBoard::TesselBoard(const std::string& board, const std::vector<std::string>& faults, const std::string& disk)
{
    // A later --board overrides the fixture's own.
    std::vector<std::string> args = {"--board", board};
    for (const std::string& fault : faults)
        args.insert(args.end(), {"--fault", fault});
    if (!disk.empty())
        args.insert(args.end(), {"--disk", disk});
    m_sim = std::make_unique<SimBoard>(ComNumber, args);
}

std::string tempPath(const std::string& tag)
{
    static std::atomic<int> serial{0};
    return (std::filesystem::temp_directory_path() /
            ("tessel-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" + tag))
        .string();
}
