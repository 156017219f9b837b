// CComms on real pseudo-terminals: the test holds the master side.
#include "comms/CComms.h"

#include <algorithm>
#include <asm/termbits.h>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <grp.h>
#include <gtest/gtest.h>
#include <memory>
#include <poll.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed milliseconds on the steady clock, so changes to the wall clock cannot bend the timing
// checks.
long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// A pty whose slave is published as COM<com> through RAZOZIRAZ_COM<com>.
struct PtyPort {
    // Master side, owned by this object; a test that closes it itself sets -1, and the destructor
    // then skips it.
    int master = -1;
    std::string slave;
    // Name of the environment variable for this port; it is unset on destruction so later tests
    // see no stale mapping.
    std::string var;

    // grantpt and unlockpt must both succeed before ptsname names a slave that can be opened;
    // setenv with overwrite 1 then points COM<com> at that slave, replacing any earlier value.
    explicit PtyPort(int com)
    {
        // posix_openpt rather than openpty(): <pty.h> pulls in <termios.h>,
        // which clashes with the termios2 header this test needs.
        master = posix_openpt(O_RDWR | O_NOCTTY);
        EXPECT_GE(master, 0);
        EXPECT_EQ(grantpt(master), 0);
        EXPECT_EQ(unlockpt(master), 0);
        slave = ptsname(master);
        var = "RAZOZIRAZ_COM" + std::to_string(com);
        setenv(var.c_str(), slave.c_str(), 1);
    }
    ~PtyPort()
    {
        unsetenv(var.c_str());
        if (master >= 0)
            close(master);
    }
    // A failed ASSERT inside this void helper ends only the helper, not the calling test.
    void send(const std::vector<unsigned char>& bytes) const
    {
        ASSERT_EQ(write(master, bytes.data(), bytes.size()), static_cast<ssize_t>(bytes.size()));
    }
    // Waits (up to 2 s) until count bytes sent from the master side wait in
    // the slave's input queue, asking through a descriptor of its own.
    bool waitForPendingInput(int count) const
    {
        // Opens a separate non-blocking descriptor, so the check neither consumes the bytes nor
        // touches the descriptor CComms reads from; returns false if the slave cannot be opened.
        int fd = open(slave.c_str(), O_RDONLY | O_NOCTTY | O_NONBLOCK);
        if (fd < 0)
            return false;
        int pending = 0;
        auto start = Clock::now();
        // FIONREAD gives the number of queued bytes, and the 10 ms poll paces the loop; if the
        // ioctl fails the loop stops and the last count decides.
        while (ioctl(fd, FIONREAD, &pending) == 0 && pending < count && msSince(start) < 2000) {
            pollfd p{fd, POLLIN, 0};
            poll(&p, 1, 10);
        }
        close(fd);
        return pending >= count;
    }
    std::vector<unsigned char> receive(size_t count) const
    {
        std::vector<unsigned char> out(count);
        size_t got = 0;
        auto start = Clock::now();
        while (got < count && msSince(start) < 2000) {
            // Bytes may arrive in pieces. The deadline is checked only between reads, and a result
            // shorter than count means not all bytes came.
            ssize_t n = read(master, out.data() + got, count - got);
            if (n > 0)
                got += static_cast<size_t>(n);
        }
        out.resize(got);
        return out;
    }
};

// CComms numbers ports from zero, so COM7 is index 6. The rest is the rate, 8 data bits and zeros,
// which the rate test reads back as no parity and one stop bit.
comm_settings settingsFor(int com, int baud = 115200) { return comm_settings{com - 1, baud, 8, 0, 0, 0, 0}; }

TEST(Comms, OpensEnvironmentPortAndNamesIt)
{
    PtyPort pty(7);
    comm_settings s = settingsFor(7);
    CComms port(nullptr, &s);
    ASSERT_TRUE(port.IsInitialized());
    // The name joins the COM number and the device it resolved to.
    EXPECT_EQ(std::string(port.CurrPortName()), "COM7 (" + pty.slave + ")");
    EXPECT_EQ(CComms::DeviceForPort(7), pty.slave);

    int numbers[256] = {};
    // ListCommPorts fills at most 256 numbers and returns how many it wrote; COM7 must be among
    // them because its variable is set.
    int n = CComms::ListCommPorts(numbers, 256);
    EXPECT_NE(std::find(numbers, numbers + n, 7), numbers + n);

    comm_settings back{};
    // GetCommPort copies the current settings back and returns 0.
    EXPECT_EQ(port.GetCommPort(&back), 0);
    EXPECT_EQ(back.baud, 115200);

    // A pty has no modem lines: switching them is a successful no-op.
    EXPECT_EQ(port.SetDTR(), 0);
    EXPECT_EQ(port.ResetDTR(), 0);
    EXPECT_EQ(port.SetRTS(), 0);
    EXPECT_EQ(port.ResetRTS(), 0);
    // Deinstall closes the port, after which IsInitialized reports false.
    EXPECT_EQ(port.Deinstall(), 0);
    EXPECT_FALSE(port.IsInitialized());
}

