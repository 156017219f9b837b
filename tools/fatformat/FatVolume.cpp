/*
 * Builds the start of an empty FAT12 or FAT16 volume in memory and writes it over an image file.
 * identityNow supplies the label, serial and local time; systemArea turns a FatLayout and that
 * identity into a zeroed buffer of systemSectors() sectors holding the boot sector, the first two
 * entries of each FAT copy and, for a labelled volume, a label entry in the root directory.
 * formatImageFile opens the file, takes the layout from its size with layoutForImage, and writes
 * that buffer with sector 0 blanked first and the boot sector second. Sectors past the system area
 * are not written.
 */
#include "tools/fatformat/FatVolume.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace razo::fat {

namespace {

constexpr std::size_t kLabelSize = 11;
constexpr unsigned char kMediaFixedDisk = 0xF8;
constexpr unsigned char kDriveNumberFixedDisk = 0x80;
constexpr unsigned char kExtendedBootSignature = 0x29;
constexpr unsigned char kAttributeVolumeLabel = 0x08;
constexpr char kNoLabel[] = "NO NAME    ";
// A boot sector that is not bootable: the jump skips the parameter block to
// code that hands the boot back to the BIOS (int 18h) and otherwise halts.
constexpr unsigned char kBootJump[] = {0xEB, 0x3C, 0x90};
constexpr unsigned char kBootCode[] = {0xCD, 0x18, 0xEB, 0xFE};
constexpr std::size_t kBootCodeOffset = 0x3E;

// Little endian, low byte first, and bits above 16 are dropped: 0x1234 is stored as 0x34 0x12.
void put16(unsigned char* at, std::uint32_t value)
{
    at[0] = static_cast<unsigned char>(value);
    at[1] = static_cast<unsigned char>(value >> 8);
}

// Two little-endian halves, low half first: 0x12345678 becomes 0x78 0x56 0x34 0x12.
void put32(unsigned char* at, std::uint32_t value)
{
    put16(at, value & 0xFFFF);
    put16(at + 2, value >> 16);
}

// No terminator is written. Longer text is cut to `size`, and shorter text is padded with spaces:
// "DATA" in 11 bytes is "DATA" followed by seven blanks.
void putPadded(unsigned char* at, const std::string& text, std::size_t size)
{
    std::memset(at, ' ', size);
    std::memcpy(at, text.data(), std::min(text.size(), size));
}

// The CHS geometry mkfs.fat gives an image file (the SD card recommendation
// below 256 MB); nothing reads it, but it keeps the boot sector familiar.
void putGeometry(unsigned char* sector, std::uint32_t totalSectors)
{
    std::uint32_t heads = 255;
    std::uint32_t sectorsPerTrack = 63;
    // Worked example: 2048 sectors (1 MB) give 2 heads and 16 sectors per track, and 100000
    // sectors give 8 heads and 32. Above 524288 sectors the 255/63 defaults stay.
    if (totalSectors <= 524288) {
        heads = totalSectors <= 32768 ? 2 : totalSectors <= 65536 ? 4 : totalSectors <= 262144 ? 8 : 16;
        sectorsPerTrack = totalSectors <= 4096 ? 16 : 32;
    }
    put16(sector + 24, sectorsPerTrack);
    put16(sector + 26, heads);
}

void putBootSector(unsigned char* sector, const FatLayout& layout, const VolumeIdentity& identity)
{
    std::memcpy(sector, kBootJump, sizeof kBootJump);
    std::memcpy(sector + 3, "MSWIN4.1", 8); // the name most readers expect
    put16(sector + 11, kSectorSize);
    sector[13] = static_cast<unsigned char>(layout.sectorsPerCluster);
    put16(sector + 14, layout.reservedSectors);
    sector[16] = static_cast<unsigned char>(layout.fatCount);
    put16(sector + 17, layout.rootEntries);
    // Exactly one of the two total-sector fields is nonzero. For 65535 sectors the count goes here
    // and offset 32 holds 0; for 65536 sectors this field holds 0 and the 32-bit field at offset
    // 32 carries it.
    put16(sector + 19, layout.totalSectors < 0x10000 ? layout.totalSectors : 0);
    sector[21] = kMediaFixedDisk;
    put16(sector + 22, layout.sectorsPerFat);
    putGeometry(sector, layout.totalSectors);
    put32(sector + 28, 0); // hidden sectors: the image is the whole disk
    put32(sector + 32, layout.totalSectors < 0x10000 ? 0 : layout.totalSectors);
    sector[36] = kDriveNumberFixedDisk;
    sector[38] = kExtendedBootSignature;
    put32(sector + 39, identity.serial);
    // With no label the boot sector still names the volume with kNoLabel, but systemArea then
    // writes no label entry.
    putPadded(sector + 43, identity.label.empty() ? std::string(kNoLabel) : identity.label, kLabelSize);
    std::memcpy(sector + 54, layout.type == FatType::Fat12 ? "FAT12   " : "FAT16   ", 8);
    std::memcpy(sector + kBootCodeOffset, kBootCode, sizeof kBootCode);
    sector[510] = 0x55;
    sector[511] = 0xAA;
}

// Entries 0 and 1: the media byte and end-of-chain marks; every cluster free.
void putFatStart(unsigned char* fat, FatType type)
{
    const unsigned char start[] = {kMediaFixedDisk, 0xFF, 0xFF, 0xFF};
    // A FAT12 entry takes 12 bits, so entries 0 and 1 fill 3 bytes, while FAT16 needs 4. The
    // zeroed rest of the FAT marks every cluster free.
    std::memcpy(fat, start, type == FatType::Fat12 ? 3 : 4);
}

std::uint32_t dosTime(const std::tm& time)
{
    // DOS time stores seconds halved. tm_sec can be 60, so it is clamped to 59 first, giving 29.
    // Worked example: 13:45:30 gives 13<<11 | 45<<5 | 15.
    return std::uint32_t(time.tm_hour) << 11 | std::uint32_t(time.tm_min) << 5 |
           std::uint32_t(std::min(time.tm_sec, 59) / 2);
}

std::uint32_t dosDate(const std::tm& time)
{
    const int year = time.tm_year + 1900;
    if (year < 1980)
        return 1 << 5 | 1; // DOS dates start on 1 January 1980
    // The year field has 7 bits counted from 1980, so 2107 is its ceiling. tm_mon counts from 0,
    // so January is stored as 1.
    return std::uint32_t(std::min(year, 2107) - 1980) << 9 | std::uint32_t(time.tm_mon + 1) << 5 |
           std::uint32_t(time.tm_mday);
}

void putLabelEntry(unsigned char* entry, const VolumeIdentity& identity)
{
    putPadded(entry, identity.label, kLabelSize);
    entry[11] = kAttributeVolumeLabel;
    const std::uint32_t time = dosTime(identity.madeAt);
    const std::uint32_t date = dosDate(identity.madeAt);
    put16(entry + 14, time); // made
    put16(entry + 16, date);
    put16(entry + 18, date); // last access
    put16(entry + 22, time); // last change
    put16(entry + 24, date);
}

bool writeAll(int fd, const unsigned char* data, std::size_t size, off_t offset)
{
    // pwrite may write less than asked, so the loop moves data, size and offset on until
    // everything is written. EINTR is retried. A zero return is turned into EIO so that
    // systemError still has a reason to print.
    while (size > 0) {
        const ssize_t written = ::pwrite(fd, data, size, offset);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = EIO;
            return false;
        }
        data += written;
        size -= std::size_t(written);
        offset += written;
    }
    return true;
}

