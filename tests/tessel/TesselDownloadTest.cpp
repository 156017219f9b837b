// TESSEL_Download against tarvisim's 8051 boards, end to end over a pty.
#include "HexFixture.h"
#include "LoaderHarness.h"
#include "TesselBoard.h"

#include <algorithm>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace {

std::string rateText(int baud) { return "DOWNLOAD BAUD RATE IS AUTO-DETECTED AS " + std::to_string(baud) + " BAUD"; }

} // namespace

TEST(TesselExports, LibraryExportsTheFourFunctions)
{
    void* library = dlopen((std::string(RAZO_BIN_DIR) + "/libtessel.so").c_str(), RTLD_NOW);
    ASSERT_NE(library, nullptr) << dlerror();
    for (const char* name : {"TESSEL_Download", "TESSEL_SetMode", "TESSEL_Copyright", "TESSEL_HDD_Download"})
        EXPECT_NE(dlsym(library, name), nullptr) << name;
    const char* banner = nullptr;
    EXPECT_EQ(TESSEL_Copyright(&banner), 0);
    ASSERT_NE(banner, nullptr);
    EXPECT_NE(std::string(banner).find("Tessel"), std::string::npos);
    dlclose(library);
}

TEST(TesselExports, SetModeSwitchesRtsOrReportsTheDeadPort)
{
    TesselBoard board("tessel2");
    ASSERT_TRUE(board.started());
    LoaderSettings settings{};
    settings.comm = comm_settings{board.portIndex(), 19200, 8, 0, 0, 0, 0};
    EXPECT_EQ(withWatchdog([&] { return TESSEL_SetMode(&settings, 0); }), 0);
    EXPECT_EQ(withWatchdog([&] { return TESSEL_SetMode(&settings, 1); }), 0);
    settings.comm.port = 239;
    EXPECT_EQ(withWatchdog([&] { return TESSEL_SetMode(&settings, 0); }), 2120);
    EXPECT_EQ(withWatchdog([&] { return TESSEL_SetMode(&settings, 1); }), 2121);
}

// The texts between "Detecting microcontroller type and baud rate..." and the
// rate line: what the detection shows, and nothing more (the PIC's probing
// commands are quiet).
std::vector<std::string> detectionTexts(const LoaderRecorder& log)
{
    const int from = log.find("Detecting microcontroller type and baud rate...");
    const int to = log.find("DOWNLOAD BAUD RATE IS AUTO-DETECTED AS ");
    if (from < 0 || to < from)
        return {};
    return std::vector<std::string>(log.texts().begin() + from + 1, log.texts().begin() + to);
}

struct DetectionCase {
    const char* name;
    const char* board;
    std::vector<std::string> faults;
    std::vector<std::string> detectedTexts;
    int baud;
    bool bootLoader;
};

class TesselDetection : public testing::TestWithParam<DetectionCase> {};

// Each build and chip, found at its fastest rate, then programmed with the HEX content.
TEST_P(TesselDetection, FindsBoardChipAndRateThenProgramsIt)
{
    const DetectionCase& c = GetParam();
    TesselBoard board(c.board, c.faults);
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 100);
    ASSERT_FALSE(hex.path.empty());

    EXPECT_EQ(download(board.portIndex(), hex.path), 0) << callbackLog().all();
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.initialCount(), 1);
    EXPECT_EQ(detectionTexts(log), c.detectedTexts) << log.all();
    EXPECT_TRUE(log.has(rateText(c.baud))) << log.all();
    EXPECT_EQ(log.has("Success Special Bytes Programming"), c.bootLoader) << log.all();
    EXPECT_EQ(log.find("Download is canceled"), -1);
    expectProgrammed(board, hex);
}