TEST(Comms, MissingPortStaysClosedAndFailsEveryCall)
{
    // With no variable, the test expects no device for COM200.
    unsetenv("RAZOZIRAZ_COM200");
    comm_settings s = settingsFor(200);
    CComms port;
    // A failed open leaves the object closed but still named, and every I/O call afterwards
    // returns nonzero.
    EXPECT_NE(port.SetCommPort(&s), 0);
    EXPECT_FALSE(port.IsInitialized());
    EXPECT_EQ(std::string(port.CurrPortName()), "COM200");
    unsigned char b = 0;
    EXPECT_NE(port.Read(&b), 0);
    EXPECT_NE(port.Write(b), 0);
    EXPECT_NE(port.SetDTR(), 0);

    setenv("RAZOZIRAZ_COM200", "/nonexistent/tty", 1);
    // The open's errno is returned and kept for LastError: ENOENT for a missing path, ENOTTY for a
    // file that is no terminal.
    EXPECT_EQ(port.SetCommPort(&s), ENOENT);
    EXPECT_EQ(port.LastError(), ENOENT);
    setenv("RAZOZIRAZ_COM200", "/dev/null", 1); // exists but is no tty
    EXPECT_EQ(port.SetCommPort(&s), ENOTTY);
    unsetenv("RAZOZIRAZ_COM200");

    // Indexes from a damaged settings file name no port at all.
    for (int32_t index : {-1, INT32_MAX}) {
        // -1 would be COM0 and INT32_MAX a number beyond the int range; neither maps to a device,
        // so the open gives ENODEV.
        s.port = index;
        EXPECT_EQ(port.SetCommPort(&s), ENODEV) << index;
        // The +1 is done in long long, so INT32_MAX yields COM2147483648 instead of overflowing
        // int.
        EXPECT_EQ(std::string(port.CurrPortName()), "COM" + std::to_string(static_cast<long long>(index) + 1));
    }
}

TEST(Comms, CountedReadCompletePartialNone)
{
    PtyPort pty(8);
    comm_settings s = settingsFor(8);
    CComms port(nullptr, &s);
    ASSERT_TRUE(port.IsInitialized());
    // Each Read below waits at most 150 ms; the 140 ms bounds leave slack for timer granularity.
    ASSERT_EQ(port.SetTimeOut(150), 0);

    unsigned char buf[3] = {};
    pty.send({1, 2, 3});
    // All three bytes are already waiting, so the counted read returns 0 at once.
    EXPECT_EQ(port.Read(buf, 3), 0);
    EXPECT_EQ(buf[2], 3);

    pty.send({9});
    auto start = Clock::now();
    // Only one of three bytes comes: Read waits the whole timeout for the rest, then reports a
    // partial read with that byte in buf[0].
    EXPECT_EQ(port.Read(buf, 3), COMMS_READ_PARTIAL);
    EXPECT_GE(msSince(start), 140);
    EXPECT_EQ(buf[0], 9);

    start = Clock::now();
    // With nothing sent the read gives up after the timeout; the 1 s bound shows that it does not
    // block longer.
    EXPECT_EQ(port.Read(buf, 3), COMMS_READ_NONE);
    long took = msSince(start);
    EXPECT_GE(took, 140);
    EXPECT_LT(took, 1000);

    unsigned char one = 0;
    // A one-byte Read reports the same empty result.
    EXPECT_EQ(port.Read(&one), COMMS_READ_NONE);
}

