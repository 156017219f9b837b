#pragma once
// Makes an empty FAT volume in an image file, as a formatter does: writes the
// boot sector, the FATs and the root directory (with the volume label entry)
// and leaves the data area alone, since with every cluster free nothing in it
// is reachable.
#include "tools/fatformat/FatLayout.h"

#include <cstdint>
#include <ctime>
#include <string>
#include <vector>

namespace razo::fat {

struct VolumeIdentity {
    // Upper case, at most 11 characters; empty for a volume without a label.
    std::string label;
    std::uint32_t serial = 0;
    // Local time of the format, stamped on the label entry.
    std::tm madeAt{};
};

// A serial number from the clock and the process id, and the current time.
VolumeIdentity identityNow(const std::string& label);

// Boot sector, FATs and root directory: layout.systemSectors() sectors.
std::vector<unsigned char> systemArea(const FatLayout& layout, const VolumeIdentity& identity);

// Formats the image file at `path` to its whole size. False with the reason
// in `error` when the size cannot hold a volume (nothing is written then) or
// a write fails (the boot sector is then blank: no volume, never half a one).
bool formatImageFile(const std::string& path, const VolumeIdentity& identity, std::string& error);

} // namespace razo::fat
