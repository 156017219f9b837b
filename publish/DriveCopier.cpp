/*
 * Copies selected files and folders onto a mounted virtual drive with mtools. A plan is built
 * first by walking the whole selection: each item must exist and be readable, names that differ
 * only in case within one folder are rejected, and the hidden and system attributes of the sources
 * are collected as drive paths. Then one mcopy copies every top-level item, and mattrib sets the
 * attributes. Each step yields 0 or an errno value. copySelection keeps that value and turns a
 * failure into a message.
 */
#include "publish/DriveCopier.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <cerrno>
#include <cstdio>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/ChildProcess.h"
#include "platform/FileAttributes.h"
#include "publish/DiskImageTexts.h"
#include "publish/VirtualDrives.h"

namespace razo {

namespace {

// What one mcopy and the mattrib calls need: the sources, and the targets
// (paths on the drive) that get each attribute.
struct CopyPlan {
    // Only top-level items are listed here; mcopy -s brings along their subtrees.
    QStringList sources;
    QStringList hidden;
    QStringList system;
};

int statError(const QString& path, struct stat& info)
{
    // The errno is returned, so a missing item is reported as ENOENT rather than as a plain
    // failure.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? 0 : errno;
}

bool readable(const QString& path, int mode)
{
    return ::access(QFile::encodeName(path).constData(), mode) == 0;
}

// FAT compares names without regard to case, so two such names in one
// folder would land on one file.
bool claimName(QSet<QString>& taken, const QString& name)
{
    // The case-folded name is the key, so "Readme" after "README" is refused with EEXIST.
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
    // A folder needs read permission to be listed and execute permission to be entered.
    if (!readable(source, R_OK | X_OK))
        return EACCES;
    QSet<QString> taken;
    // Hidden and system entries are included so they get copied and their attributes planned. The
    // sort by name makes the order of the walk fixed.
    const QFileInfoList entries = QDir(source).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo& entry : entries) {
        if (!claimName(taken, entry.fileName()))
            return EEXIST;
        const QString targetPath = target + u'/' + entry.fileName();
        int error = 0;
        if (entry.isDir())
            error = planFolder(entry.filePath(), targetPath, plan);
        else if (!readable(entry.filePath(), R_OK))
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
    // All top-level items land in the drive's root, so they share one set of taken names.
    QSet<QString> taken;
    for (const QString& item : items) {
        const QString name = QFileInfo(item).fileName();
        struct stat info {};
        // stat follows symbolic links, so a link to a folder is walked as a folder.
        if (int error = statError(item, info))
            return error;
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
        // An item is added only after its whole subtree has passed. Any error returns before mcopy
        // runs, so nothing is copied.
        plan.sources.append(item);
    }
    return 0;
}

// Runs an mtools command on our drive table; 0 or an errno value.
int runMtools(const QString& program, const QStringList& arguments)
{
    ChildProcess process;
    ChildProcess::Options options;
    // MTOOLSRC points mtools at the drive table, so a letter such as "Z:" resolves to the mounted
    // image.
    options.environment = {{"MTOOLSRC", QByteArray::fromStdString(vdrive::driveTablePath())}};
    // A name clash would make mcopy ask; with no input it gives up instead.
    options.input = ChildProcess::Stream::Null;
    options.output = ChildProcess::Stream::Null;
    options.error = ChildProcess::Stream::Pipe;
    if (process.start(program, arguments, options) != 0)
        return ENOEXEC;
    // A timeout of -1 waits with no limit.
    process.waitForExit(-1);
    const QByteArray errors = process.takeError();
    if (process.exitedNormally() && process.exitCode() == 0)
        return 0;
    // Standard error is echoed, so the tool's own text remains visible.
    std::fputs(errors.constData(), stderr);
    // The failure is classified by the tool's message text. A crash or any unmatched text becomes
    // EIO.
    if (errors.contains("Disk full") || errors.contains("No free cluster"))
        return ENOSPC;
    if (errors.contains("No such file or directory"))
        return ENOENT;
    if (errors.contains("Permission denied"))
        return EACCES;
    return EIO;
}

int setAttribute(const char* flag, const QStringList& targets)
{
    // With no targets, mattrib is not run at all.
    if (targets.isEmpty())
        return 0;
    return runMtools(QStringLiteral("mattrib"), QStringList{QString::fromLatin1(flag)} + targets);
}

} // namespace

DriveCopier::DriveCopier(MessageBox& messageBox) : m_messageBox(messageBox) {}

QString DriveCopier::failureText(int error)
{
    switch (error) {
    case ENOSPC:
        return QString::fromLatin1(diskimage::kNotEnoughSpace);
    case ENOENT:
        return QString::fromLatin1(diskimage::kPathNotFound);
    default:
        // Any other error shows its number in the generic text.
        return QString::fromLatin1(diskimage::kCopyFailed).arg(unsigned(error));
    }
}

bool DriveCopier::copySelection(const QStringList& items, QChar letter)
{
    // The code is kept so that it can still be read after the message has been shown.
    m_lastError = copy(items, letter);
    if (m_lastError == 0)
        return true;
    m_messageBox.show(failureText(m_lastError));
    return false;
}

int DriveCopier::copy(const QStringList& items, QChar letter)
{
    // The drive root, for example "Z:/"; the planned targets are built under it.
    const QString root = QString(letter) + QStringLiteral(":/");
    CopyPlan plan;
    if (int error = planCopy(items, root, plan))
        return error;
    // An empty selection succeeds without running mcopy.
    if (plan.sources.isEmpty())
        return 0;
    // -s whole trees, -m keep modification times, -Q stop at the first failure.
    const QStringList arguments = QStringList{QStringLiteral("-s"), QStringLiteral("-m"), QStringLiteral("-Q")} +
                                  plan.sources + QStringList{root};
    if (int error = runMtools(QStringLiteral("mcopy"), arguments))
        return error;
    // Attributes are set only after mcopy, because the targets must exist first. Hidden is set
    // before system, and the first failure stops the rest.
    if (int error = setAttribute("+h", plan.hidden))
        return error;
    return setAttribute("+s", plan.system);
}

} // namespace razo