TEST(Comms, WritesArriveAndPurgeDiscardsPendingInput)
{
    PtyPort pty(9);
    comm_settings s = settingsFor(9);
    CComms port(nullptr, &s);
    ASSERT_TRUE(port.IsInitialized());
    port.SetTimeOut(100);

    const unsigned char block[] = {0xA5, 0x00, 0x0D, 0x0A};
    // The block, the single byte and the paced byte must reach the master in call order, six bytes
    // in all.
    EXPECT_EQ(port.Write(block, 4), 0);
    EXPECT_EQ(port.Write(static_cast<unsigned char>(0x3F)), 0);
    EXPECT_EQ(port.WritePaced(0x55), 0);
    EXPECT_EQ(pty.receive(6), (std::vector<unsigned char>{0xA5, 0x00, 0x0D, 0x0A, 0x3F, 0x55}));

    pty.send({7, 7, 7});
    // The purge must not run before the three bytes reach the slave's queue; otherwise they would
    // arrive afterwards and the Read below would get them.
    ASSERT_TRUE(pty.waitForPendingInput(3));
    EXPECT_EQ(port.PurgeRcvBuffer(), 0);
    unsigned char b = 0;
    EXPECT_EQ(port.Read(&b), COMMS_READ_NONE);
}

TEST(Comms, SetsStandardAndNonStandardRates)
{
    PtyPort pty(10);
    // Each pass opens and closes the port again at the next rate.
    for (int baud : {9600, 28800, 115200, 57600}) {
        comm_settings s = settingsFor(10, baud);
        CComms port(nullptr, &s);
        ASSERT_TRUE(port.IsInitialized()) << baud;
        // Read the line speed back through a second descriptor of the slave.
        int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY);
        ASSERT_GE(fd, 0);
        struct termios2 tio {};
        ASSERT_EQ(ioctl(fd, TCGETS2, &tio), 0);
        EXPECT_EQ(tio.c_ospeed, static_cast<unsigned>(baud)) << baud;
        EXPECT_EQ(tio.c_cflag & CSIZE, static_cast<unsigned>(CS8));
        EXPECT_EQ(tio.c_cflag & (PARENB | CSTOPB), 0u);
        // 28800 has no standard termios rate code, so CBAUD must hold BOTHER with the number
        // itself in c_ospeed; the standard rates must use their own codes.
        if (baud == 28800)
            EXPECT_EQ(tio.c_cflag & CBAUD, static_cast<unsigned>(BOTHER));
        else
            EXPECT_NE(tio.c_cflag & CBAUD, static_cast<unsigned>(BOTHER)) << baud;
        close(fd);
    }
}

TEST(Comms, PeerHangUpEndsReadWithinTimeout)
{
    auto pty = std::make_unique<PtyPort>(11);
    comm_settings s = settingsFor(11);
    CComms port(nullptr, &s);
    ASSERT_TRUE(port.IsInitialized());
    port.SetTimeOut(300);
    // Closing the master hangs up the slave; master becomes -1 so the destructor does not close it
    // again.
    close(pty->master);
    pty->master = -1;
    unsigned char buf[4];
    auto start = Clock::now();
    // The hang-up must make the read fail within a second instead of stalling.
    EXPECT_NE(port.Read(buf, 4), 0);
    EXPECT_LT(msSince(start), 1000);
}

// The UUCP lock file of a pseudo-terminal: /dev/pts/5 → /run/lock/LCK..pts_5.
std::string lockPathFor(const std::string& slave)
{
    // Offset 5 skips "/dev/", the next three characters give "pts", and offset 9 gives the number
    // after "/dev/pts/"; only slave paths of that form are meant.
    return "/run/lock/LCK.." + slave.substr(5, 3) + "_" + slave.substr(9);
}

std::string pidLine(pid_t pid)
{
    char line[16];
    // The PID right-aligned in ten characters, then a newline, as in the lock file; 1234 becomes
    // six spaces, "1234" and "\n".
    std::snprintf(line, sizeof line, "%10d\n", int(pid));
    return line;
}

std::string readText(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // "<missing>" stands for an absent file, so tests can compare it as text.
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string("<missing>");
}

void writeText(const std::string& path, const std::string& text)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
}

// A PID that no process has: a child that has ended and been reaped.
pid_t endedPid()
{
    // The child exits at once, and reaping it with waitpid frees its PID, so a lock naming that
    // PID names no running process.
    pid_t pid = fork();
    if (pid == 0)
        _exit(0);
    waitpid(pid, nullptr, 0);
    return pid;
}

