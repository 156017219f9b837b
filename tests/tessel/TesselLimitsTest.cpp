// Address limits of the 8051 download. Slow by nature: the transfer always
// starts at address 0, so reaching 0x3000 or 0xF7FF takes every block before.
#include "HexFixture.h"
#include "LoaderHarness.h"
#include "TesselBoard.h"

#include <gtest/gtest.h>

#include <algorithm>

TEST(TesselDownload, StopsAtTheAtmelTopAddress)
{
    TesselBoard board("tessel2:rate=115200");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0xF7F0, 16);
    EXPECT_EQ(download(board.portIndex(), hex.path, 120), 0) << callbackLog().all();
    const CallbackLog& log = callbackLog();
    const int cut = log.find("Try to write address above 0xF7FF on ATMEL chip.");
    ASSERT_GE(cut, 1) << log.all();
    EXPECT_EQ(log.texts[cut - 1], "Success writing 16 bytes, F7F0-F7FF");
    EXPECT_EQ(log.texts[cut + 1], "The rest of data will not download.");
    EXPECT_EQ(log.texts[cut + 2], "Programming Boot Vector(to FC) and Status Byte(to 00)");
    expectProgrammed(board, hex);
}

TEST(TesselDownload, PicRefusesBlocksFrom0x3000)
{
    TesselBoard board("tessel:chip=at89s53");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x2FE0, 64);
    EXPECT_EQ(download(board.portIndex(), hex.path, 120), 2143);
    const CallbackLog& log = callbackLog();
    const int refused = log.find("*** Error *** Address=3000 numBytes=0020");
    ASSERT_GE(refused, 0) << log.all();
    EXPECT_EQ(log.texts[refused + 1], "Error downloading program, ec=2143");
    EXPECT_EQ(log.find("Programming Boot Vector"), -1);
    std::vector<unsigned char> flash = board.flash();
    EXPECT_TRUE(std::equal(hex.bytes.begin(), hex.bytes.begin() + 32, flash.begin() + 0x2FE0));
}

