// The sector map and the image rules of the flash download, without a board.
#include "FlashImage.h"

#include <cstdio>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(FlashLayout, SectorOfAddress)
{
    // The rows trace the sector map. Sectors 0 to 7 are 4 KB each (0x07000 is sector 7). Sector 8
    // covers 0x08000 to 0x0FFFF, and 0x77000 still falls in sector 21, which starts at 0x70000.
    // From 0x78000 the sectors are 4 KB again, up to sector 26 at 0x7C000, which still holds
    // 0x7F000.
    struct Row {
        long address;
        int sector;
        long start;
    } rows[] = {
        {0x00000, 0, 0x00000},  {0x00FFF, 0, 0x00000},  {0x07000, 7, 0x07000},  {0x08000, 8, 0x08000},
        {0x09000, 8, 0x08000},  {0x0F000, 8, 0x08000},  {0x10000, 9, 0x10000},  {0x77000, 21, 0x70000},
        {0x78000, 22, 0x78000}, {0x7C000, 26, 0x7C000}, {0x7F000, 26, 0x7C000},
    };
    for (const auto& r : rows) {
        EXPECT_EQ(razo::varnik::FlashImage::sectorOf(r.address), r.sector) << std::hex << r.address;
        EXPECT_EQ(razo::varnik::FlashImage::sectorStart(r.sector), r.start) << std::hex << r.address;
    }
}

TEST(FlashLayout, DownloadSizeAndLastByte)
{
    std::string path = "/tmp/razo-flashlayout-" + std::to_string(getpid()) + ".hex";
    // Each call rewrites the same per-process file and returns the load code together with the
    // image.
    auto load = [&](const std::string& text) {
        std::ofstream(path) << text;
        auto image = std::make_unique<razo::varnik::FlashImage>();
        razo::Reporter reporter;
        int rc = image->load(path.c_str(), reporter);
        return std::make_pair(rc, std::move(image));
    };
    // 0x7FFFE is the last byte a record may reach; 0x7FFFF is refused.
    auto [ok, image] = load(":020000040007F3\n:01FFFE00AB57\n:00000001FF\n");
    EXPECT_EQ(ok, 0);
    // One byte near the top makes the download size the full 0x80000. Bytes never written, even
    // past that size, read 0xFF.
    EXPECT_EQ(image->downloadSize(), 0x80000);
    EXPECT_EQ(image->at(0x7FFFE), 0xAB);
    EXPECT_EQ(image->at(0x80003), 0xFF);
    auto [refused, unused] = load(":020000040007F3\n:01FFFF00AB56\n:00000001FF\n");
    EXPECT_EQ(refused, 1);
    std::remove(path.c_str());
}
