#pragma once
// Copies the selected project items onto a virtual drive with mtools: files
// and whole folder trees (hidden files included), refusing to overwrite, and
// giving the copies the hidden and system attributes of their sources
// (user.DOSATTRIB). Read-only is not carried: on Linux it only means "no write
// permission", which would mark every file of a write-protected project (an
// installed example) read-only on the board. One mcopy for the whole selection
// and one mattrib per attribute keep the number of processes small.
//
// Only regular files are copied (a symbolic link counts as what it points
// to): a selected item of another kind (named pipe, device, socket, link to
// nothing) is skipped with a status line naming it. mcopy would block on a
// pipe for ever and copy a device until the disk is full; inside a selected
// folder, whose tree mcopy copies whole, such an entry fails the copy (EINVAL).
//
// A failure is named by an errno value, which picks the message:
//   ENOSPC  the disk is full           → "Copy to target drive failed. There is not enough free space."
//           When the PC's disk that holds the image is full rather than the
//           image's volume, a line saying so follows.
//   ENOENT  a selected item is missing → "Copy failed. The system cannot find the path specified."
//   any other → "Copy failed. Error No. <code>", with these codes:
//   EEXIST (17)  two items would get the same name on the disk (FAT ignores case)
//   EACCES (13)  an item, or a file or folder below it, cannot be read
//   ENOEXEC (8)  mcopy or mattrib cannot be started (mtools not installed)
//   EIO (5)      mtools failed for another reason (its words go to standard error)
#include "platform/MessageBox.h"
#include "publish/worker/StatusSink.h"

#include <QChar>
#include <QString>
#include <QStringList>

namespace razo {

class DriveCopier {
public:
    // `status` receives the lines naming skipped items.
    explicit DriveCopier(MessageBox& messageBox, StatusSink status = {});

    // Copies `items` (full paths, in list order) into the root of drive
    // `letter`; on failure shows the message and returns false.
    bool copySelection(const QStringList& items, QChar letter);

    // The errno value of the last failure, 0 after a success.
    int lastError() const { return m_lastError; }
    // The message for `error`; `detail`, when given, follows on its own line.
    static QString failureText(int error, const QString& detail = {});

private:
    int copy(const QStringList& items, QChar letter);

    MessageBox& m_messageBox;
    StatusSink m_status;
    int m_lastError = 0;
    QString m_detail;
};

} // namespace razo
