#pragma once
// DOS file attributes on Linux. Hidden (and the other DOS bits) live in the
// extended attribute "user.DOSATTRIB" as hexadecimal text such as "0x2",
// the form Samba and Wine both read. Read-only means the owner has no write
// permission; our own code checks it, since root may write anyway.
#include <QString>

#include <cstdint>
#include <system_error>

namespace razo {

inline constexpr std::uint32_t kDosReadOnly = 0x01;
inline constexpr std::uint32_t kDosHidden = 0x02;
inline constexpr std::uint32_t kDosSystem = 0x04;
inline constexpr std::uint32_t kDosDirectory = 0x10;
inline constexpr std::uint32_t kDosArchive = 0x20;
inline constexpr char kDosAttribName[] = "user.DOSATTRIB";

struct FileAttributes {
    bool cannotRead = true; // the file does not exist or cannot be examined
    bool hidden = false;
    bool readOnly = false;
    bool directory = false;
    std::uint32_t dosBits = 0; // as stored in user.DOSATTRIB, 0 when absent
    unsigned mode = 0;         // permission bits (07777)
};

FileAttributes readFileAttributes(const QString& path);

// Makes the attributes exactly "hidden": user.DOSATTRIB becomes "0x2" and a
// read-only file gets its owner write permission back. Fails with the
// system's error (ENOTSUP where the file system has no user attributes).
std::error_code setHiddenOnly(const QString& path);

// Stores the given DOS bits in user.DOSATTRIB (0 removes the attribute).
std::error_code setDosBits(const QString& path, std::uint32_t bits);

// Gives the open file `fd`, which replaces `oldPath`, the old file's
// permissions, owner (when allowed) and DOS attributes.
std::error_code carryAttributes(const QString& oldPath, int fd);
// The same for a replacement given by path.
std::error_code carryAttributes(const QString& oldPath, const QString& newPath);

} // namespace razo
