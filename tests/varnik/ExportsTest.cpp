// The library's C surface: every export can be found by name, the small
// exports work, and a null settings pointer is refused.
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "varnik/varnik.h"

#include <cstdio>
#include <dlfcn.h>
#include <gtest/gtest.h>
#include <unistd.h>

TEST(VarnikExports, AllNamesResolveWithDlopen)
{
    std::string path = std::string(RAZO_BIN_DIR) + "/libvarnik.so";
    void* lib = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(lib, nullptr) << dlerror();
    for (const char* name : {"VARNIK_Download", "VARNIK_HDD_Download", "VARNIK_HDD_DownloadToFAT",
                             "VARNIK_HDD_VerifyVolume", "VARNIK_SetMode", "VARNIK_Copyright", "ShowCommPortErrMsg"})
        EXPECT_NE(dlsym(lib, name), nullptr) << name;
    // The shared reader stays inside the library.
    EXPECT_EQ(dlsym(lib, "_ZN4razo11ReadHexFileEPvPKciPFilS0_S2_PKhEPFiS0_iS2_E"), nullptr);
    dlclose(lib);
}

TEST(VarnikExports, CopyrightSetModeAndMissingSettings)
{
    const char* banner = nullptr;
    EXPECT_EQ(VARNIK_Copyright(&banner), 0);
    ASSERT_NE(banner, nullptr);
    EXPECT_STREQ(banner, "Varnik ARM board loader 1.0 - LPC2000 ISP and board disk loader");

    SimBoard sim(24);
    ASSERT_TRUE(sim.running());
    LoaderSettings s = boardSettings(24);
    // A pty has no DTR line: a successful no-op.
    EXPECT_EQ(bounded(10, [&] { return VARNIK_SetMode(&s, 0); }), 0);
    EXPECT_EQ(bounded(10, [&] { return VARNIK_SetMode(&s, 1); }), 0);
    LoaderSettings missing = boardSettings(27);
    unsetenv("RAZOZIRAZ_COM27");
    EXPECT_EQ(bounded(10, [&] { return VARNIK_SetMode(&missing, 0); }), 2120);

    LoaderRecorder rec;
    EXPECT_EQ(VARNIK_HDD_VerifyVolume(nullptr, &LoaderRecorder::callback), 2143);
    // Without a callback, and outside an operation, nobody hears of it.
    EXPECT_EQ(VARNIK_Download(nullptr, "x.hex", nullptr), 2143);
    EXPECT_EQ(VARNIK_SetMode(nullptr, 0), 2143);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Loader settings are missing"});
    EXPECT_EQ(rec.progress(), std::vector<int>{});
    EXPECT_EQ(rec.initialCount(), 0);
}

TEST(VarnikExports, NoCallbackStillRunsAndReturnsTheCode)
{
    SimBoard sim(25);
    ASSERT_TRUE(sim.running());
    LoaderSettings s = boardSettings(25);
    EXPECT_EQ(bounded(30, [&] { return VARNIK_HDD_VerifyVolume(&s, nullptr); }), 2145);
}

TEST(VarnikExports, PortErrorWithoutOperationGoesToStandardError)
{
    setenv("RAZOZIRAZ_COM26", "/dev/null", 1); // at least one port is known
    std::string path = "/tmp/razo-stderr-" + std::to_string(getpid());
    fflush(stderr);
    int saved = dup(2);
    FILE* capture = freopen(path.c_str(), "w", stderr);
    ASSERT_NE(capture, nullptr);
    ShowCommPortErrMsg("COM9 (/dev/ttyUSB9)");
    fflush(stderr);
    dup2(saved, 2);
    close(saved);
    unsetenv("RAZOZIRAZ_COM26");
    auto bytes = SimBoard::readFile(path);
    std::remove(path.c_str());
    EXPECT_EQ(std::string(bytes.begin(), bytes.end()),
              "WARNING: Can not open COM9 (/dev/ttyUSB9)\nPlease check COM port under Tools->Options->Loader\n");
}
