/*
 * Reads and writes file attributes with stat, chmod and chown, together with the DOS bits kept as
 * hexadecimal text in the kDosAttribName extended attribute. The bits are read through getxattr or
 * fgetxattr into a 256-byte buffer and then parsed by parseDosBits. They are written in the form
 * dosText gives, and the attribute is removed when the bits are zero. carryAttributes copies
 * owner, permissions and bits from an old file onto its open replacement; the path form only opens
 * the replacement first and closes it afterwards.
 */
#include "platform/FileAttributes.h"

#include "platform/ErrorText.h"

#include <QFile>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace razo {

namespace {

// Samba may follow the hexadecimal text with a NUL and a binary record; the
// text alone carries the bits.
std::uint32_t parseDosBits(const char* data, ssize_t size)
{
    // Copies at most 31 characters and stops at the given size or the first NUL, so the text is
    // always terminated even when the stored value is not.
    char text[32] = {};
    std::size_t n = 0;
    while (n < sizeof text - 1 && ssize_t(n) < size && data[n] != '\0') {
        text[n] = data[n];
        ++n;
    }
    char* end = nullptr;
    unsigned long bits = std::strtoul(text, &end, 16);
    // Text with no leading hexadecimal digits gives 0; for example "0x22" gives 0x22, hidden plus
    // archive.
    return end == text ? 0 : std::uint32_t(bits);
}

std::uint32_t readDosBits(const QByteArray& path)
{
    char data[256];
    ssize_t size = getxattr(path.constData(), kDosAttribName, data, sizeof data);
    // A missing attribute, a read error and an empty value all read as no bits.
    if (size <= 0)
        return 0;
    return parseDosBits(data, size);
}

std::uint32_t readDosBits(int fd)
{
    char data[256];
    ssize_t size = fgetxattr(fd, kDosAttribName, data, sizeof data);
    if (size <= 0)
        return 0;
    return parseDosBits(data, size);
}

QByteArray dosText(std::uint32_t bits)
{
    char text[16];
    std::snprintf(text, sizeof text, "0x%x", unsigned(bits));
    return QByteArray(text);
}

} // namespace

FileAttributes readFileAttributes(const QString& path)
{
    FileAttributes attributes;
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (path.isEmpty() || ::stat(name.constData(), &info) != 0)
        return attributes;
    attributes.cannotRead = false;
    // Only the permission bits are kept, and readOnly looks at the owner's write bit alone.
    attributes.mode = info.st_mode & 07777;
    attributes.directory = S_ISDIR(info.st_mode);
    attributes.readOnly = (info.st_mode & S_IWUSR) == 0;
    attributes.dosBits = readDosBits(name);
    attributes.hidden = (attributes.dosBits & kDosHidden) != 0;
    return attributes;
}

std::error_code setDosBits(const QString& path, std::uint32_t bits)
{
    const QByteArray name = QFile::encodeName(path);
    if (bits == 0) {
        // An attribute that is already absent (ENODATA) counts as success.
        if (removexattr(name.constData(), kDosAttribName) != 0 && errno != ENODATA)
            return lastError();
        return {};
    }
    const QByteArray text = dosText(bits);
    if (setxattr(name.constData(), kDosAttribName, text.constData(), std::size_t(text.size()), 0) != 0)
        return lastError();
    return {};
}

std::error_code setHiddenOnly(const QString& path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return lastError();
    if (std::error_code error = setDosBits(path, kDosHidden))
        return error;
    // Exactly hidden means no longer read-only either.
    if ((info.st_mode & S_IWUSR) == 0 && ::chmod(name.constData(), (info.st_mode & 07777) | S_IWUSR) != 0)
        return lastError();
    return {};
}

std::error_code carryAttributes(const QString& oldPath, int fd)
{
    const QByteArray name = QFile::encodeName(oldPath);
    struct stat info {};
    if (::stat(name.constData(), &info) != 0)
        return lastError();
    // Ownership only carries when we may give it away (root); a failure there
    // is no reason to lose the user's edits.
    if (::fchown(fd, info.st_uid, info.st_gid) != 0 && errno != EPERM)
        return lastError();
    if (::fchmod(fd, info.st_mode & 07777) != 0)
        return lastError();
    const std::uint32_t bits = readDosBits(name);
    // When the replacement already carries the same bits nothing is written; this also covers both
    // files having none.
    if (bits == readDosBits(fd))
        return {};
    if (bits == 0) {
        if (fremovexattr(fd, kDosAttribName) != 0 && errno != ENODATA)
            return lastError();
        return {};
    }
    const QByteArray text = dosText(bits);
    if (fsetxattr(fd, kDosAttribName, text.constData(), std::size_t(text.size()), 0) != 0)
        return lastError();
    return {};
}

std::error_code carryAttributes(const QString& oldPath, const QString& newPath)
{
    const QByteArray name = QFile::encodeName(newPath);
    int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return lastError();
    std::error_code error = carryAttributes(oldPath, fd);
    ::close(fd);
    return error;
}

} // namespace razo