std::string systemError(const char* what, const std::string& path)
{
    // Reads errno, so it must run before any other call that could change errno.
    return std::string(what) + " " + path + ": " + std::strerror(errno);
}

} // namespace

VolumeIdentity identityNow(const std::string& label)
{
    VolumeIdentity identity;
    identity.label = label;
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    // Mixes the seconds, nanoseconds and process id into the serial.
    identity.serial = std::uint32_t(now.tv_sec) * 2654435761u ^ std::uint32_t(now.tv_nsec) ^
                      std::uint32_t(::getpid()) << 16;
    const time_t seconds = now.tv_sec;
    ::localtime_r(&seconds, &identity.madeAt);
    return identity;
}

std::vector<unsigned char> systemArea(const FatLayout& layout, const VolumeIdentity& identity)
{
    // Zero-filled, so the root directory entries and every FAT entry past the first two start out
    // empty.
    std::vector<unsigned char> area(std::size_t(layout.systemSectors()) * kSectorSize, 0);
    putBootSector(area.data(), layout, identity);
    for (std::uint32_t copy = 0; copy < layout.fatCount; ++copy)
        putFatStart(area.data() + std::size_t(layout.reservedSectors + copy * layout.sectorsPerFat) * kSectorSize,
                    layout.type);
    if (!identity.label.empty())
        putLabelEntry(area.data() + std::size_t(layout.rootDirSector()) * kSectorSize, identity);
    return area;
}

bool formatImageFile(const std::string& path, const VolumeIdentity& identity, std::string& error)
{
    // The image itself, never a link put in its place since it was mapped.
    const int fd = ::open(path.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) {
        error = systemError("Cannot open", path);
        return false;
    }
    struct stat info {};
    std::optional<FatLayout> layout;
    // Every failing branch leaves `layout` empty, so a single close-and-return path below covers
    // all three.
    if (::fstat(fd, &info) != 0) {
        error = systemError("Cannot read the size of", path);
    } else if (!S_ISREG(info.st_mode)) {
        error = path + " is not an image file.";
    } else if (!(layout = layoutForImage(std::uint64_t(info.st_size)))) {
        error = "An image of " + std::to_string(info.st_size) +
                " bytes cannot hold a FAT volume: it takes whole 512-byte sectors, from 32 KB to about 2 GB.";
    }
    if (!layout) {
        ::close(fd);
        return false;
    }

    // The boot sector goes last, so a write that fails leaves no volume
    // rather than an old boot sector over new, half-written tables.
    std::vector<unsigned char> area = systemArea(*layout, identity);
    const std::vector<unsigned char> bootSector(area.begin(), area.begin() + kSectorSize);
    std::fill(area.begin(), area.begin() + kSectorSize, 0);
    // The first write lays the whole area with a blank sector 0; only after it succeeds does the
    // saved boot sector go into sector 0.
    bool written = writeAll(fd, area.data(), area.size(), 0) && writeAll(fd, bootSector.data(), kSectorSize, 0);
    if (!written)
        error = systemError("Cannot write", path);
    // A failed close also fails the format, but it only replaces the message when the writes had
    // succeeded, so the first error is the one reported.
    if (::close(fd) != 0 && written) {
        error = systemError("Cannot write", path);
        written = false;
    }
    return written;
}

} // namespace razo::fat
