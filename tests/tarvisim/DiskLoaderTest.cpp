// The board firmware's disk loader: raw frames in, disk image and FAT out,
// checked with fsck.fat and mtools.
#include "DiskFrames.h"
#include "SimHarness.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <memory>
#include <thread>

using namespace DiskFrames;

namespace {

class DiskLoader : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(sim.started());
        port = std::make_unique<PtyClient>(sim.device());
        ASSERT_TRUE(handshake(*port));
    }

    void writeImage(const std::vector<uint8_t> &image)
    {
        // Sends 512-byte blocks at their byte offsets, the last one shorter: 1000 bytes go as 512
        // at 0, then 488 at 512.
        for (std::size_t at = 0; at < image.size(); at += 512) {
            std::vector<uint8_t> block(image.begin() + at, image.begin() + std::min(at + 512, image.size()));
            ASSERT_EQ(command(*port, writeCmd, uint32_t(at), block), reply(writeCmd, 0)) << at;
        }
    }

    void sendFile(const std::string &path, const std::vector<uint8_t> &content, bool hidden)
    {
        // Argument 1 marks the file hidden, and the payload is its path. Empty content sends no
        // data frames, which is how an empty file is made.
        port->send(frame(fileInfo, 4, hidden ? 1 : 0, path.size()));
        port->send(withCheck(bytes(path)));
        ASSERT_EQ(port->read(3), reply(fileInfo, 0)) << path;
        for (std::size_t at = 0; at < content.size(); at += 512) {
            std::vector<uint8_t> chunk(content.begin() + at, content.begin() + std::min(at + 512, content.size()));
            ASSERT_EQ(command(*port, fileData, 0, chunk), reply(fileData, 0)) << path << " " << at;
        }
    }

    std::string mtools(const std::vector<std::string> &args, int expectRc = 0)
    {
        std::string out;
        std::vector<std::string> argv = args;
        // Puts the image after the command name: {"mtype", "::/a"} runs mtype -i disk ::/a.
        argv.insert(argv.begin() + 1, {"-i", disk});
        EXPECT_EQ(runProgram(argv, &out), expectRc) << out;
        return out;
    }

    // Members are built in this order: the disk path needs dir, and the simulator needs the path
    // before SetUp runs.
    ScratchDir dir;
    std::string disk = dir.file("disk.img");
    SimProcess sim{{"--disk", disk}};
    std::unique_ptr<PtyClient> port;
};

} // namespace

TEST_F(DiskLoader, WritesAndErasesTheRawDisk)
{
    std::vector<uint8_t> data = randomBytes(1000, 3);
    writeImage(data);
    std::vector<uint8_t> image = readFile(disk);
    ASSERT_EQ(image.size(), 1024u * 1024u); // a new disk is the 1 MB DataFlash
    EXPECT_TRUE(std::equal(data.begin(), data.end(), image.begin()));
    // The first byte after the 1000 written keeps the erased value.
    EXPECT_EQ(image[1000], 0xFF);

    EXPECT_EQ(command(*port, erase), reply(erase, 0));
    image = readFile(disk);
    EXPECT_EQ(std::count(image.begin(), image.end(), 0xFF), std::ptrdiff_t(image.size()));
}

TEST_F(DiskLoader, WritesFilesIntoTheFatVolume)
{
    EXPECT_EQ(command(*port, verify), reply(verify, 7)); // 0xFF everywhere: not formatted
    EXPECT_EQ(command(*port, fileInfo, 0, bytes("\\a.txt")), reply(fileInfo, 7));

    // 1024 one-KB blocks make a FAT image the size of the simulator's new 1 MB disk.
    ASSERT_EQ(runProgram({"mkfs.fat", "-C", dir.file("fat.img"), "1024"}), 0);
    writeImage(readFile(dir.file("fat.img")));
    EXPECT_EQ(command(*port, verify), reply(verify, 0));
    EXPECT_EQ(command(*port, fileInfo, 0, bytes("\\img\\")), reply(fileInfo, 8)); // no file name

    std::vector<uint8_t> page = bytes(std::string(700, 'x') + "<html>end</html>\n");
    std::vector<uint8_t> logo = randomBytes(1500, 9);
    sendFile("\\index.htm", page, true);
    sendFile("\\img\\logo.gif", logo, false);
    sendFile("\\empty.txt", {}, false);
    sendFile("\\index.htm", bytes("short\n"), true); // replaced, not appended to
    // The checks below read the image only after the simulator has ended.
    port->close();
    sim.stop();

    std::string out;
    EXPECT_EQ(runProgram({"fsck.fat", "-n", disk}, &out), 0) << out;
    EXPECT_EQ(mtools({"mtype", "::/index.htm"}), "short\n");
    // The target already exists, and -n lets mcopy overwrite it without asking.
    writeFile(dir.file("logo.out"), {});
    mtools({"mcopy", "-n", "::/img/logo.gif", dir.file("logo.out")});
    EXPECT_EQ(readFile(dir.file("logo.out")), logo);
    std::string attributes = mtools({"mattrib", "::/index.htm", "::/img/logo.gif"});
    // Only the file sent with hidden set shows the H attribute.
    EXPECT_NE(attributes.find("H      ::/index.htm"), std::string::npos) << attributes;
    EXPECT_EQ(attributes.find("H      ::/img/logo.gif"), std::string::npos) << attributes;
    EXPECT_EQ(mtools({"mtype", "::/empty.txt"}), ""); // exists, and is empty
}

TEST_F(DiskLoader, AnswersBrokenOrUnknownCommandsWithTheirStatus)
{
    // Bad frame check byte: status 4, then the loader waits for a quiet line.
    std::vector<uint8_t> bad = frame(verify, 4, 0, 0);
    // Byte 8 is the check byte after the 8 header bytes.
    bad[8] ^= 1;
    port->send(bad);
    EXPECT_EQ(port->read(3), reply(verify, 4));
    ASSERT_TRUE(handshakeAfterResync(*port));

    std::vector<uint8_t> payload = withCheck(bytes("abc"));
    // A good header with a spoiled payload check byte also gets status 4.
    payload.back() ^= 1;
    port->send(frame(writeCmd, 4, 0, 3));
    port->send(payload);
    EXPECT_EQ(port->read(3), reply(writeCmd, 4));

    EXPECT_EQ(command(*port, 0x09), reply(0x09, 3));                                        // unknown command
    EXPECT_EQ(command(*port, verify, 0, {}, 9), reply(verify, 6));                          // unknown drive
    // Two bytes before the end plus three bytes runs one byte past the 1 MB disk.
    EXPECT_EQ(command(*port, writeCmd, 1024 * 1024 - 2, bytes("abc")), reply(writeCmd, 2)); // past the end
    EXPECT_EQ(command(*port, fileData, 0, bytes("abc")), reply(fileData, 11));              // no File info
    // The handshake is answered between commands too.
    EXPECT_TRUE(handshake(*port));
}
