#pragma once
// Runs filedisk to attach an image file as a virtual drive or detach it,
// waiting for its exit code with growing pauses and retrying a failed detach.
#include "platform/MessageBox.h"
#include "publish/diskimage/DiskImageTools.h"
#include "publish/worker/StatusSink.h"

#include <QChar>
#include <QString>
#include <QStringList>

#include <optional>

namespace razo {

class FilediskRunner {
public:
    FilediskRunner(QString filediskPath, MessageBox& messageBox, StatusSink status,
                   DeviceCounter& devices = processDeviceCounter());

    // Attaches `imagePath` (created with `sizeBytes`) as drive `letter`.
    bool mount(QChar letter, const QString& imagePath, qint64 sizeBytes);
    // Detaches drive `letter`, trying again every second while filedisk
    // fails, up to 31 tries.
    bool unmount(QChar letter);

    static constexpr int kUnmountRetries = 30;

private:
    // filedisk's exit code; nothing when it could not be run to its end
    // (what happened has then been shown).
    std::optional<int> runOnce(const QStringList& arguments, const QString& commandLine);
    void reportBoth(const QString& text);

    QString m_filedisk;
    MessageBox& m_messageBox;
    StatusSink m_status;
    DeviceCounter& m_devices;
};

} // namespace razo
