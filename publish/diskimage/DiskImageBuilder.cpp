#include "publish/diskimage/DiskImageBuilder.h"

#include "drives/DriveTable.h"
#include "drives/VirtualDrives.h"
#include "publish/diskimage/DiskImageTexts.h"
#include "publish/diskimage/DriveCopier.h"
#include "publish/diskimage/DriveFormatter.h"
#include "publish/diskimage/FilediskRunner.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

namespace razo {

namespace {

// The image as filedisk names it in the table: absolute, not normalised.
std::string tablePathOf(const QString& imagePath)
{
    const QString path = QDir::isAbsolutePath(imagePath) ? imagePath : QDir::currentPath() + u'/' + imagePath;
    return QFile::encodeName(path).toStdString();
}

} // namespace

std::optional<QChar> findFreeDriveLetter()
{
    std::string error;
    std::unique_ptr<vdrive::DriveTable> table = vdrive::DriveTable::open(error);
    if (!table) {
        // Without the table only what is defined can be told.
        const std::set<char> used = vdrive::lettersInUse();
        for (char letter = 'Z'; letter >= 'A'; --letter) {
            if (!used.count(letter))
                return QChar(QLatin1Char(letter));
        }
        return std::nullopt;
    }
    table->releaseAbandoned(error); // a table that cannot be written keeps them
    if (const char letter = table->freeLetter())
        return QChar(QLatin1Char(letter));
    return std::nullopt;
}

std::optional<QChar> takeFreeDriveLetter(const QString& imagePath, std::string& error)
{
    error.clear();
    std::unique_ptr<vdrive::DriveTable> table = vdrive::DriveTable::open(error);
    if (!table || !table->releaseAbandoned(error))
        return std::nullopt;
    const char letter = table->freeLetter();
    // Device -1 until filedisk maps it; owned by this program, so a run
    // that is killed before filedisk does frees it too.
    if (!letter || !table->add(letter, -1, tablePathOf(imagePath), ::getpid(), error))
        return std::nullopt;
    return QChar(QLatin1Char(letter));
}

void releaseTakenLetter(QChar letter, const QString& imagePath)
{
    std::string error;
    std::unique_ptr<vdrive::DriveTable> table = vdrive::DriveTable::open(error);
    const char drive = char(letter.unicode());
    if (table && table->contains(drive) && table->deviceOf(drive) < 0 && table->ownerOf(drive) == ::getpid() &&
        table->imageOf(drive) == tablePathOf(imagePath))
        table->remove(drive, error);
}

DiskImageBuilder::DiskImageBuilder(QStringList selectedItems, MessageBox& messageBox, StatusSink status,
                                   QString programFolder, qint64 imageSize)
    : m_items(std::move(selectedItems)),
      m_messageBox(messageBox),
      m_status(std::move(status)),
      m_tools(DiskImageTools::inFolder(programFolder)),
      m_imageSize(imageSize),
      m_devices(&processDeviceCounter())
{
}

void DiskImageBuilder::status(const char* line) const
{
    if (m_status)
        m_status(QString::fromLatin1(line));
}

bool DiskImageBuilder::build(const QString& imagePath)
{
    // Chosen and taken in one hold of the table's lock: a build running at
    // the same time gets another letter.
    std::string error;
    const std::optional<QChar> letter = takeFreeDriveLetter(imagePath, error);
    if (!letter) {
        m_messageBox.show(error.empty() ? QString::fromLatin1(diskimage::kNoFreeDrive) : QString::fromStdString(error));
        return false;
    }
    const bool built = buildOn(*letter, imagePath);
    // Still taken only when filedisk never mapped it.
    releaseTakenLetter(*letter, imagePath);
    return built;
}

bool DiskImageBuilder::buildOn(QChar letter, const QString& imagePath)
{
    status(diskimage::kMounting);
    FilediskRunner filedisk(m_tools.filedisk, m_messageBox, m_status, *m_devices);
    if (!filedisk.mount(letter, imagePath, m_imageSize))
        return false;

    status(diskimage::kFormatting);
    if (!DriveFormatter(m_tools.formatter, m_messageBox).format(letter)) {
        m_messageBox.show(QString::fromLatin1(diskimage::kFormatFailed), MsgButtons::Ok, MsgIcon::Warning);
        filedisk.unmount(letter);
        return false;
    }

    status(diskimage::kCopying);
    if (!DriveCopier(m_messageBox, m_status).copySelection(m_items, letter)) {
        filedisk.unmount(letter);
        return false;
    }
    return filedisk.unmount(letter);
}

} // namespace razo
