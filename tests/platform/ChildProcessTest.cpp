/*
 * Tests ChildProcess by starting /bin/sh scripts and checking what comes back. start returns 0 or
 * an errno value, and waitForExit takes a limit in milliseconds, with -1 used here to wait until
 * the child ends. Output gathered from pipes is drained with takeOutput and takeError. The options
 * choose, for each stream, whether the child gets a pipe, and standard error can be merged into
 * the output buffer.
 */
#include "platform/ChildProcess.h"

#include "TempFolder.h"

#include <cerrno>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

using razo::ChildProcess;

namespace {

// Builds options that pipe input and output both ways, with standard error handled as the caller
// chooses and piped by default.
ChildProcess::Options pipes(ChildProcess::Stream error = ChildProcess::Stream::Pipe)
{
    ChildProcess::Options options;
    options.input = ChildProcess::Stream::Pipe;
    options.output = ChildProcess::Stream::Pipe;
    options.error = error;
    return options;
}

// Runs the script under sh -c and passes start's result through, so 0 means the shell was started.
int startShell(ChildProcess& process, const char* script, const ChildProcess::Options& options)
{
    return process.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), QString::fromUtf8(script)}, options);
}

} // namespace

TEST(ChildProcess, StartFailuresNameTheReason)
{
    TempFolder folder;
    folder.write(QStringLiteral("data.txt"), "not a program\n");
    QFile::setPermissions(folder.path(QStringLiteral("data.txt")), QFile::ReadOwner | QFile::WriteOwner);
    // A six-byte file marked executable that the kernel cannot load, so start must report ENOEXEC
    // for it.
    folder.write(QStringLiteral("garbage"), QByteArray("\x7f"
                                                       "ELF\x01\x02",
                                                       6));
    QFile::setPermissions(folder.path(QStringLiteral("garbage")), QFile::ReadOwner | QFile::ExeOwner);
    struct Case {
        QString program;
        int error;
    } cases[] = {
        {QStringLiteral("/nonexistent/tool"), ENOENT},
        {QStringLiteral("no-such-tool-in-path-xyz"), ENOENT},
        {folder.path(QStringLiteral("data.txt")), EACCES},
        {folder.path(QStringLiteral("garbage")), ENOEXEC},
        {folder.path(), EACCES},
    };
    for (const Case& c : cases) {
        ChildProcess process;
        EXPECT_EQ(process.start(c.program, {}, {}), c.error) << c.program.toStdString();
        EXPECT_FALSE(process.running());
        // A process that never started must report no exit, even after waiting for one.
        EXPECT_FALSE(process.waitForExit(100));
    }
}

TEST(ChildProcess, ExitCodesAndSignals)
{
    ChildProcess exits;
    ASSERT_EQ(startShell(exits, "exit 7", {}), 0);
    ASSERT_TRUE(exits.waitForExit(-1));
    EXPECT_TRUE(exits.exitedNormally());
    EXPECT_EQ(exits.exitCode(), 7);

    ChildProcess killed;
    // The shell sends SIGTERM to itself, so it ends by a signal and exitedNormally must be false.
    ASSERT_EQ(startShell(killed, "kill -TERM $$", {}), 0);
    ASSERT_TRUE(killed.waitForExit(-1));
    EXPECT_FALSE(killed.exitedNormally());
}

TEST(ChildProcess, DialogueThroughPipesWithMergedError)
{
    ChildProcess process;
    // The prompt ends without a newline, so waitForOutput must return on partial output. The reply
    // goes to standard error, which Merged sends into the same buffer as standard output.
    ASSERT_EQ(startShell(process, "printf 'Proceed (Y/N)? '; read a; echo \"got $a\" >&2; exit 0",
                         pipes(ChildProcess::Stream::Merged)),
              0);
    ASSERT_TRUE(process.waitForOutput(10000));
    // takeOutput empties the buffer, so the later call sees only what arrived after this one.
    EXPECT_EQ(process.takeOutput(), QByteArray("Proceed (Y/N)? "));
    EXPECT_TRUE(process.write("Y\n"));
    ASSERT_TRUE(process.waitForExit(10000));
    EXPECT_EQ(process.takeOutput(), QByteArray("got Y\n"));
    EXPECT_EQ(process.exitCode(), 0);
}

TEST(ChildProcess, EnvironmentOverridesAndNoLeakedDescriptors)
{
    // A descriptor of ours without close-on-exec must still not reach the tool.
    const int leaked = ::open("/dev/null", O_RDONLY);
    ASSERT_GE(leaked, 0);
    ChildProcess::Options options = pipes();
    options.environment = {{"RAZO_CHILD_TEST", "a b=c"}, {"HOME", "/elsewhere"}};
    ChildProcess process;
    // The shell checks for the descriptor's number under /proc/self/fd. A result of "closed" shows
    // the child did not inherit it. The value holding a space and "=" must also arrive unchanged.
    const QByteArray script = "printf '%s|%s|' \"$RAZO_CHILD_TEST\" \"$HOME\"; "
                              "[ -e /proc/self/fd/" +
                              QByteArray::number(leaked) + " ] && echo open || echo closed";
    ASSERT_EQ(startShell(process, script.constData(), options), 0);
    ASSERT_TRUE(process.waitForExit(10000));
    ::close(leaked);
    EXPECT_EQ(process.takeOutput(), QByteArray("a b=c|/elsewhere|closed\n"));
}

TEST(ChildProcess, ChattyChildDoesNotBlockTheWait)
{
    // More than a pipe holds, on both streams.
    ChildProcess process;
    // Both pipes must be drained while waiting. If either one filled up, the child would block on
    // its write and the wait would time out.
    ASSERT_EQ(startShell(process, "head -c 300000 /dev/zero; head -c 200000 /dev/zero >&2", pipes()), 0);
    ASSERT_TRUE(process.waitForExit(30000));
    EXPECT_EQ(process.takeOutput().size(), 300000);
    EXPECT_EQ(process.takeError().size(), 200000);
}

TEST(ChildProcess, TimeoutKillAndWritingToAGoneChild)
{
    ChildProcess sleeper;
    // exec makes sleep replace the shell, so the process that gets killed is sleep itself.
    ASSERT_EQ(startShell(sleeper, "exec sleep 30", {}), 0);
    EXPECT_FALSE(sleeper.waitForExit(50));
    EXPECT_TRUE(sleeper.running());
    // Once kill returns, the child must already be gone, so running reads false at once.
    sleeper.kill();
    EXPECT_FALSE(sleeper.running());
    EXPECT_FALSE(sleeper.exitedNormally());

    // The child closed its input: the write fails instead of SIGPIPE ending us.
    ChildProcess gone;
    // The shell closes its standard input and exits. A write of 100000 bytes, more than a pipe
    // holds, then finds no reader.
    ASSERT_EQ(startShell(gone, "exec 0<&-; exit 0", pipes()), 0);
    ASSERT_TRUE(gone.waitForExit(10000));
    EXPECT_FALSE(gone.write(QByteArray(100000, 'x')));
}
