#pragma once

#include "BoardModel.h"
#include "BoardOptions.h"
#include "ImageFile.h"
#include "arm/ArmDiskLoader.h"
#include "arm/IspBootLoader.h"

#include <memory>
#include <string>

// The ARM7 board. A real board enters the ROM's ISP boot loader or its
// firmware's disk loader depending on DTR at reset; a pty has no DTR, so the
// board follows the byte stream: '?' starts the ISP dialogue, 0xA5 the disk
// loader's handshake.
class ArmBoard : public BoardModel {
public:
    static std::unique_ptr<BoardModel> create(const BoardOptions &options, std::string &error);

    void onByte(uint8_t byte, Link &link) override;
    void onPortClosed(Link &link) override;
    void flush() override;

private:
    ArmBoard() = default;
    bool init(const BoardOptions &options, std::string &error);

    enum class Mode { Idle, Isp, Disk };

    ImageFile m_flash;
    ImageFile m_disk;
    std::unique_ptr<IspBootLoader> m_isp;
    std::unique_ptr<ArmDiskLoader> m_diskLoader;
    Mode m_mode = Mode::Idle;
};
