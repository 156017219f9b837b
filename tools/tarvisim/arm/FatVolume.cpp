/*
 * Performs the disk loader's file operations on a FAT image by running mtools. The data written to
 * the current file builds up in a memory file, and after each step the whole file is copied into
 * the image with mcopy. formatted only checks the boot sector, and createFile must come before any
 * append.
 */
#include "FatVolume.h"

#include "DiskLoader.h"
#include "Subprocess.h"

#include <sys/mman.h>
#include <unistd.h>

namespace {

// No user or system mtools configuration, no geometry checks: the image is
// a bare FAT volume of any size.
const std::vector<std::string> mtoolsEnv = {"MTOOLSRC=/dev/null", "MTOOLS_SKIP_CHECK=1"};

// Reads a little-endian 16-bit value.
uint16_t le16(const uint8_t *p) { return uint16_t(p[0] | p[1] << 8); }

// Zero counts as not a power of two.
bool powerOfTwo(unsigned v) { return v != 0 && (v & (v - 1)) == 0; }

// "\img\logo.gif" -> "::/img/logo.gif"; empty when unusable.
std::string mtoolsPath(const std::string &boardPath)
{
    std::string path;
    for (char c : boardPath)
        path += c == '\\' ? '/' : c;
    // Drops a drive prefix: "C:\x" becomes "/x".
    if (path.size() >= 2 && path[1] == ':')
        path.erase(0, 2);
    // A relative path, or an empty one, gets a leading slash.
    if (path.empty() || path.front() != '/')
        path.insert(0, 1, '/');
    // Rejects a trailing slash, an empty component and a "." or ".." component, so "\img\" gives
    // an empty result.
    if (path.back() == '/' || path.find("/./") != std::string::npos || path.find("/../") != std::string::npos ||
        path.find("//") != std::string::npos)
        return {};
    return "::" + path;
}

} // namespace

FatVolume::FatVolume(ImageFile &disk) : m_disk(disk)
{
    // A memory file holds the bytes received so far; if it cannot be made, createFile fails with
    // CannotCreate.
    m_contentFd = ::memfd_create("tarvisim-file", 0);
    // mcopy runs in another process, so it reaches the memory file through this /proc path.
    m_contentPath = "/proc/" + std::to_string(::getpid()) + "/fd/" + std::to_string(m_contentFd);
}

FatVolume::~FatVolume()
{
    if (m_contentFd >= 0)
        ::close(m_contentFd);
}

bool FatVolume::formatted() const
{
    uint8_t boot[512];
    if (!m_disk.read(0, boot))
        return false;
    // These fields come from the BIOS parameter block: sector size at offset 11, sectors per
    // cluster at 13, reserved sectors at 14 and FAT count at 16.
    unsigned bytesPerSector = le16(boot + 11);
    unsigned sectorsPerCluster = boot[13];
    unsigned reserved = le16(boot + 14);
    unsigned fats = boot[16];
    // The boot signature 0x55 0xAA must be at bytes 510 and 511, and byte 0 must be a jump opcode.
    return boot[510] == 0x55 && boot[511] == 0xAA && (boot[0] == 0xEB || boot[0] == 0xE9) && bytesPerSector >= 512 &&
           bytesPerSector <= 4096 && powerOfTwo(bytesPerSector) && powerOfTwo(sectorsPerCluster) && reserved >= 1 &&
           fats >= 1 && fats <= 2;
}

uint8_t FatVolume::createFile(const std::string &boardPath, bool hidden, Link &link)
{
    // Closes first, so any failure below leaves no file open.
    close();
    if (!formatted())
        return DiskLoader::NotFormatted;
    std::string path = mtoolsPath(boardPath);
    if (path.empty() || m_contentFd < 0 || ::ftruncate(m_contentFd, 0) != 0)
        return DiskLoader::CannotCreate;
    m_path = path;
    m_hidden = hidden;
    m_size = 0;
    // Storing the empty content creates the file, or empties an existing one, before any data
    // arrives.
    if (!makeFolders(path, link) || !store(link)) {
        m_path.clear();
        return DiskLoader::CannotCreate;
    }
    return DiskLoader::Success;
}

uint8_t FatVolume::append(std::span<const uint8_t> bytes, Link &link)
{
    if (m_path.empty())
        return DiskLoader::UnknownFile;
    // Writes at the current size, so each chunk goes on after the last one.
    if (::pwrite(m_contentFd, bytes.data(), bytes.size(), off_t(m_size)) != ssize_t(bytes.size()))
        return DiskLoader::CannotWriteFile;
    m_size += bytes.size();
    // The protocol never closes the file, so the image gets the whole file
    // after every chunk: it is complete whenever the PC stops.
    return store(link) ? DiskLoader::Success : DiskLoader::CannotWriteFile;
}

void FatVolume::close() { m_path.clear(); }

bool FatVolume::store(Link &link)
{
    // -D o overwrites the copy left by the previous chunk.
    if (!run({"mcopy", "-i", m_disk.path(), "-D", "o", m_contentPath, m_path}, link))
        return false;
    return !m_hidden || run({"mattrib", "-i", m_disk.path(), "+h", m_path}, link);
}

bool FatVolume::makeFolders(const std::string &path, Link &link)
{
    // The search starts at 3 to skip the slash after "::". For "::/IMG/A/X.GIF" it checks "::/IMG"
    // and "::/IMG/A", but never the file name.
    for (std::size_t slash = path.find('/', 3); slash != std::string::npos; slash = path.find('/', slash + 1)) {
        std::string folder = path.substr(0, slash);
        // An existing folder is fine: mdir finds it.
        if (run({"mdir", "-i", m_disk.path(), "-b", folder}, link))
            continue;
        if (!run({"mmd", "-i", m_disk.path(), folder}, link))
            return false;
    }
    return true;
}

bool FatVolume::run(const std::vector<std::string> &args, Link &link)
{
    SubprocessResult result = runSubprocess(args, mtoolsEnv);
    // It succeeds only with a started, untimed-out exit 0; anything else is traced with the tool's
    // output.
    if (result.started && !result.timedOut && result.exitCode == 0)
        return true;
    std::string command;
    for (const std::string &arg : args)
        command += arg + " ";
    link.trace("fat: " + command + "failed: " + result.output);
    return false;
}
