#pragma once
// The three passes of an FTP publish run over one open session: clearing
// the remote root, copying the project root's files, copying the selected
// files; and marking hidden files hidden on the server ("SITE HIDE").
// Each pass reports every step on its own status or trace line and goes on
// after a failure; it returns false when some step failed. STOP ends a pass
// at once, without counting as a failure.
#include "publish/ftp/FtpLimits.h"

#include <QString>
#include <QStringList>

#include <atomic>

namespace razo {

class FtpSession;
class ThreadMessageSender;

class FtpPasses {
public:
    FtpPasses(FtpSession& session, ThreadMessageSender& sender, const std::atomic<bool>& stop,
              const QString& projectFolder, const FtpLimits& limits = {});

    // Deletes the files of `folder` ("\\" is the root), empties and removes
    // its sub-folders; folders whose name begins with a dot stay as they are.
    // A listed name that is not a plain name is refused with a line (and
    // counts as a failure); a listing too long or folders nested too deep
    // abandon the run.
    bool ClearFTPDirectory(const QString& folder);
    // Uploads every file directly in the project root (no sub-folders).
    bool CopyProjectToFTP();
    // Uploads the named files of the project root; folders and names that
    // cannot be examined are skipped without a line.
    bool CopySelectedToFTP(const QStringList& names);

    bool stopped() const { return m_stop.load(); }
    // The server broke a bound of FtpLimits: nothing more is done.
    bool abandoned() const { return m_abandoned; }
    // STOP cut an upload off, so the server may hold part of a file.
    bool partialFileLeft() const { return m_partialFile; }

    // Sends a status line (printf-style, UTF-8 arguments).
    void status(const char* format, ...) __attribute__((format(printf, 2, 3)));

private:
    bool clearFolder(const QString& folder, int depth);
    // Uploads one file and checks the size the server got; false when it
    // was cut off.
    bool copyFile(const QString& name, bool& failed);
    // Whether the server holds all `bytes` of the uploaded file (a line says
    // why not).
    bool serverHoldsAll(const QString& name, qint64 bytes, bool& cut);
    void markHidden(const QString& name);

    FtpSession& m_session;
    ThreadMessageSender& m_sender;
    const std::atomic<bool>& m_stop;
    QString m_root;
    FtpLimits m_limits;
    bool m_partialFile = false;
    bool m_abandoned = false;
};

} // namespace razo
