/*
 * Adds the file commands to the common disk loader. It routes them to a FAT volume on the disk
 * image and passes every other command on to the base loader.
 */
#include "ArmDiskLoader.h"

namespace {

constexpr uint8_t fileInfo = 0x05;
constexpr uint8_t fileData = 0x06;
constexpr uint8_t verifyVolume = 0x07;

} // namespace

ArmDiskLoader::ArmDiskLoader(ImageFile &disk) : DiskLoader(disk), m_volume(disk) {}

void ArmDiskLoader::reset()
{
    // Also forgets the open FAT file, so a new session cannot append to a file created in an
    // earlier one.
    DiskLoader::reset();
    m_volume.close();
}

uint8_t ArmDiskLoader::execute(const Command &command, Link &link)
{
    switch (command.id) {
    case fileInfo: {
        std::string path(command.payload.begin(), command.payload.end());
        // Bit 0 of the first argument marks the file hidden; the payload is the path on the board.
        bool hidden = command.args[0] & 1;
        link.trace("disk: file '" + path + "'" + (hidden ? " hidden" : ""));
        // The volume's status code is sent back as the reply status unchanged.
        return m_volume.createFile(path, hidden, link);
    }
    case fileData: return m_volume.append(command.payload, link);
    case verifyVolume: return m_volume.formatted() ? Success : NotFormatted;
    default:
        // Erase and Write change the disk under any open file.
        m_volume.close();
        return DiskLoader::execute(command, link);
    }
}

std::string ArmDiskLoader::commandName(uint8_t id) const
{
    switch (id) {
    case fileInfo: return "fileinfo";
    case fileData: return "filedata";
    case verifyVolume: return "verify";
    default: return DiskLoader::commandName(id);
    }
}
