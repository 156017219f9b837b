/*
 * TempFolder wraps QTemporaryDir with path helpers and whole-file write and read. An empty name
 * means the folder itself, and write truncates any existing file.
 */
#pragma once
// A fresh folder per test, removed afterwards.
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

struct TempFolder {
    QTemporaryDir dir;
    QString path(const QString& name = QString()) const { return name.isEmpty() ? dir.path() : dir.filePath(name); }
    void write(const QString& name, const QByteArray& data) const
    {
        QFile file(path(name));
        file.open(QIODevice::WriteOnly | QIODevice::Truncate);
        file.write(data);
    }
    QByteArray read(const QString& name) const
    {
        QFile file(path(name));
        file.open(QIODevice::ReadOnly);
        return file.readAll();
    }
};
