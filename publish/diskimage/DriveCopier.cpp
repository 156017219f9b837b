#include "publish/diskimage/DriveCopier.h"

#include "drives/VirtualDrives.h"
#include "platform/ChildProcess.h"
#include "platform/FileAttributes.h"
#include "platform/SourceKind.h"
#include "publish/diskimage/DiskImageTexts.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

namespace razo {

namespace {

// What one mcopy and the mattrib calls need: the sources, and the targets
// (paths on the drive) that get each attribute; the lines naming skipped
// items, and what a failure found besides its errno value.
struct CopyPlan {
    QStringList sources;
    QStringList hidden;
    QStringList system;
    QStringList skipped;
    QString detail;
};

// mtools reports a write that the PC's file system refused (the image lives
// there) with the system's text; a full FAT volume has words of its own.
const char kImageDiskFull[] = "The disk of this computer that holds the disk image is full (No space left on device).";

int statError(const QString& path, struct stat& info)
{
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? 0 : errno;
}

bool readable(const QString& path, int mode) { return ::access(QFile::encodeName(path).constData(), mode) == 0; }

// FAT compares names without regard to case, so two such names in one
// folder would land on one file.
bool claimName(QSet<QString>& taken, const QString& name)
{
    const QString key = name.toCaseFolded();
    if (taken.contains(key))
        return false;
    taken.insert(key);
    return true;
}

void planAttributes(const QString& source, const QString& target, CopyPlan& plan)
{
    const FileAttributes attributes = readFileAttributes(source);
    if (attributes.hidden)
        plan.hidden.append(target);
    if (attributes.dosBits & kDosSystem)
        plan.system.append(target);
}

int planFolder(const QString& source, const QString& target, CopyPlan& plan)
{
    if (!readable(source, R_OK | X_OK))
        return EACCES;
    QSet<QString> taken;
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!claimName(taken, entry.fileName()))
            return EEXIST;
        const QString targetPath = target + u'/' + entry.fileName();
        int error = 0;
        const SourceKind kind = sourceKind(entry.filePath());
        if (kind == SourceKind::Folder) {
            error = planFolder(entry.filePath(), targetPath, plan);
        } else if (kind != SourceKind::Regular) {
            // mcopy takes the folder whole: this entry cannot be left out.
            plan.detail = QStringLiteral("%1 is %2, not a regular file.").arg(entry.filePath(), sourceKindText(kind));
            error = EINVAL;
        } else if (!readable(entry.filePath(), R_OK))
            error = EACCES;
        else
            planAttributes(entry.filePath(), targetPath, plan);
        if (error)
            return error;
    }
    return 0;
}

int planCopy(const QStringList& items, const QString& root, CopyPlan& plan)
{
    QSet<QString> taken;
    for (const QString& item : items) {
        const QString name = QFileInfo(item).fileName();
        struct stat info {};
        if (int error = statError(item, info)) {
            if (sourceKind(item) != SourceKind::BrokenLink)
                return error;
            plan.skipped.append(skippedSourceLine(name, SourceKind::BrokenLink));
            continue;
        }
        if (!S_ISDIR(info.st_mode) && !S_ISREG(info.st_mode)) {
            plan.skipped.append(skippedSourceLine(name, sourceKind(item)));
            continue;
        }
        if (!claimName(taken, name))
            return EEXIST;
        const QString target = root + name;
        int error = 0;
        if (S_ISDIR(info.st_mode))
            error = planFolder(item, target, plan);
        else if (!readable(item, R_OK))
            error = EACCES;
        else
            planAttributes(item, target, plan);
        if (error)
            return error;
        plan.sources.append(item);
    }
    return 0;
}

// Runs an mtools command on our drive table; 0 or an errno value (with a
// line for the user in `detail` where the value alone would mislead).
// mcopy may end with exit code 0 after a write failed, so its words are
// read whatever the exit code.
int runMtools(const QString& program, const QStringList& arguments, QString& detail)
{
    ChildProcess process;
    ChildProcess::Options options;
    options.environment = {{"MTOOLSRC", QByteArray::fromStdString(vdrive::driveTablePath())}};
    // A name clash would make mcopy ask; with no input it gives up instead.
    options.input = ChildProcess::Stream::Null;
    options.output = ChildProcess::Stream::Null;
    options.error = ChildProcess::Stream::Pipe;
    if (process.start(program, arguments, options) != 0)
        return ENOEXEC;
    process.waitForExit(-1);
    const QByteArray errors = process.takeError();
    const bool exitedOk = process.exitedNormally() && process.exitCode() == 0;
    const bool writeFailed = errors.contains("No space left on device") || errors.contains("short write") ||
                             errors.contains("Short write");
    if (exitedOk && !writeFailed)
        return 0;
    std::fputs(errors.constData(), stderr);
    if (errors.contains("Disk full") || errors.contains("No free cluster"))
        return ENOSPC;
    if (errors.contains("No space left on device")) {
        detail = QString::fromLatin1(kImageDiskFull);
        return ENOSPC;
    }
    if (writeFailed)
        return EIO;
    if (errors.contains("No such file or directory"))
        return ENOENT;
    if (errors.contains("Permission denied"))
        return EACCES;
    return EIO;
}

int setAttribute(const char* flag, const QStringList& targets, QString& detail)
{
    if (targets.isEmpty())
        return 0;
    return runMtools(QStringLiteral("mattrib"), QStringList{QString::fromLatin1(flag)} + targets, detail);
}

} // namespace

DriveCopier::DriveCopier(MessageBox& messageBox, StatusSink status)
    : m_messageBox(messageBox), m_status(std::move(status))
{
}

QString DriveCopier::failureText(int error, const QString& detail)
{
    QString text;
    switch (error) {
    case ENOSPC: text = QString::fromLatin1(diskimage::kNotEnoughSpace); break;
    case ENOENT: text = QString::fromLatin1(diskimage::kPathNotFound); break;
    default: text = QString::fromLatin1(diskimage::kCopyFailed).arg(unsigned(error)); break;
    }
    return detail.isEmpty() ? text : text + QLatin1Char('\n') + detail;
}

bool DriveCopier::copySelection(const QStringList& items, QChar letter)
{
    m_detail.clear();
    m_lastError = copy(items, letter);
    if (m_lastError == 0)
        return true;
    m_messageBox.show(failureText(m_lastError, m_detail));
    return false;
}

int DriveCopier::copy(const QStringList& items, QChar letter)
{
    const QString root = QString(letter) + QStringLiteral(":/");
    CopyPlan plan;
    const int planned = planCopy(items, root, plan);
    if (m_status) {
        for (const QString& line : plan.skipped)
            m_status(line);
    }
    m_detail = plan.detail;
    if (planned != 0)
        return planned;
    if (plan.sources.isEmpty())
        return 0;
    // -s whole trees, -m keep modification times, -Q stop at the first failure.
    const QStringList arguments = QStringList{QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("-Q")} +
                                  plan.sources + QStringList{root};
    if (int error = runMtools(QStringLiteral("mcopy"), arguments, m_detail))
        return error;
    if (int error = setAttribute("+h", plan.hidden, m_detail))
        return error;
    return setAttribute("+s", plan.system, m_detail);
}

} // namespace razo