// Runs `body` in a child process that reports one line through a pipe and
// then waits (at most 10 s) until the parent closes its end.
struct Child {
    pid_t pid = -1;
    int report = -1;
    int hold = -1;

    template <typename Body>
    explicit Child(Body body)
    {
        // up carries the child's report to the parent; the parent holds the write end of down open
        // so the child can block on it.
        int up[2], down[2];
        if (pipe(up) != 0 || pipe(down) != 0)
            return;
        pid = fork();
        // In the child, body runs and its line is sent; poll then waits until the parent closes
        // hold or 10 s pass, so whatever body opened stays alive while the parent tests. _exit
        // runs no static destructors.
        if (pid == 0) {
            close(up[0]);
            close(down[1]);
            const std::string line = body() + "\n";
            if (write(up[1], line.data(), line.size()) < 0)
                _exit(1);
            pollfd p{down[0], POLLIN, 0};
            poll(&p, 1, 10000);
            _exit(0);
        }
        close(up[1]);
        close(down[0]);
        // The parent keeps only the read end of up and the write end of down.
        report = up[0];
        hold = down[1];
    }
    // Its report, waiting up to 5 s.
    std::string line() const
    {
        std::string text;
        char c = 0;
        pollfd p{report, POLLIN, 0};
        // Reads one byte at a time until a newline, stopping with what it has if no byte comes for
        // 5 s or the child closes its end.
        while (poll(&p, 1, 5000) == 1 && read(report, &c, 1) == 1 && c != '\n')
            text += c;
        return text;
    }
    ~Child()
    {
        // Closing hold wakes the child's poll, so the child ends by itself.
        close(hold);
        close(report);
        // Polls up to 100 times at 20 ms, about 2 s, for the child to end; if kill still finds it
        // after that, it is killed and reaped.
        for (int i = 0; i < 100 && waitpid(pid, nullptr, WNOHANG) == 0; ++i)
            usleep(20000);
        if (kill(pid, SIGKILL) == 0)
            waitpid(pid, nullptr, 0);
    }
};

