// Ctrl+C and SIGTERM reaching razoziraz-cli while its main thread runs no
// event loop: inside the 8051 image build. A gate in front of the real
// mcopy holds the build at its copy step until the test has signalled.
#include "tests/publish/BoardCliFixture.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <csignal>
#include <gtest/gtest.h>
#include <thread>

using razo::test::CliRun;

namespace {

constexpr int kCom = 47;

class CliInterrupt : public razo::test::BoardCli {
protected:
    CliInterrupt()
    {
        // The board's disk holds something an erase would wipe.
        m_disk = m_home.path() + "/board-disk.img";
        const QByteArray old = razo::test::pattern(64 * 1024, 9);
        SimBoard::writeFile(m_disk.toStdString(), std::vector<unsigned char>(old.begin(), old.end()));
        m_sim = std::make_unique<SimBoard>(
            kCom, std::vector<std::string>{"--board", "tessel2:rate=115200", "--disk", m_disk.toStdString()});

        QDir(m_home.path()).mkpath("gate");
        QFile gate(m_home.path() + "/gate/mcopy");
        gate.open(QIODevice::WriteOnly);
        gate.write("#!/bin/sh\n"
                   ": > \"$GATE/reached\"\n"
                   "while [ ! -e \"$GATE/open\" ]; do sleep 0.05; done\n"
                   "exec /usr/bin/mcopy \"$@\"\n");
        gate.close();
        gate.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        m_env.append({"GATE", m_home.path() + "/gate"});
        m_env.append({"PATH", m_home.path() + "/gate:" + qEnvironmentVariable("PATH")});
    }
    ~CliInterrupt() override { openGate(); }

    QProcess* startPublish()
    {
        return start(
            {"publish", site(), "--board", "8051", "--port", QStringLiteral("COM%1").arg(kCom), "--drive", "ram"});
    }
    // True once the build waits at the gate (the deadline is the fixture's).
    bool buildAtTheGate() const
    {
        for (int waited = 0; waited < kDeadlineMs; waited += 50) {
            if (QFile::exists(m_home.path() + "/gate/reached"))
                return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return false;
    }
    void openGate() const
    {
        QFile open(m_home.path() + "/gate/open");
        open.open(QIODevice::WriteOnly);
    }
    std::vector<unsigned char> boardDisk() const { return SimBoard::readFile(m_disk.toStdString()); }

    QString m_disk;
    std::unique_ptr<SimBoard> m_sim;
};

} // namespace

// A stop asked before the upload starts keeps the upload from starting:
// the board is not even erased, and the temporary image goes.
TEST_F(CliInterrupt, StopDuringTheImageBuildSendsNothing)
{
    for (int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal);
        QFile::remove(m_home.path() + "/gate/reached");
        QFile::remove(m_home.path() + "/gate/open");
        const std::vector<unsigned char> before = boardDisk();
        QProcess* process = startPublish();
        ASSERT_TRUE(buildAtTheGate());
        ::kill(pid_t(process->processId()), signal);
        const QString err = readUntil(process, "interrupt again to end at once");
        openGate();
        const CliRun result = finish(process);
        EXPECT_EQ(result.exitCode, 130) << (err + result.err).toStdString();
        EXPECT_TRUE(boardDisk() == before) << (err + result.err).toStdString();
        EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(' ').toStdString();
    }
}

// The second request ends the process without waiting for the build, and
// takes the temporary image with it.
TEST_F(CliInterrupt, SecondInterruptEndsAtOnce)
{
    const std::vector<unsigned char> before = boardDisk();
    QProcess* process = startPublish();
    ASSERT_TRUE(buildAtTheGate());
    ASSERT_FALSE(cacheFiles().isEmpty()) << "the image being built";
    ::kill(pid_t(process->processId()), SIGINT);
    QString err = readUntil(process, "interrupt again to end at once");
    ::kill(pid_t(process->processId()), SIGINT);
    const CliRun result = finish(process); // the gate is still shut
    err += result.err;
    EXPECT_EQ(result.exitCode, 130) << err.toStdString();
    EXPECT_TRUE(err.contains("razoziraz-cli: interrupted again; ended at once")) << err.toStdString();
    EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(' ').toStdString();
    EXPECT_TRUE(boardDisk() == before);
}
