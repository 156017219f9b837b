/*
 * Carries out the FTP publish passes over one FtpSession: emptying a remote folder tree and
 * uploading project files, with each step sent as a status message through the thread's sender.
 * clearFolder lists a folder, deletes its plain files at once, then empties each collected
 * subfolder by recursion and removes it, down to the depth limit. Uploads go through copyFile,
 * which afterwards checks the server's size for the file; a hidden source is then marked with SITE
 * HIDE. m_abandoned, set when a limit is hit, ends the rest of the clearing; m_partialFile records
 * an upload cut short by cancellation; stopped() is checked between items.
 */
#include "publish/ftp/FtpPasses.h"

#include "core/ActivityLog.h"
#include "platform/ErrorDescription.h"
#include "platform/FileAttributes.h"
#include "platform/SourceKind.h"
#include "publish/ftp/FtpSession.h"
#include "publish/ftp/FtpTexts.h"
#include "publish/worker/ThreadMessage.h"

#include <QDir>

#include <cstdarg>

namespace razo {

using namespace FtpTexts;

namespace {

QByteArray utf8(const QString& text) { return text.toUtf8(); }

// Remote paths are kept with backslashes whatever the server sends.
QString backslashed(QString path) { return path.replace(QLatin1Char('/'), QLatin1Char('\\')); }

} // namespace

FtpPasses::FtpPasses(FtpSession& session, ThreadMessageSender& sender, const std::atomic<bool>& stop,
                     const QString& projectFolder, const FtpLimits& limits)
    : m_session(session), m_sender(sender), m_stop(stop), m_root(projectFolder), m_limits(limits)
{
}

// A printf-style format, so string arguments are passed as UTF-8 char pointers; each call becomes
// one status message.
void FtpPasses::status(const char* format, ...)
{
    va_list args;
    va_start(args, format);
    const QString text = QString::vasprintf(format, args);
    va_end(args);
    m_sender.send(ThreadMessage::status(text));
}

// The public entry starts the recursion at depth 0.
bool FtpPasses::ClearFTPDirectory(const QString& folder) { return clearFolder(folder, 0); }

bool FtpPasses::clearFolder(const QString& folder, int depth)
{
    // Logged before the checks, so a refused call still appears in the log.
    logGray(kClearFolder, utf8(folder).constData());
    if (!m_session.isConnected() || folder.isEmpty())
        return false;
    // Folders that go on for ever (or a server that lists a folder inside
    // itself) end here.
    if (depth > m_limits.maxFolderDepth) {
        // With a limit of 64, depths 0 to 64 are cleared and depth 65 is refused. m_abandoned
        // makes every caller up the recursion stop and return false as well.
        status(kFolderTooDeep, utf8(folder).constData(), m_limits.maxFolderDepth);
        m_abandoned = true;
        return false;
    }

    const bool endsWithSeparator = folder.endsWith(QLatin1Char('\\')) || folder.endsWith(QLatin1Char('/'));
    // "\\www" gives "\\www\\*" and "\\www/" gives "\\www\\*"; listed drops the '*', leaving
    // "\\www\\" so entry names can be appended directly.
    const QString filter = backslashed(folder + (endsWithSeparator ? QStringLiteral("*") : QStringLiteral("\\*")));
    logGray(kFilter, utf8(filter).constData());
    const QString listed = filter.chopped(1);

    QList<FtpEntry> entries;
    const FtpOutcome listing = m_session.list(listed, entries);
    // A cancelled listing returns true, so a stop is not reported as a failed clear.
    if (listing.cancelled())
        return true;
    if (listing.listingTooLong) {
        // The limit is shown in MiB: 16 MiB with the default.
        status(kListingTooLong, utf8(listed).constData(), m_limits.listingMaxBytes / (1024 * 1024));
        m_abandoned = true;
        return false;
    }
    // An ordinary listing failure returns false without setting m_abandoned, so the caller's
    // remaining sibling folders are still cleared.
    if (!listing.ok()) {
        status(kListFailed, utf8(listed).constData(), utf8(GetErrorDescription(listing.code)).constData());
        return false;
    }

    bool failed = false;
    QStringList folders;
    for (const FtpEntry& entry : entries) {
        // Folders collected so far are left in place; only the file deletions done up to here
        // count.
        if (stopped())
            return !failed;
        if (!isPlainListedName(entry.name)) {
            // A folder's own "." and ".." are no surprise; anything else
            // would make DELE or RMD reach outside this folder.
            if (entry.directory && (entry.name == QLatin1String(".") || entry.name == QLatin1String("..")))
                continue;
            // A refused name is logged and reported, counts as a failure and is left alone; the
            // remaining entries are still handled.
            logGray(kRefusedName, utf8(entry.name).constData(), utf8(listed).constData());
            status(kRefusedName, utf8(entry.name).constData(), utf8(listed).constData());
            failed = true;
            continue;
        }
        const QString path = listed + entry.name;
        logGray(kFilePath, utf8(path).constData());
        if (entry.directory) {
            // Folders the board keeps to itself.
            if (path.contains(QLatin1String("\\.")))
                continue;
            folders.append(path);
            logGray(kFolderToRemove, utf8(path).constData());
            continue;
        }
        // Files are deleted in listing order, before any subfolder is entered.
        const FtpOutcome removed = m_session.deleteFile(path);
        if (removed.cancelled())
            return !failed;
        const char* format = removed.ok() ? kRemovingFileOk : kRemovingFileFailed;
        logGray(format, utf8(path).constData());
        status(format, utf8(path).constData());
        failed |= !removed.ok();
    }
    // Subfolders are handled only after all files of this folder. The recursive call's own result
    // is not used; only its m_abandoned and the RMD outcome that follows count here.
    for (const QString& path : folders) {
        if (stopped() || m_abandoned)
            break;
        clearFolder(path, depth + 1);
        if (stopped() || m_abandoned)
            break;
        const FtpOutcome removed = m_session.removeDirectory(path);
        if (removed.cancelled())
            break;
        status(removed.ok() ? kRemoveDirOk : kRemoveDirFailed, utf8(path).constData());
        failed |= !removed.ok();
    }
    // An abandoned clear anywhere below makes this level fail too.
    return !failed && !m_abandoned;
}

// Returns false only when the upload or its size check was cancelled, which makes both callers end
// their loop; an ordinary failure is recorded in `failed` and returns true so the next file is
// tried.
bool FtpPasses::copyFile(const QString& name, bool& failed)
{
    const QString remote = QLatin1Char('\\') + name;
    qint64 bytes = 0;
    const FtpOutcome uploaded = m_session.upload(m_root + QLatin1Char('/') + name, remote, bytes);
    bool cut = uploaded.cancelled();
    // A source that is no regular file is skipped with a status line naming its kind and is not
    // counted as a failure.
    if (uploaded.notRegularFile) {
        const SourceKind kind = sourceKind(m_root + QLatin1Char('/') + name);
        status("%s", utf8(skippedSourceLine(name, kind)).constData());
        return true;
    }
    // A timeout gets its own line before the general "failed" line below.
    if (uploaded.code == kNetTimeout)
        status(kCopyingTimedOut, utf8(name).constData(), utf8(GetErrorDescription(kNetTimeout)).constData());
    // The size check runs only after a successful upload; it may itself set `cut` when cancelled.
    const bool complete = uploaded.ok() && serverHoldsAll(name, bytes, cut);
    if (cut) {
        m_partialFile = true;
        status(kCopyingStopped, utf8(name).constData());
        return false;
    }
    status(complete ? kCopyingOk : kCopyingFailed, utf8(name).constData());
    failed |= !complete;
    return true;
}

bool FtpPasses::serverHoldsAll(const QString& name, qint64 bytes, bool& cut)
{
    // A server may close the data connection early and still answer 226.
    qint64 held = kFtpNotListed;
    // held starts as "not listed" and is overwritten only when the server's listing has the file.
    const FtpOutcome checked = m_session.remoteSize(QLatin1Char('\\') + name, held);
    cut = checked.cancelled();
    if (cut)
        return false;
    if (!checked.ok()) {
        status(kSizeUnknown, utf8(name).constData(), utf8(GetErrorDescription(checked.code)).constData());
        return false;
    }
    if (held == kFtpNotListed) {
        status(kNotListed, utf8(name).constData());
        return false;
    }
    // A listing without sizes leaves nothing to compare.
    if (held != kFtpSizeNotShown && held != bytes) {
        // Example: an upload of 5000 bytes that the server lists with 4096 is reported and fails.
        status(kSizeMismatch, utf8(name).constData(), held, bytes);
        return false;
    }
    return true;
}

bool FtpPasses::CopyProjectToFTP()
{
    bool failed = false;
    // Only the project folder's top-level files are taken, hidden and system ones included, sorted
    // by name ignoring case.
    const QFileInfoList files = QDir(m_root).entryInfoList(
        QDir::Files | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& file : files) {
        if (stopped())
            break;
        if (file.isDir())
            continue;
        const QString name = file.fileName();
        if (!copyFile(name, failed))
            break;
        // Only the hidden attribute is carried to the server, read from the local file after its
        // upload.
        if (readFileAttributes(file.filePath()).hidden)
            markHidden(name);
    }
    return !failed;
}

bool FtpPasses::CopySelectedToFTP(const QStringList& names)
{
    bool failed = false;
    for (const QString& name : names) {
        if (stopped())
            break;
        const QString local = m_root + QLatin1Char('/') + name;
        const FileAttributes before = readFileAttributes(local);
        // Unreadable items and folders are skipped without a status line.
        if (before.cannotRead || before.directory)
            continue;
        if (!copyFile(name, failed))
            break;
        if (readFileAttributes(local).hidden)
            markHidden(name);
    }
    return !failed;
}

// Each outcome picks its line: success; a non-server error shown by code; the server's refusal
// shown by its reply, or by code when the reply is empty.
void FtpPasses::markHidden(const QString& name)
{
    status("%s", kSetHidden);
    const FtpOutcome hidden = m_session.command(QStringLiteral("SITE HIDE ") + name);
    if (hidden.ok())
        status("%s", kHiddenSet);
    else if (hidden.code != kNetExtendedError)
        status(kHiddenNotSetCode, hidden.code);
    else if (!hidden.reply.isEmpty())
        status(kHiddenNotSetReply, utf8(hidden.reply).constData());
    else
        status(kHiddenNotSetNoReply, hidden.code);
}

} // namespace razo
