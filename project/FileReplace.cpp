/*
 * Moves and replaces files in a project folder without silently overwriting another file.
 * moveFileNoReplace refuses when a name that differs only in letter case already exists, unless
 * that entry is the source itself. It then renames with RENAME_NOREPLACE. replaceFileWithCopy
 * copies into a temporary name beside the target and renames it over the target, so the target
 * holds either its old content or the whole new copy. Afterwards it removes the old file when that
 * file has a different name.
 */
#include "project/FileReplace.h"

#include "platform/FileAttributes.h"
#include "platform/FileNames.h"
#include "project/FolderTree.h"
#include "project/ProjectNames.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace razo {

namespace {

std::error_code lastErrno() { return {errno, std::generic_category()}; }

std::error_code renameNoReplace(const QByteArray& from, const QByteArray& to)
{
    // With RENAME_NOREPLACE, an existing target makes the call fail with EEXIST instead of being
    // overwritten.
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return {};
    // EINVAL or ENOSYS mean the flag or the call is unsupported here. Any other error is the real
    // result.
    if (errno != EINVAL && errno != ENOSYS)
        return lastErrno();
    // File systems without the flag: check, then rename. Not atomic, but
    // nobody else renames in a project folder while the user does.
    if (::access(to.constData(), F_OK) == 0)
        return std::make_error_code(std::errc::file_exists);
    if (::rename(from.constData(), to.constData()) != 0)
        return lastErrno();
    return {};
}

} // namespace

std::error_code moveFileNoReplace(const QString& source, const QString& target)
{
    const QFileInfo info(target);
    const QString existing = findNameNoCase(info.absolutePath(), info.fileName());
    if (!existing.isEmpty()) {
        const QString existingPath = ProjectNames::childPath(info.absolutePath(), existing);
        // Renaming "index.htm" to "Index.htm" finds "index.htm", which is the source itself, so a
        // change of case alone is allowed.
        if (QFileInfo(existingPath).absoluteFilePath() != QFileInfo(source).absoluteFilePath())
            return std::make_error_code(std::errc::file_exists);
    }
    return renameNoReplace(QFile::encodeName(source), QFile::encodeName(target));
}

std::error_code replaceFileWithCopy(const QString& source, const QString& target, const QString& old)
{
    const FileAttributes attributes = readFileAttributes(old);
    // When the old file's attributes cannot be read, the replacement goes ahead. A read-only file
    // or a folder is refused.
    if (!attributes.cannotRead && (attributes.readOnly || attributes.directory))
        return std::make_error_code(attributes.directory ? std::errc::is_a_directory : std::errc::permission_denied);
    // For target "/p/a.htm" and pid 4321, the temporary file is "/p/a.htm.~razo4321". The pid
    // keeps two running copies of the program apart.
    const QString temporary =
        QStringLiteral("%1.~razo%2").arg(target, QString::number(QCoreApplication::applicationPid()));
    // A leftover from an earlier failed attempt is removed first, because copyFileNoOverwrite
    // would not write over it.
    QFile::remove(temporary);
    if (std::error_code error = copyFileNoOverwrite(source, temporary))
        return error;
    if (::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(target).constData()) != 0) {
        const std::error_code error = lastErrno();
        // After a failed rename the temporary copy is deleted so that it does not stay in the
        // folder.
        QFile::remove(temporary);
        return error;
    }
    // When old and target are the same path, the rename has already replaced it; removing it here
    // would delete the new copy.
    if (old != target)
        QFile::remove(old);
    return {};
}

} // namespace razo
