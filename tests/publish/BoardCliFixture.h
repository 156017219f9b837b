#pragma once
// razoziraz-cli's board commands run as a separate process against the
// simulated boards: its own settings, cache and home folders, a project
// folder "site", and a deadline on every wait.
#include <QDeadlineTimer>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace razo::test {

struct CliRun {
    int exitCode = -1;
    QString err;
};

class BoardCli : public ::testing::Test {
protected:
    static constexpr int kDeadlineMs = 120000;

    BoardCli()
    {
        QDir(m_home.path()).mkpath("site");
        // The disk-image builder's drive table, private to the test.
        QDir(m_home.path()).mkpath("run");
        QFile::setPermissions(m_home.path() + "/run", QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        for (const char* name : {"index.htm", "b.htm", "c.htm", "config.txt", "config1.txt", "password.txt"})
            writeSite(name, QByteArray("content of ") + name);
    }
    QString site(const QString& name = {}) const { return m_home.path() + "/site/" + name; }
    void writeSite(const QString& name, const QByteArray& data) const
    {
        QFile file(site(name));
        file.open(QIODevice::WriteOnly);
        file.write(data);
    }
    QString cache() const { return m_home.path() + "/cache"; }
    // Files left in the cache folder, where the 8051 image is built.
    QStringList cacheFiles() const
    {
        QStringList files;
        QDirIterator it(cache(), QDir::Files | QDir::Hidden | QDir::System, QDirIterator::Subdirectories);
        while (it.hasNext())
            files << it.next();
        return files;
    }

    QProcess* start(const QStringList& args)
    {
        auto* process = new QProcess;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("XDG_CONFIG_HOME", m_home.path() + "/config");
        env.insert("XDG_CACHE_HOME", cache());
        env.insert("XDG_RUNTIME_DIR", m_home.path() + "/run");
        env.insert("HOME", m_home.path());
        for (const auto& [name, value] : m_env)
            env.insert(name, value);
        process->setProcessEnvironment(env);
        process->setProcessChannelMode(QProcess::SeparateChannels);
        process->start(QStringLiteral(RAZO_BIN_DIR "/razoziraz-cli"), args);
        process->closeWriteChannel(); // no terminal to ask on
        return process;
    }
    // Standard error up to and including `text` (or all there was when the
    // deadline passed or the process ended).
    static QString readUntil(QProcess* process, const QString& text)
    {
        process->setReadChannel(QProcess::StandardError);
        QString err;
        QDeadlineTimer deadline(kDeadlineMs);
        while (!err.contains(text) && !deadline.hasExpired()) {
            if (!process->waitForReadyRead(int(deadline.remainingTime())) && process->state() != QProcess::Running)
                break;
            err += QString::fromLocal8Bit(process->readAllStandardError());
        }
        return err;
    }
    CliRun finish(QProcess* process)
    {
        CliRun result;
        // readUntil() may have seen the end already.
        if (!process->waitForFinished(kDeadlineMs) && process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(2000);
            ADD_FAILURE() << "razoziraz-cli did not finish";
        }
        result.exitCode = process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1;
        result.err = QString::fromLocal8Bit(process->readAllStandardError());
        delete process;
        return result;
    }
    CliRun run(const QStringList& args) { return finish(start(args)); }

    QTemporaryDir m_home;
    // Set for the tool's runs on top of the test's own environment.
    QList<std::pair<QString, QString>> m_env;
};

} // namespace razo::test