namespace {
const std::string Tessel2 = "T89C51Rx2 DETECTED ON TESSEL2 BOARD";
const std::string Atmel = "AT89S53 OR AT89S8252 DETECTED ON TESSEL BOARD";
const std::string BehindPic = "T89C51Rx2 DETECTED ON TESSEL BOARD";
const std::string Pic = "PIC Version=1.05";
std::string trying(int baud) { return "Trying " + std::to_string(baud) + " baud..."; }
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Boards, TesselDetection,
    testing::Values(
        DetectionCase{"Tessel2Fastest", "tessel2:rate=115200", {}, {" ", Tessel2, trying(115200)}, 115200, true},
        // Below the probing rate: 19200 answers only until the line moved away.
        DetectionCase{
            "Tessel2At9600",
            "tessel2:rate=9600",
            {},
            {" ", Tessel2, trying(115200), trying(57600), trying(38400), trying(28800), trying(19200), trying(9600)},
            9600,
            true},
        DetectionCase{"Tessel2At28800",
                      "tessel2:rate=28800",
                      {},
                      {" ", Tessel2, trying(115200), trying(57600), trying(38400), trying(28800)},
                      28800,
                      true},
        DetectionCase{"Tessel2WrongEchoTwice",
                      "tessel2:rate=38400",
                      {"cmdid:u@2"},
                      {" ", Tessel2, trying(115200), trying(57600), trying(38400)},
                      38400,
                      true},
        DetectionCase{"PicWithAtmel", "tessel:chip=at89s53", {}, {trying(19200), Pic, " ", Atmel}, 19200, false},
        DetectionCase{"OldPicAt9600",
                      "tessel:chip=at89s53,pic=9600",
                      {},
                      {trying(19200), trying(9600), Pic, " ", Atmel},
                      9600,
                      false},
        DetectionCase{"PicWithT89",
                      "tessel:chip=t89,rate=57600",
                      {},
                      {trying(19200), Pic, " ", BehindPic, trying(115200), trying(57600)},
                      57600,
                      true},
        // Every hand-over of the rate scan goes to the PIC at 9600.
        DetectionCase{"OldPicWithT89",
                      "tessel:chip=t89,pic=9600,rate=19200",
                      {},
                      {trying(19200), trying(9600), Pic, " ", BehindPic, trying(115200), trying(57600), trying(38400),
                       trying(28800), trying(19200)},
                      19200,
                      true}),
    [](const testing::TestParamInfo<DetectionCase>& info) { return std::string(info.param.name); });

// The second program starts above the vector area, so the chip's vectors get
// long jumps to it, even though the first download (at 0x0030) got none.
TEST(TesselDownload, RedirectsVectorsOnlyForProgramsAboveTheVectorArea)
{
    TesselBoard board("tessel2:rate=115200");
    ASSERT_TRUE(board.started());
    HexFile low = hexWithData(0x0030, 64);
    ASSERT_EQ(download(board.portIndex(), low.path), 0) << callbackLog().all();
    std::vector<unsigned char> flash = board.flash();
    EXPECT_TRUE(std::all_of(flash.begin(), flash.begin() + 0x30, [](unsigned char b) { return b == 0xFF; }));
    expectProgrammed(board, low);

    const std::string program = assembledHex("firmware2000");
    ASSERT_FALSE(program.empty());
    ASSERT_EQ(download(board.portIndex(), program), 0) << callbackLog().all();
    flash = board.flash();
    for (unsigned vector : {0x00u, 0x03u, 0x0Bu, 0x13u, 0x1Bu, 0x23u, 0x2Bu}) {
        EXPECT_EQ(flash[vector], 0x02) << vector;
        EXPECT_EQ(flash[vector + 1] << 8 | flash[vector + 2], 0x2000 + vector) << vector;
    }
    EXPECT_EQ(flash[0x2000], 0x02); // ljmp main
    EXPECT_EQ(flash[0x2030], 0x75); // mov sp,#0x60
    EXPECT_EQ(flash[0x200B], 0xB2); // cpl p1.0
    // What the first program left at 0x0030 is overwritten by the new image.
    EXPECT_TRUE(std::all_of(flash.begin() + 0x30, flash.begin() + 0x70, [](unsigned char b) { return b == 0xFF; }));
}

// At 9600 the second download also shows that the board is found again
// after a download that ended at another rate than the probing one.
TEST(TesselDownload, SameProgramAgainWritesNothing)
{
    TesselBoard board("tessel2:rate=9600");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 200);
    ASSERT_EQ(download(board.portIndex(), hex.path), 0) << callbackLog().all();
    EXPECT_TRUE(callbackLog().has("Programming Boot Vector(to FC) and Status Byte(to 00)"));

    ASSERT_EQ(download(board.portIndex(), hex.path), 0) << callbackLog().all();
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.count("Success writing"), 0) << log.all();
    EXPECT_EQ(log.count("Unchanged "), 13 + 1) << log.all(); // 201 bytes in 16-byte blocks, then the boot vector
    EXPECT_TRUE(log.has("Unchanged 16 bytes, 0000-000F"));
    EXPECT_TRUE(log.has("Unchanged 9 bytes, 00C0-00C8"));
    EXPECT_EQ(log.texts().back(), "Unchanged Boot Vector(FC) and Status Byte(00)");
    EXPECT_FALSE(log.progress().empty());
    EXPECT_TRUE(std::all_of(log.progress().begin(), log.progress().end(), [](int p) { return p >= 1 && p <= 99; }));
}

