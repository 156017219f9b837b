/*
 * Helpers for the disk image tests. They locate the built programs, make scratch files and
 * executable shell scripts, and run tools with their error output merged. They also write the
 * user's mtools configuration to occupy drive letters, and inspect finished images with fsck.fat
 * and mtools. The inspection helpers run mtools with MTOOLSRC set to /dev/null and address the
 * image file directly, so the drive lines from defineUserDrives cannot affect what they read.
 */
#include "DiskTestSupport.h"

#include "RunTool.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace razo::test {

// RAZO_BIN_DIR is a macro set when the tests are built.
QString programFolder() { return QStringLiteral(RAZO_BIN_DIR); }
QString filediskPath() { return programFolder() + QStringLiteral("/filedisk"); }
QString formatterPath() { return programFolder() + QStringLiteral("/fatformat"); }

// Creates missing parent folders first. If the file cannot be opened, the path is still returned
// but no file is written.
QString Scratch::write(const QString& name, const QByteArray& data) const
{
    const QString path = at(name);
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(data);
    return path;
}

QString Scratch::folder(const QString& name) const
{
    QDir().mkpath(at(name));
    return at(name);
}

QString Scratch::script(const QString& name, const QString& body) const
{
    // Prepends the sh shebang and makes the file readable, writable and runnable by its owner
    // only.
    const QString path = write(name, "#!/bin/sh\n" + body.toUtf8() + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    return path;
}

// A missing or unreadable file gives an empty array, not an error.
QByteArray Scratch::read(const QString& name) const
{
    QFile file(at(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Feeds input to the program's stdin, merges its stderr into output, and returns the exit code.
// output may be null when only the code matters.
int run(const QString& program, const QStringList& arguments, QByteArray* output, const QByteArray& input)
{
    ToolOptions options;
    options.input = input;
    options.mergeError = true;
    const ToolRun result = runTool(program, arguments, options);
    if (output)
        *output = result.output;
    return result.exitCode;
}

void writeUserMtoolsrc(const QString& text)
{
    const QString path = QDir::homePath() + QStringLiteral("/.mtoolsrc");
    // Empty text deletes the file instead of writing an empty one.
    if (text.isEmpty()) {
        QFile::remove(path);
        return;
    }
    QFile file(path);
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        file.write(text.toUtf8());
}

void defineUserDrives(const QString& letters)
{
    QString text;
    // Each letter becomes a lowercase drive line backed by /dev/null: "AB" gives lines for a: and
    // b:.
    for (QChar letter : letters)
        text += QStringLiteral("drive %1: file=\"/dev/null\"\n").arg(letter.toLower());
    writeUserMtoolsrc(text);
}

bool fsckClean(const QString& image, QByteArray* report)
{
    // Tries the two usual sbin locations first, then falls back to a PATH lookup. -n keeps the
    // image unchanged, and exit code 0 counts as clean.
    for (const char* fsck : {"/usr/sbin/fsck.fat", "/sbin/fsck.fat"}) {
        if (QFileInfo::exists(QString::fromLatin1(fsck)))
            return run(QString::fromLatin1(fsck), {QStringLiteral("-n"), image}, report) == 0;
    }
    return run(QStringLiteral("fsck.fat"), {QStringLiteral("-n"), image}, report) == 0;
}

// mtools on an image file alone, without any drive letter.
static int mtools(const QString& program, const QStringList& arguments, QByteArray* output)
{
    ToolOptions options;
    options.environment = {{"MTOOLSRC", "/dev/null"}};
    const ToolRun result = runTool(program, arguments, options);
    if (output)
        *output = result.output;
    return result.exitCode;
}

QByteArray fileInImage(const QString& image, const QString& path)
{
    QByteArray data;
    // With "-" as the target, mcopy writes the file to stdout. A failure returns a null array, so
    // callers can tell a missing file, which gives isNull, from an empty one.
    if (mtools(QStringLiteral("mcopy"),
               {QStringLiteral("-n"), QStringLiteral("-i"), image, QStringLiteral("::/") + path, QStringLiteral("-")},
               &data) != 0)
        return QByteArray();
    // An empty file gives an empty array that is not null.
    return data.isNull() ? QByteArray("") : data;
}

QString attributesInImage(const QString& image, const QString& path)
{
    QByteArray output;
    if (mtools(QStringLiteral("mattrib"), {QStringLiteral("-i"), image, QStringLiteral("::/") + path}, &output) != 0)
        return QStringLiteral("?");
    // mattrib prints the flag letters before the "::/" path. Removing the spaces leaves letters
    // such as "HS", and a failed call gives "?".
    const QByteArray flags = output.left(output.indexOf("::/"));
    return QString::fromLatin1(flags).remove(u' ');
}

QStringList listImage(const QString& image)
{
    QByteArray output;
    // -/ lists recursively and -b prints bare paths, one per line.
    mtools(QStringLiteral("mdir"),
           {QStringLiteral("-/"), QStringLiteral("-b"), QStringLiteral("-i"), image, QStringLiteral("::/")}, &output);
    QStringList lines = QString::fromUtf8(output).split(u'\n', Qt::SkipEmptyParts);
    for (QString& line : lines)
        line = line.trimmed().remove(0, 3); // "::/"
    return lines;
}

} // namespace razo::test
