#pragma once
// Builds the 8051 board's disk image: attaches an image file of the right
// size as a virtual drive (filedisk), formats it with FAT (the formatter's
// question and answer dialogue), copies the selected project items onto it
// and detaches it. Runs where it is called and blocks; reports progress as
// status lines and failures through the message box.
#include "platform/MessageBox.h"
#include "publish/diskimage/DiskImageTools.h"
#include "publish/worker/StatusSink.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>
#include <string>

namespace razo {

// The highest drive letter, Z down to A, that no mtools configuration
// (system, user, our drive table) defines; none when all 26 are defined.
// Mappings of runs that ended without unmounting are freed first.
std::optional<QChar> findFreeDriveLetter();

// Finds the free letter as above and takes it in the drive table for
// `imagePath` and this program, all under the table's lock; filedisk's
// /mount of that letter and image completes the mapping. None with `error`
// empty when no letter is free, or with the table's error.
std::optional<QChar> takeFreeDriveLetter(const QString& imagePath, std::string& error);
// Gives a taken letter back when filedisk never mapped it.
void releaseTakenLetter(QChar letter, const QString& imagePath);

class DiskImageBuilder {
public:
    // `selectedItems`: full paths of the selected files and folders, in list
    // order. `imageSize`: bytes of the image (imageSizeForTarget). filedisk
    // and the formatter are taken from `programFolder`.
    DiskImageBuilder(QStringList selectedItems, MessageBox& messageBox, StatusSink status, QString programFolder,
                     qint64 imageSize);

    // Other programs in place of filedisk and the formatter.
    void setTools(DiskImageTools tools) { m_tools = std::move(tools); }
    void setDeviceCounter(DeviceCounter& devices) { m_devices = &devices; }

    // True when `imagePath` holds the formatted volume with every selected item.
    bool build(const QString& imagePath);

private:
    bool buildOn(QChar letter, const QString& imagePath);
    void status(const char* line) const;

    QStringList m_items;
    MessageBox& m_messageBox;
    StatusSink m_status;
    DiskImageTools m_tools;
    qint64 m_imageSize;
    DeviceCounter* m_devices;
};

} // namespace razo