// Without the closing 'R' the T89C51Rx2 would keep the line and answer the
// next download's first 'U' tests as if it were a TESSEL2 board.
TEST(TesselDownload, HandsTheT89BoardBackToThePic)
{
    TesselBoard board("tessel:chip=t89,rate=38400");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 40);
    for (int run = 0; run < 2; ++run) {
        ASSERT_EQ(download(board.portIndex(), hex.path), 0) << callbackLog().all();
        EXPECT_EQ(callbackLog().find("T89C51Rx2 DETECTED ON TESSEL2 BOARD"), -1) << run << callbackLog().all();
        EXPECT_TRUE(callbackLog().has(rateText(38400))) << run << callbackLog().all();
    }
}

struct BootVectorCase {
    const char* name;
    std::string fault;
    int result;
    const char* lastText;
};

class TesselBootVector : public testing::TestWithParam<BootVectorCase> {};

// A boot vector that could not be programmed leaves a board that does not
// start the program, so a failed special-bytes sequence is an error; a failed
// read before it is reported with the read's code.
TEST_P(TesselBootVector, ResultFollowsTheBootVectorStep)
{
    const BootVectorCase& c = GetParam();
    TesselBoard board("tessel2:rate=115200", {c.fault});
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 20);
    EXPECT_EQ(download(board.portIndex(), hex.path), c.result);
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.texts().back(), c.lastText) << log.all();
    EXPECT_GE(log.find("Programming Boot Vector(to FC) and Status Byte(to 00)"), 0) << log.all();
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TesselBootVector,
    testing::Values(BootVectorCase{"EraseRefused", "status:erasesbv:1", 2143, "Invalid Bytes Erasing"},
                    BootVectorCase{"SetVectorRefused", "status:setvector:1", 2143, "Invalid Set Vector"},
                    BootVectorCase{"ClearStatusRefused", "status:clearstatus:1", 2143, "Invalid Status Clear"},
                    // The detection reads the boot vector once; the second read is the step's.
                    BootVectorCase{"VectorReadSilent", "silent:vector+1", 1023, "Success Special Bytes Programming"}),
    [](const testing::TestParamInfo<BootVectorCase>& info) { return std::string(info.param.name); });

struct TransferCase {
    const char* name;
    const char* board;
    std::string fault;
    int result;
    std::vector<std::string> run; // consecutive texts of the block that met the fault
};

class TesselTransfer : public testing::TestWithParam<TransferCase> {};

// A failed block ends the export without the boot vector step; a display
// read that failed only costs a write of the block.
TEST_P(TesselTransfer, BlockOutcomes)
{
    const TransferCase& c = GetParam();
    TesselBoard board(c.board, {c.fault});
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 40);
    EXPECT_EQ(download(board.portIndex(), hex.path), c.result);
    const LoaderRecorder& log = callbackLog();
    const int at = log.find(c.run.front());
    ASSERT_GE(at, 0) << log.all();
    ASSERT_LE(at + c.run.size(), log.texts().size()) << log.all();
    EXPECT_EQ(std::vector<std::string>(log.texts().begin() + at, log.texts().begin() + at + c.run.size()), c.run)
        << log.all();
    if (c.result == 0) {
        expectProgrammed(board, hex);
        EXPECT_EQ(log.texts().back(), "Success Special Bytes Programming") << log.all();
    } else {
        EXPECT_EQ(log.texts().back(), c.run.back()) << log.all();
        EXPECT_EQ(log.find("Programming Boot Vector"), -1) << log.all();
    }
}

