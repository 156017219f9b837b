// Every serial board command of razoziraz-cli run to its end against a
// simulated board, and what it left on the board's disk or flash. (The FTP
// publish runs against the loopback server in tests/ftp.)
#include "tests/publish/BoardCliFixture.h"
#include "tests/publish/PublishTestSupport.h"
#include "tests/support/SimBoard.h"

#include <gtest/gtest.h>

using razo::test::CliRun;
using razo::test::fatFile;

namespace {

// The simulated board in this file listens as COM46. Each test file here uses its own port number.
constexpr int kCom = 46;
const QString kPort = QStringLiteral("COM%1").arg(kCom);
// The 8051 board whose boot loader and disk loader answer at 115200 baud.
const std::string kTessel = "tessel2:rate=115200";

// The fixture is extended with the board arguments for the two boards. Each test appends them
// after its command and arguments.
class BoardCommands : public razo::test::BoardCli {
protected:
    QStringList arm() const { return {"--board", "arm", "--port", kPort}; }
    // The drive defaults to "ram". The firmware row passes "mmc".
    QStringList mcs51(const QString& drive = "ram") const
    {
        return {"--board", "8051", "--port", kPort, "--drive", drive};
    }
};

} // namespace

// Only index.htm and c.htm are named, so b.htm, which exists in the site folder, must stay off the
// board. fatFile returns "<missing>" for a name absent from the image.
TEST_F(BoardCommands, UpdateFilesWritesOnlyTheNamedFiles)
{
    razo::test::FormattedBoard sim(kCom);
    const CliRun result = run(QStringList{"update-files", site(), "index.htm", "c.htm"} + arm());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "content of index.htm");
    EXPECT_EQ(fatFile(sim.image, "c.htm"), "content of c.htm");
    EXPECT_EQ(fatFile(sim.image, "b.htm"), "<missing>");
}

// config_ftp.txt is written here because the fixture does not create it. All four configuration
// files must arrive, and index.htm must not.
TEST_F(BoardCommands, CopyConfigWritesTheFourFiles)
{
    writeSite("config_ftp.txt", "content of config_ftp.txt");
    razo::test::FormattedBoard sim(kCom);
    const CliRun result = run(QStringList{"copy-config", site()} + arm());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    for (const char* name : {"config.txt", "config1.txt", "password.txt", "config_ftp.txt"})
        EXPECT_EQ(fatFile(sim.image, name), QByteArray("content of ") + name) << name;
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "<missing>");
}

// A file is put on the board first, so the format is seen to remove it. "--yes" answers the
// confirmation, since the fixture closes the tool's standard input. The volume must still pass
// fsck afterwards.
TEST_F(BoardCommands, FormatDiskEmptiesTheBoardsVolume)
{
    razo::test::FormattedBoard sim(kCom);
    ASSERT_EQ(run(QStringList{"update-files", site(), "index.htm"} + arm()).exitCode, 0);
    ASSERT_EQ(fatFile(sim.image, "index.htm"), "content of index.htm");
    const CliRun result = run(QStringList{"format-disk", "--yes"} + arm());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_EQ(fatFile(sim.image, "index.htm"), "<missing>");
    EXPECT_TRUE(razo::test::fsckClean(sim.image));
}

// Each row writes a hex file of pattern bytes at its address and compares the flash from that
// address. The ARM row skips the first 0x18 bytes, which include word 5 at 0x14–0x17. The 8051 row
// compares all 64 bytes at 0x30.
TEST_F(BoardCommands, FirmwareProgramsTheFlashOfEitherBoard)
{
    struct Row {
        const char* name;
        std::vector<std::string> simArgs;
        QStringList boardArgs;
        quint32 address;
        int length;
        // The ARM boot loader fixes the vector checksum (word 5): compared from here.
        int comparedFrom;
    };
    const Row rows[] = {
        {"arm", {}, arm(), 0, 6000, 0x18},
        {"8051", {"--board", kTessel}, mcs51("mmc"), 0x30, 64, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        // The simulator is started per row, with that row's extra arguments (none for ARM).
        SimBoard sim(kCom, row.simArgs);
        ASSERT_TRUE(sim.running());
        const QByteArray code = razo::test::pattern(row.length, 7);
        const QString hex = m_home.path() + "/code.hex";
        razo::test::writeIntelHex(hex, row.address, code);
        const CliRun result = run(QStringList{"firmware", "--hex", hex} + row.boardArgs);
        EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
        const std::vector<unsigned char> flash = sim.flash();
        // The flash must reach the end of the written code. For the 8051 row that is 0x30 + 64 =
        // 112 bytes.
        ASSERT_GE(flash.size(), size_t(row.address + row.length));
        EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(flash.data()) + row.address + row.comparedFrom,
                             row.length - row.comparedFrom),
                  code.mid(row.comparedFrom));
    }
}

TEST_F(BoardCommands, Mcs51PublishSendsTheSelectionAsOneImage)
{
    // The board's disk is made 64 (passed as "--disk-size") for the 40000-byte file added below.
    SimBoard sim(kCom, {"--board", kTessel, "--disk-size", "64"});
    ASSERT_TRUE(sim.running());
    writeSite("big.txt", razo::test::pattern(40000)); // more than the smallest image
    const CliRun result = run(QStringList{"publish", site()} + mcs51());
    EXPECT_EQ(result.exitCode, 0) << result.err.toStdString();
    EXPECT_TRUE(razo::test::fsckClean(sim.diskPath()));
    EXPECT_EQ(fatFile(sim.diskPath(), "index.htm"), "content of index.htm");
    EXPECT_EQ(fatFile(sim.diskPath(), "big.txt"), razo::test::pattern(40000));
    // The temporary image goes once it is on the board.
    EXPECT_TRUE(cacheFiles().isEmpty()) << cacheFiles().join(' ').toStdString();
}

// The 8051 loader answers a port it cannot open with a warning and 0; the
// command still failed.
TEST_F(BoardCommands, Mcs51PortThatCannotBeOpenedFails)
{
    // The variable is added to the tool's environment so that COM46 names a device path that does
    // not exist, and opening the port fails.
    m_env.append({QStringLiteral("RAZOZIRAZ_COM%1").arg(kCom), m_home.path() + "/no-such-tty"});
    const QString hex = m_home.path() + "/code.hex";
    razo::test::writeIntelHex(hex, 0x30, razo::test::pattern(16));
    const QStringList rows[] = {
        QStringList{"publish", site()} + mcs51(),
        QStringList{"firmware", "--hex", hex} + mcs51(),
    };
    // Both publish and firmware must end with exit code 1 and print the loader's warning, the
    // explanation and the generic failure line.
    for (const QStringList& args : rows) {
        const CliRun result = run(args);
        EXPECT_EQ(result.exitCode, 1) << args.join(' ').toStdString() << "\n" << result.err.toStdString();
        EXPECT_TRUE(result.err.contains(QStringLiteral("WARNING: Can not open COM%1").arg(kCom)))
            << result.err.toStdString();
        EXPECT_TRUE(result.err.contains("Nothing was written to the board: its port could not be opened."));
        EXPECT_TRUE(result.err.contains("razoziraz-cli: the board operation failed"));
    }
}
