// Top address of the Atmel chips' download. Slow by nature: the transfer
// always starts at address 0, so reaching 0xF7FF takes every block before.
#include "HexFixture.h"
#include "LoaderHarness.h"
#include "TesselBoard.h"

#include <gtest/gtest.h>

TEST(TesselDownload, StopsAtTheAtmelTopAddress)
{
    TesselBoard board("tessel2:rate=115200");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0xF7F0, 16);
    EXPECT_EQ(download(board.portIndex(), hex.path, 120), 0) << callbackLog().all();
    const LoaderRecorder& log = callbackLog();
    const int cut = log.find("Try to write address above 0xF7FF on ATMEL chip.");
    ASSERT_GE(cut, 1) << log.all();
    EXPECT_EQ(log.texts()[cut - 1], "Success writing 16 bytes, F7F0-F7FF");
    EXPECT_EQ(log.texts()[cut + 1], "The rest of data will not download.");
    EXPECT_EQ(log.texts()[cut + 2], "Programming Boot Vector(to FC) and Status Byte(to 00)");
    expectProgrammed(board, hex);
}