INSTANTIATE_TEST_SUITE_P(
    Faults, TesselTransfer,
    testing::Values(TransferCase{"DisplaySilentOnce",
                                 "tessel2:rate=115200",
                                 "silent:display@1",
                                 0,
                                 {"Received reply: ", "Success writing 16 bytes, 0000-000F",
                                  "Success writing 16 bytes, 0010-001F"}},
                    TransferCase{"DataRefused",
                                 "tessel2:rate=115200",
                                 "status:data:1",
                                 2143,
                                 {"*** Error ***", "Error downloading program, ec=2143"}},
                    // The '.' arrived, the rest of the reply did not.
                    TransferCase{"DataReplyCut",
                                 "tessel2:rate=115200",
                                 "partial:data:1",
                                 1022,
                                 {"*** Error ***", "Warning, reply from the board is not complete, ec=1022"}},
                    TransferCase{"PicWriteSilent",
                                 "tessel:chip=at89s53",
                                 "silent:picwrite",
                                 1023,
                                 {"*** Error *** buf[0]=00 buf[1]=00",
                                  "Warning, reply from the board is not complete, ec=1023"}},
                    TransferCase{"PicWriteStatus",
                                 "tessel:chip=at89s53",
                                 "status:picwrite:3",
                                 2143,
                                 {"*** Error *** buf[0]=02 buf[1]=03", "Error downloading program, ec=2177"}},
                    TransferCase{"PicWriteOtherCommand",
                                 "tessel:chip=at89s53",
                                 "cmdid:picwrite",
                                 2143,
                                 {"*** Error *** buf[0]=82 buf[1]=00", "Error downloading program, ec=2174"}},
                    TransferCase{"PicWriteCheckByte",
                                 "tessel:chip=at89s53",
                                 "checkbyte:picwrite",
                                 2143,
                                 {"*** Error *** buf[0]=02 buf[1]=00", "Error downloading program, ec=2177"}}),
    [](const testing::TestParamInfo<TransferCase>& info) { return std::string(info.param.name); });

struct EmptyFileCase {
    const char* name;
    const char* board;
    const char* lastText; // how the last text begins
};

class TesselEmptyFile : public testing::TestWithParam<EmptyFileCase> {};

// A file with only an end record finds the board and sends no block; the
// boot-loader kinds still get their boot vector programmed.
TEST_P(TesselEmptyFile, SendsNoBlock)
{
    TesselBoard board(GetParam().board);
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("end.hex");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(":00000001FF\n", f);
    std::fclose(f);
    EXPECT_EQ(download(board.portIndex(), path), 0) << callbackLog().all();
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.find("Success writing"), -1) << log.all();
    EXPECT_EQ(log.find("Unchanged "), -1) << log.all();
    EXPECT_EQ(log.texts().back().rfind(GetParam().lastText, 0), 0u) << log.all();
    std::vector<unsigned char> flash = board.flash();
    EXPECT_TRUE(std::all_of(flash.begin(), flash.end(), [](unsigned char b) { return b == 0xFF; }));
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(
    Boards, TesselEmptyFile,
    testing::Values(EmptyFileCase{"BootLoader", "tessel2:rate=115200", "Success Special Bytes Programming"},
                    EmptyFileCase{"PicProgramming", "tessel:chip=at89s53", "Downloading '"}),
    [](const testing::TestParamInfo<EmptyFileCase>& info) { return std::string(info.param.name); });

TEST(TesselDownload, StopFromCallbackStillProgramsTheBootVector)
{
    TesselBoard board("tessel2:rate=115200");
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 100);
    callbackLog().stopAtText("Success writing");
    EXPECT_EQ(download(board.portIndex(), hex.path), 0);
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.count("Success writing"), 1) << log.all();
    const int vector = log.find("Programming Boot Vector");
    ASSERT_GE(vector, 0) << log.all();
    EXPECT_EQ(log.texts().back(), "Download is canceled by the user request.");
}

struct DetectionFailureCase {
    const char* name;
    const char* board;
    std::vector<std::string> faults;
    std::vector<std::string> lastTexts;
    int badSetTypes; // "Bad Set Type of T89C51RD2" lines of the rate scan behind the PIC
};

class TesselDetectionFailure : public testing::TestWithParam<DetectionFailureCase> {};

TEST_P(TesselDetectionFailure, ReportsWhereTheSearchEnded)
{
    const DetectionFailureCase& c = GetParam();
    TesselBoard board(c.board, c.faults);
    ASSERT_TRUE(board.started());
    HexFile hex = hexWithData(0x0000, 16);
    EXPECT_EQ(download(board.portIndex(), hex.path), 2143);
    const LoaderRecorder& log = callbackLog();
    ASSERT_GE(log.texts().size(), c.lastTexts.size()) << log.all();
    EXPECT_EQ(std::vector<std::string>(log.texts().end() - c.lastTexts.size(), log.texts().end()), c.lastTexts)
        << log.all();
    EXPECT_EQ(log.find("T89C51Rx2 DETECTED ON TESSEL2"), -1) << log.all();
    EXPECT_EQ(log.count("Bad Set Type of T89C51RD2"), c.badSetTypes) << log.all();
    // The probing commands stay quiet; only the detection's own texts show.
    EXPECT_EQ(log.find("*** "), -1) << log.all();
    EXPECT_EQ(log.find("Success setting type"), -1) << log.all();
    EXPECT_EQ(log.find("Downloading"), -1) << log.all();
}

