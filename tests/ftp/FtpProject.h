#pragma once
// A project folder for the FTP tests: files in the root (one with bytes a
// text transfer would change, one marked hidden), a sub-folder that is
// never uploaded.
#include "platform/FileAttributes.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct FtpProject {
    QTemporaryDir dir;
    // Line ends and a zero byte: a text-mode transfer would change them.
    static QByteArray binaryBytes() { return QByteArray("line\r\nnext\n\0end\r", 17); }

    QString path() const { return dir.path(); }
    void write(const QString& name, const QByteArray& data) const
    {
        QDir().mkpath(QFileInfo(dir.filePath(name)).path());
        QFile file(dir.filePath(name));
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
    }
    // a.txt, b.htm (binary), h.txt (hidden), img/logo.gif.
    bool writeStandard() const
    {
        write(QStringLiteral("a.txt"), "alpha");
        write(QStringLiteral("b.htm"), binaryBytes());
        write(QStringLiteral("h.txt"), "hidden");
        write(QStringLiteral("img/logo.gif"), "GIF89a");
        return !razo::setHiddenOnly(dir.filePath(QStringLiteral("h.txt")));
    }
};
