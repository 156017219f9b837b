/*
 * Builds HEX inputs for the loader tests with external tools run through std::system, and checks a
 * board's flash against them. hexWithData keeps the generated bytes next to the file, so
 * expectProgrammed can compare them with the 64 KB flash at the same address. assembledHex returns
 * only a path, with an empty string meaning failure.
 */
#include "HexFixture.h"

#include "TesselBoard.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <random>

// Bytes come from a seeded mt19937, so one seed always gives the same data. On a tool failure the
// path is cleared but the bytes stay, so callers test path.empty().
HexFile hexWithData(unsigned address, size_t count, unsigned seed)
{
    HexFile hex;
    hex.address = address;
    std::mt19937 random(seed);
    for (size_t i = 0; i < count; ++i)
        hex.bytes.push_back(static_cast<unsigned char>(random()));
    const std::string binary = tempPath("data.bin");
    std::ofstream(binary, std::ios::binary).write(reinterpret_cast<const char*>(hex.bytes.data()), count);
    hex.path = tempPath("data.hex");
    char command[1024];
    // -offset moves the binary to address, and -obs=16 asks for 16 data bytes per HEX record.
    std::snprintf(command, sizeof command, "srec_cat %s -binary -offset 0x%X -o %s -intel -obs=16 2>&1", binary.c_str(),
                  address, hex.path.c_str());
    if (std::system(command) != 0)
        hex.path.clear();
    std::filesystem::remove(binary);
    return hex;
}

std::string assembledHex(const std::string& name)
{
    const std::string source = tempPath(name + ".asm");
    // copy_file throws if the .asm source is missing; tempPath's serial keeps the destination name
    // new.
    std::filesystem::copy_file(std::string(RAZO_TEST_DATA_DIR) + "/" + name + ".asm", source);
    const std::string out = tempPath(name + ".hex");
    const std::string command = "as31 -Fhex -O" + out + " " + source + " >/dev/null 2>&1";
    const bool ok = std::system(command.c_str()) == 0;
    std::filesystem::remove(source);
    return ok ? out : std::string();
}

void expectProgrammed(const TesselBoard& board, const HexFile& hex)
{
    std::vector<unsigned char> flash = board.flash();
    ASSERT_EQ(flash.size(), 0x10000u);
    // After the size check, the slice is address up to address+size-1; for example, address 0x30
    // with 64 bytes compares flash 0x30 to 0x6F.
    std::vector<unsigned char> stored(flash.begin() + hex.address, flash.begin() + hex.address + hex.bytes.size());
    EXPECT_EQ(stored, hex.bytes);
}
