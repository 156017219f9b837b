// Address limit of the PIC's programming. Slow by nature: the transfer
// always starts at address 0 and the PIC's write frame is paced, so reaching
// 0x3000 takes every block before; a program of its own, so that it runs
// beside the other tests.
#include "HexFixture.h"
#include "LoaderHarness.h"
#include "TesselBoard.h"

#include <algorithm>
#include <gtest/gtest.h>

TEST(TesselDownload, PicRefusesBlocksFrom0x3000)
{
    TesselBoard board("tessel:chip=at89s53");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x2FE0, 64);
    EXPECT_EQ(download(board.portIndex(), hex.path, 120), 2143);
    const LoaderRecorder& log = callbackLog();
    const int refused = log.find("*** Error *** Address=3000 numBytes=0020");
    ASSERT_GE(refused, 0) << log.all();
    EXPECT_EQ(log.texts()[refused + 1], "Error downloading program, ec=2143");
    EXPECT_EQ(log.find("Programming Boot Vector"), -1);
    std::vector<unsigned char> flash = board.flash();
    EXPECT_TRUE(std::equal(hex.bytes.begin(), hex.bytes.begin() + 32, flash.begin() + 0x2FE0));
}