TEST(CommsLock, SecondOpenerIsRefusedAndToldWhoHoldsThePort)
{
    PtyPort pty(12);
    comm_settings s = settingsFor(12);
    const std::string lock = lockPathFor(pty.slave);
    const std::string inUse = "COM12 (" + pty.slave + ") is in use by another program (PID ";
    // Each refused opener must get EBUSY, stay closed, name the holder's PID in OpenFailure and be
    // unable to send.
    auto refused = [&](pid_t holder) {
        CComms second;
        EXPECT_EQ(second.SetCommPort(&s), EBUSY);
        EXPECT_FALSE(second.IsInitialized());
        EXPECT_EQ(std::string(second.OpenFailure()), inUse + std::to_string(holder) + ")");
        EXPECT_NE(second.Write(static_cast<unsigned char>(0x55)), 0) << "nothing can be sent";
    };

    {
        SCOPED_TRACE("another port object of this program");
        CComms first(nullptr, &s);
        ASSERT_TRUE(first.IsInitialized());
        // While first is open the lock file holds this process's PID.
        EXPECT_EQ(readText(lock), pidLine(getpid()));
        refused(getpid());
        EXPECT_EQ(readText(lock), pidLine(getpid())) << "the refused opener leaves the lock alone";
    }
    EXPECT_EQ(readText(lock), "<missing>") << "closing removes the lock file";

    {
        SCOPED_TRACE("another program");
        Child holder([&] {
            // The port is static so it outlives the lambda and stays open until the child ends;
            // the child reports "open" or the reason the open failed.
            static CComms port; // held until the child ends
            return std::string(port.SetCommPort(&s) == 0 ? "open" : port.OpenFailure());
        });
        ASSERT_EQ(holder.line(), "open");
        // Now the lock names the child, so the refusal must give the child's PID.
        refused(holder.pid);
    }

    {
        SCOPED_TRACE("a program that only takes the flock, as some terminal programs do");
        // This process opens the slave and takes an exclusive flock without writing a lock file;
        // the refusal still names this process, and no lock file appears.
        int fd = open(pty.slave.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        ASSERT_GE(fd, 0);
        ASSERT_EQ(flock(fd, LOCK_EX | LOCK_NB), 0);
        refused(getpid());
        EXPECT_EQ(readText(lock), "<missing>");
        close(fd);
    }

    // With every holder gone, a fresh open succeeds and leaves OpenFailure empty.
    CComms last(nullptr, &s);
    EXPECT_TRUE(last.IsInitialized()) << last.OpenFailure();
    EXPECT_STREQ(last.OpenFailure(), "");
}

TEST(CommsLock, LockOfAnEndedProgramIsTakenOverALiveOneIsKept)
{
    PtyPort pty(13);
    comm_settings s = settingsFor(13);
    const std::string lock = lockPathFor(pty.slave);

    // A lock naming a PID that no process has is stale: opening takes it over and rewrites it with
    // this process's PID.
    writeText(lock, pidLine(endedPid()));
    {
        CComms port(nullptr, &s);
        ASSERT_TRUE(port.IsInitialized()) << port.OpenFailure();
        EXPECT_EQ(readText(lock), pidLine(getpid()));
    }
    EXPECT_EQ(readText(lock), "<missing>");

    // A live program's lock counts even without its flock: it may not have
    // opened the device yet.
    const pid_t live = getppid();
    // The test's parent process is alive, so its lock is honoured: EBUSY, a message naming it, and
    // the file left as it was.
    writeText(lock, pidLine(live));
    CComms port;
    EXPECT_EQ(port.SetCommPort(&s), EBUSY);
    EXPECT_EQ(std::string(port.OpenFailure()),
              "COM13 (" + pty.slave + ") is in use by another program (PID " + std::to_string(live) + ")");
    EXPECT_EQ(readText(lock), pidLine(live));
    // The lock is removed by hand so that it cannot refuse a later opener of a pty with the same
    // number.
    unlink(lock.c_str());
}

TEST(CommsLock, RefusedPermissionNamesTheGroupThatOwnsThePort)
{
    // Only root can chown the slave and switch the child to another user.
    if (geteuid() != 0)
        GTEST_SKIP() << "needs root to open the port as another user";
    const group* dialout = getgrnam("dialout");
    const passwd* nobody = getpwnam("nobody");
    if (!dialout || !nobody)
        GTEST_SKIP() << "no dialout group or nobody user";
    const gid_t group = dialout->gr_gid;
    const uid_t user = nobody->pw_uid;
    const gid_t userGroup = nobody->pw_gid;
    PtyPort pty(14);
    // As a USB serial adapter comes: root's, read and write for its group.
    ASSERT_EQ(chown(pty.slave.c_str(), 0, group), 0);
    ASSERT_EQ(chmod(pty.slave.c_str(), 0660), 0);
    comm_settings s = settingsFor(14);
    Child child([&] {
        // Supplementary groups are dropped and the group set before setuid, because once the
        // process runs as nobody it can no longer change them.
        if (setgroups(0, nullptr) != 0 || setgid(userGroup) != 0 || setuid(user) != 0)
            return std::string("cannot become nobody");
        CComms port;
        const int rc = port.SetCommPort(&s);
        return std::to_string(rc) + " " + port.OpenFailure();
    });
    // EACCES comes back with a message that names the owning group and a usermod command for the
    // user the child runs as.
    EXPECT_EQ(child.line(), std::to_string(EACCES) + " COM14 (" + pty.slave +
                                "): permission denied. The port belongs to the group \"dialout\": add your user "
                                "to it with \"sudo usermod -aG dialout nobody\", then log out and in again.");
}

TEST(Comms, BccIsEightBitSum)
{
    const unsigned char reply[] = {0x03, 0x00, 0xFD};
    // 0x03+0x00+0xFD is 0x100, which is 0 in eight bits; with 0x02 in the middle the sum is 2;
    // 0xFF+0xFF+0x05 is 0x203, giving 3; an empty range sums to 0.
    EXPECT_EQ(CComms::Bcc(reply, 3), 0);
    const unsigned char bad[] = {0x03, 0x02, 0xFD};
    EXPECT_EQ(CComms::Bcc(bad, 3), 2);
    const unsigned char wrap[] = {0xFF, 0xFF, 0x05};
    EXPECT_EQ(CComms::Bcc(wrap, 3), 3);
    EXPECT_EQ(CComms::Bcc(reply, 0), 0);
}

TEST(Comms, SleepMsecPausesAtLeastTheTime)
{
    auto start = Clock::now();
    // SleepMsec may run over but must not return early.
    SleepMsec(30);
    EXPECT_GE(msSince(start), 30);
}

} // namespace
