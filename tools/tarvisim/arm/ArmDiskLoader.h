#pragma once

#include "DiskLoader.h"
#include "FatVolume.h"

// The ARM board's disk loader: Erase and Write of the common loader, plus
// File info (0x05), File data (0x06) and Verify volume (0x07), which work on
// the FAT file system of the disk.
class ArmDiskLoader : public DiskLoader {
public:
    explicit ArmDiskLoader(ImageFile &disk);
    void reset() override;

protected:
    uint8_t execute(const Command &command, Link &link) override;
    std::string commandName(uint8_t id) const override;

private:
    FatVolume m_volume;
};
