/*
 * Models the ARM board. It opens the flash and disk images, then builds the ISP and disk loaders
 * on top of them. Each incoming byte picks which loader holds the conversation and is then fed to
 * that loader. Closing the port resets both loaders.
 */
#include "arm/ArmBoard.h"

#include "arm/LpcFlashMap.h"

#include <filesystem>

namespace {

// A new disk image is the 1 MB DataFlash of the standard board, unformatted.
constexpr std::size_t defaultDiskSize = 1024 * 1024;

} // namespace

// The constructor is private, so every board goes through init. On failure this returns null, with
// error set by the image that failed to open.
std::unique_ptr<BoardModel> ArmBoard::create(const BoardOptions &options, std::string &error)
{
    std::unique_ptr<ArmBoard> board(new ArmBoard);
    if (!board->init(options, error))
        return nullptr;
    return board;
}

bool ArmBoard::init(const BoardOptions &options, std::string &error)
{
    if (!m_flash.open(options.flashPath, LpcFlashMap::flashSize, 0xFF, error))
        return false;
    std::size_t diskSize = options.diskSize;
    std::error_code ec;
    // A size of 0 keeps an existing file's size. The 1 MB default applies with no path, an empty
    // file, or a file that cannot be measured (for example, a missing one).
    if (diskSize == 0 && (options.diskPath.empty() || std::filesystem::file_size(options.diskPath, ec) == 0 || ec))
        diskSize = defaultDiskSize;
    if (!m_disk.open(options.diskPath, diskSize, 0xFF, error))
        return false;
    // The loaders hold references to the images, and the images are declared earlier in the class,
    // so they are destroyed later.
    m_isp = std::make_unique<IspBootLoader>(m_flash);
    m_diskLoader = std::make_unique<ArmDiskLoader>(m_disk);
    return true;
}

void ArmBoard::onByte(uint8_t byte, Link &link)
{
    // Between commands the other dialogue's opening byte switches over, as a
    // reset into the other mode would on the real board.
    bool idle = m_mode == Mode::Idle || (m_mode == Mode::Isp && (m_isp->atRest() || m_isp->started())) ||
                (m_mode == Mode::Disk && m_diskLoader->atRest());
    // A switch resets both loaders first, so no half-finished state carries over. The switching
    // byte itself then goes to the new loader. A '?' during a started ISP session restarts the ISP
    // dialogue.
    if (idle && byte == DiskLoader::handshakeByte && m_mode != Mode::Disk) {
        m_isp->reset();
        m_diskLoader->reset();
        m_mode = Mode::Disk;
    } else if (idle && byte == '?' && (m_mode != Mode::Isp || m_isp->started())) {
        m_diskLoader->reset();
        m_isp->reset();
        m_mode = Mode::Isp;
    }
    if (m_mode == Mode::Isp)
        m_isp->onByte(byte, link);
    else if (m_mode == Mode::Disk)
        m_diskLoader->onByte(byte, link);
}

void ArmBoard::onPortClosed(Link &)
{
    m_isp->reset();
    m_diskLoader->reset();
    m_mode = Mode::Idle;
}

void ArmBoard::flush()
{
    m_flash.sync();
    m_disk.sync();
}
