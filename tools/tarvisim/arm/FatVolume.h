#pragma once

#include "ImageFile.h"
#include "Link.h"

#include <cstdint>
#include <span>
#include <string>
#include <vector>

// The board firmware's FAT access as the disk loader uses it: is the volume
// usable, create a file, append to the file just created. The file system
// work is done by mtools on the disk image.
class FatVolume {
public:
    explicit FatVolume(ImageFile &disk);
    FatVolume(const FatVolume &) = delete;
    FatVolume &operator=(const FatVolume &) = delete;
    ~FatVolume();

    // A FAT12/16/32 boot sector with a sane parameter block.
    bool formatted() const;
    // Creates (or empties) the file; missing folders on the way are created.
    // Returns a disk loader status.
    uint8_t createFile(const std::string &boardPath, bool hidden, Link &link);
    uint8_t append(std::span<const uint8_t> bytes, Link &link);
    // Forgets the open file (the board was reset).
    void close();

private:
    bool store(Link &link);
    bool makeFolders(const std::string &path, Link &link);
    bool run(const std::vector<std::string> &args, Link &link);

    ImageFile &m_disk;
    int m_contentFd = -1; // what has been written to the open file so far
    std::string m_contentPath;
    std::string m_path; // mtools path ("::/IMG/LOGO.GIF"); empty when no file is open
    bool m_hidden = false;
    std::size_t m_size = 0;
};
