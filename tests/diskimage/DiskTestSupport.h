#pragma once
// Helpers for the disk-image tests: scratch folders, stand-in programs,
// and looks into a FAT image through mtools and dosfstools.
#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <ostream>

// Readable QStrings in test failures.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace razo::test {

QString programFolder();
QString filediskPath();
QString formatterPath();

struct Scratch {
    QTemporaryDir dir;
    QString at(const QString& name) const { return dir.filePath(name); }
    // Writes a file, making its folders.
    QString write(const QString& name, const QByteArray& data) const;
    QString folder(const QString& name) const;
    // An executable shell script standing in for a program.
    QString script(const QString& name, const QString& body) const;
    QByteArray read(const QString& name) const;
};

// Runs a program to its end; the exit code (-1 when it did not run) and its
// merged output.
int run(const QString& program, const QStringList& arguments, QByteArray* output = nullptr,
        const QByteArray& input = QByteArray());

// The user's ~/.mtoolsrc in the isolated home; empty text removes it.
void writeUserMtoolsrc(const QString& text);
// Defines the given letters as drives in ~/.mtoolsrc.
void defineUserDrives(const QString& letters);

// fsck.fat -n passes on the image.
bool fsckClean(const QString& image, QByteArray* report = nullptr);
// A file of the image ("sub/a.txt"); null when mtools cannot read it.
QByteArray fileInImage(const QString& image, const QString& path);
// The DOS attribute letters mattrib shows for a file of the image ("AH").
QString attributesInImage(const QString& image, const QString& path);
// mdir -/ -b of the whole image: one path per line.
QStringList listImage(const QString& image);

} // namespace razo::test
