#pragma once

#include "../BoardModel.h"
#include "../BoardOptions.h"
#include "../DiskLoader.h"
#include "../ImageFile.h"
#include "PicHelper.h"
#include "T89BootLoader.h"

#include <memory>
#include <string>

// The 8051 board in its two builds. TESSEL2: the T89C51Rx2's boot loader is
// on the line directly. TESSEL: a PIC sits in between and either programs an
// AT89S53 itself or passes the line through to a T89C51Rx2 after set type 2,
// until an 'R' at its rate hands the line back. Both run the firmware's disk
// loader, reached with 0xA5 at 115200 baud. A pty has no RTS, so the model
// follows the byte stream; reopening the port restarts the boot loader.
class Mcs51Board : public BoardModel {
public:
    struct Config {
        bool withPic = false;
        PicHelper::Chip chip = PicHelper::Chip::T89C51Rx2;
        int loaderBaud = 115200; // fastest rate the T89C51Rx2 locks onto
        int picBaud = 19200;
    };

    // settings: comma-separated KEY=VALUE (rate=, pic=, chip=at89s53|t89).
    static bool parseSettings(const std::string &settings, Config &config, std::string &error);
    static std::unique_ptr<BoardModel> createTessel2(const BoardOptions &options, std::string &error);
    static std::unique_ptr<BoardModel> createTessel(const BoardOptions &options, std::string &error);

    void onByte(uint8_t byte, Link &link) override;
    void onBaudChange(int baud, Link &link) override;
    void onPortClosed(Link &link) override;
    void flush() override;

private:
    Mcs51Board(const Config &config);
    static std::unique_ptr<BoardModel> create(Config config, const BoardOptions &options, std::string &error);

    Config m_config;
    ImageFile m_code; // 64 KB code memory of whichever chip is fitted
    ImageFile m_disk;
    T89BootLoader m_loader;
    PicHelper m_pic;
    DiskLoader m_diskLoader;
    bool m_passThrough = false; // PIC passes the line to the T89C51Rx2
    bool m_diskSession = false; // the disk loader has the line until the port closes
};