namespace {
const std::vector<std::string> NoBoard = {"ERROR: TESSEL board not detected",
                                          "NOTE: Please check COM port under Tools->Options->Loader",
                                          "NOTE: Please check power and communication cables"};
const std::vector<std::string> NoT89BehindPic = {"ERROR: T89C51Rx2 not detected on TESSEL board",
                                                 "NOTE: Please check T89C51Rx2 on TESSEL board"};
} // namespace

INSTANTIATE_TEST_SUITE_P(
    Faults, TesselDetectionFailure,
    testing::Values(DetectionFailureCase{"Silent", "tessel2", {"silent:u"}, NoBoard, 0},
                    DetectionFailureCase{"WrongEchoAlways", "tessel2", {"cmdid:u"}, NoBoard, 0},
                    DetectionFailureCase{"PicRefusesBothTypes",
                                         "tessel:chip=t89",
                                         {"status:settype:1"},
                                         {"ERROR: Can not enter to Loader Mode of T89C51Rx2",
                                          "NOTE: Please check PIC version (1.05 or later)"},
                                         0},
                    DetectionFailureCase{"T89BehindPicSilent", "tessel:chip=t89", {"silent:u"}, NoT89BehindPic, 0},
                    // Three type-1 refusals and the type-2 acceptance of the chip choice
                    // pass; every set type of the rate scan is refused.
                    DetectionFailureCase{
                        "SetTypeRefusedInRateScan", "tessel:chip=t89", {"status:settype:1+4"}, NoT89BehindPic, 7}),
    [](const testing::TestParamInfo<DetectionFailureCase>& info) { return std::string(info.param.name); });

TEST(TesselDownload, PortThatCannotOpenWarnsAndReturnsZero)
{
    HexFile hex = hexWithData(0x0000, 16);
    EXPECT_EQ(download(239, hex.path), 0);
    const LoaderRecorder& log = callbackLog();
    ASSERT_EQ(log.texts().size(), 2u) << log.all();
    EXPECT_EQ(log.texts()[0].rfind("WARNING: Can not open COM240", 0), 0u) << log.all();
    EXPECT_EQ(log.texts()[1], "Please check COM port under Tools->Options->Loader");
    EXPECT_EQ(log.initialCount(), 0);
}

struct BadHexCase {
    const char* name;
    const char* lines;
};

class TesselBadHex : public testing::TestWithParam<BadHexCase> {};

// A file that does not load never reaches the port (COM240 does not exist).
TEST_P(TesselBadHex, IsNotSent)
{
    const std::string path = tempPath("bad.hex");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(GetParam().lines, f);
    std::fclose(f);
    EXPECT_EQ(download(239, path), 2103);
    const LoaderRecorder& log = callbackLog();
    EXPECT_EQ(log.texts().back(), "\nError loading file '" + path + "', ec=1") << log.all();
    EXPECT_EQ(log.find("WARNING"), -1);
    std::remove(path.c_str());
}

INSTANTIATE_TEST_SUITE_P(Files, TesselBadHex,
                         testing::Values(BadHexCase{"WrongChecksum", ":0300000002200BD1\n:00000001FF\n"},
                                         // Two bytes at 0xFFFF would reach past the 64 KB code memory.
                                         BadHexCase{"PastCodeMemory", ":02FFFF00AABBEC\n:00000001FF\n"}),
                         [](const testing::TestParamInfo<BadHexCase>& info) { return std::string(info.param.name); });

// 8051 code memory has 16-bit addresses only: the extended address records
// that HEX tools write are not applied.
TEST(TesselDownload, IgnoresExtendedAddresses)
{
    TesselBoard board("tessel2:rate=115200");
    ASSERT_TRUE(board.started());
    const std::string path = tempPath("ext.hex");
    FILE* f = std::fopen(path.c_str(), "w");
    std::fputs(":020000040001F9\n:0400100001020304E2\n:00000001FF\n", f);
    std::fclose(f);
    ASSERT_EQ(download(board.portIndex(), path), 0) << callbackLog().all();
    std::vector<unsigned char> flash = board.flash();
    EXPECT_EQ(std::vector<unsigned char>(flash.begin() + 0x10, flash.begin() + 0x14),
              (std::vector<unsigned char>{1, 2, 3, 4}));
    std::remove(path.c_str());
}
