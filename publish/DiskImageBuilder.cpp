/*
 * Builds a disk image from the selected items. It mounts the image file at a free drive letter,
 * formats that drive and copies the selection onto it, reporting each stage through the optional
 * status callback. Each failure stops the build. Once the mount has succeeded, every path unmounts
 * the letter again.
 */
#include "publish/DiskImageBuilder.h"

#include "publish/DiskImageTexts.h"
#include "publish/DriveCopier.h"
#include "publish/DriveFormatter.h"
#include "publish/FilediskRunner.h"
#include "publish/VirtualDrives.h"

namespace razo {

std::optional<QChar> findFreeDriveLetter()
{
    const std::set<char> used = vdrive::lettersInUse();
    // The search runs from Z down, so the highest free letter is taken; with Z and Y in use it
    // returns X.
    for (char letter = 'Z'; letter >= 'A'; --letter) {
        if (!used.count(letter))
            return QChar(QLatin1Char(letter));
    }
    // All 26 letters are in use.
    return std::nullopt;
}

DiskImageBuilder::DiskImageBuilder(QStringList selectedItems, MessageBox& messageBox, StatusSink status,
                                   QString programFolder, qint64 imageSize)
    : m_items(std::move(selectedItems)), m_messageBox(messageBox), m_status(std::move(status)),
      m_tools(DiskImageTools::inFolder(programFolder)), m_imageSize(imageSize),
      m_devices(&processDeviceCounter())
{
}

void DiskImageBuilder::status(const char* line) const
{
    // A null callback turns the status lines off.
    if (m_status)
        m_status(QString::fromLatin1(line));
}

bool DiskImageBuilder::build(const QString& imagePath)
{
    const std::optional<QChar> letter = findFreeDriveLetter();
    if (!letter) {
        m_messageBox.show(QString::fromLatin1(diskimage::kNoFreeDrive));
        return false;
    }

    status(diskimage::kMounting);
    FilediskRunner filedisk(m_tools.filedisk, m_messageBox, m_status, *m_devices);
    // Nothing is unmounted here, because the mount did not succeed.
    if (!filedisk.mount(*letter, imagePath, m_imageSize))
        return false;

    status(diskimage::kFormatting);
    if (!DriveFormatter(m_tools.formatter, m_messageBox).format(*letter)) {
        m_messageBox.show(QString::fromLatin1(diskimage::kFormatFailed), MsgButtons::Ok, MsgIcon::Warning);
        // The drive is detached even after a failed format, so the letter is freed again.
        filedisk.unmount(*letter);
        return false;
    }

    status(diskimage::kCopying);
    if (!DriveCopier(m_messageBox, m_status).copySelection(m_items, *letter)) {
        // copySelection has already shown its own failure text, so only the unmount is left to do
        // here.
        filedisk.unmount(*letter);
        return false;
    }
    // The build's result is the unmount's result, so a failed detach also fails the build.
    return filedisk.unmount(*letter);
}

} // namespace razo
