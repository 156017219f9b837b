// The three board-disk exports against the simulated board loader.
#include "LoaderRecorder.h"
#include "SimBoard.h"
#include "varnik/varnik.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

// Every SimBoard and every boardSettings call in this file uses this port number.
constexpr int kCom = 23;

// Stderr is merged into the captured text, and the exit status is dropped. If popen fails, the
// result is an empty string, which makes the callers' find checks fail.
std::string run(const std::string& command)
{
    std::string out;
    if (FILE* p = popen((command + " 2>&1").c_str(), "r")) {
        char buf[512];
        while (size_t n = fread(buf, 1, sizeof buf, p))
            out.append(buf, n);
        pclose(p);
    }
    return out;
}

// A 1 MB FAT disk image for the simulator to write files into.
std::string formattedDisk(const std::string& dir)
{
    std::string path = dir + "/fat.img";
    // truncate creates a zero-filled 1 MiB file and mkfs.fat puts a FAT12 volume on it. A failed
    // command is recorded by EXPECT_EQ, but the path is still returned.
    EXPECT_EQ(std::system(("truncate -s 1M " + path + " && mkfs.fat -F 12 " + path + " >/dev/null").c_str()), 0);
    return path;
}

int imageDownload(const std::string& path)
{
    LoaderSettings s = boardSettings(kCom);
    // Each helper builds fresh settings for the port. The texts go through the recorder's static
    // callback, and the test reads them back from the LoaderRecorder it created before the call.
    return bounded(60, [&] { return VARNIK_HDD_Download(&s, path.c_str(), &LoaderRecorder::callback); });
}

int fileDownload(const std::string& source, const std::string& dest)
{
    LoaderSettings s = boardSettings(kCom);
    return bounded(
        60, [&] { return VARNIK_HDD_DownloadToFAT(&s, source.c_str(), dest.c_str(), &LoaderRecorder::callback); });
}

int verifyVolume()
{
    LoaderSettings s = boardSettings(kCom);
    return bounded(30, [&] { return VARNIK_HDD_VerifyVolume(&s, &LoaderRecorder::callback); });
}

std::vector<unsigned char> pattern(size_t count)
{
    std::vector<unsigned char> out(count);
    // Each byte is (i * 7 + 3) mod 256, so the bytes vary: i = 0 gives 3, i = 1 gives 10 and i =
    // 37 gives 262 mod 256 = 6. A misplaced block therefore shows up in a byte comparison.
    for (size_t i = 0; i < count; ++i)
        out[i] = static_cast<unsigned char>(i * 7 + 3);
    return out;
}

} // namespace

TEST(DiskImage, WritesBlocksAndReportsEachOne)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    auto image = pattern(1000);
    std::string path = sim.dir() + "/image.bin";
    SimBoard::writeFile(path, image);
    LoaderRecorder rec;
    ASSERT_EQ(imageDownload(path), 0) << rec.dump();
    // The 1000-byte image is sent as a 512-byte block and a 488-byte block. The second block's
    // range ends at 0x3E7, which is 999.
    std::vector<std::string> expected{"Read From File OK",
                                      "Waiting for board to initialize...",
                                      "Hard Drive Set Type OK",
                                      "Hard Drive Erase OK",
                                      "Downloading '" + path + "'...",
                                      "Success writing 512 bytes, 000000-0001FF",
                                      "Success writing 488 bytes, 000200-0003E7"};
    EXPECT_EQ(rec.texts(), expected) << rec.dump();
    EXPECT_EQ(rec.initialCount(), 1);
    // 512 of 1000 bytes gives 51 percent. The final block adds no progress entry.
    EXPECT_EQ(rec.progress(), std::vector<int>{51});
    auto disk = sim.disk();
    ASSERT_GE(disk.size(), image.size());
    // The disk may be larger than the image, so only its leading bytes are compared.
    EXPECT_TRUE(std::equal(image.begin(), image.end(), disk.begin()));
    std::string trace = sim.trace();
    // 115200 whatever the settings say: the simulator's line keeps its rate.
    EXPECT_EQ(trace.find("line rate"), std::string::npos) << trace;
}

TEST(DiskImage, FailuresAndTheirCodes)
{
    // Each row holds a simulator fault spec, the last texts expected and the return code. The code
    // can differ from the ec quoted in the texts: the write status fault reports 4002 but returns
    // 2143.
    struct Row {
        const char* fault;
        std::vector<std::string> tail;
        int result;
    } rows[] = {
        {"status:write:2+1", {"Hard Drive Write error,ec =4002", "Error downloading program, ec=4002"}, 2143},
        {"checkbyte:erase", {"Hard Drive Erase error,ec =2177"}, 2177},
        {"cmdid:write", {"Hard Drive Write error,ec =2143", "Error downloading program, ec=2143"}, 2143},
        {"partial:write",
         {"Hard Drive Write error,ec =1022", "Warning, reply from the board is not complete, ec=1022"},
         1022},
        {"silent:handshake", {"Hard Drive Set Type error,ec =1023"}, 1023},
    };
    auto image = pattern(1500);
    for (const auto& r : rows) {
        // Each row gets a new simulator, so a fault cannot leak into the next row.
        SimBoard sim(kCom, {"--fault", r.fault});
        ASSERT_TRUE(sim.running());
        std::string path = sim.dir() + "/image.bin";
        SimBoard::writeFile(path, image);
        LoaderRecorder rec;
        EXPECT_EQ(imageDownload(path), r.result) << r.fault << "\n" << rec.dump();
        auto texts = rec.texts();
        ASSERT_GE(texts.size(), r.tail.size());
        // Only the last r.tail.size() texts are compared. The texts before them depend on how far
        // the transfer got.
        EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(r.tail.size()), texts.end()), r.tail)
            << r.fault << "\n"
            << rec.dump();
    }
}

TEST(DiskImage, UnreadableImageNeverOpensThePort)
{
    // With the variable for COM23 removed, the port cannot be resolved. The expected texts hold
    // only the file error, so the image must be read before any port is touched.
    unsetenv("RAZOZIRAZ_COM23");
    LoaderRecorder rec;
    // The texts report ec=12288, while the export returns 2103.
    EXPECT_EQ(imageDownload(""), 2103);
    EXPECT_EQ(rec.texts(),
              (std::vector<std::string>{"No filename has been specified", "\nError loading file '', ec=12288"}));
}

TEST(DiskImage, StopEndsTheTransfer)
{
    SimBoard sim(kCom);
    ASSERT_TRUE(sim.running());
    std::string path = sim.dir() + "/image.bin";
    SimBoard::writeFile(path, pattern(2048));
    LoaderRecorder rec;
    // The stop matches the report for the second block (offset 0x200) of the four 512-byte blocks
    // in 2048 bytes. A cancel still returns 0, and the third block's report must never appear.
    rec.stopAtText("Success writing 512 bytes, 000200");
    EXPECT_EQ(imageDownload(path), 0);
    auto texts = rec.texts();
    EXPECT_EQ(texts.back(), "Download is canceled by the user request.");
    EXPECT_FALSE(rec.hasText("Success writing 512 bytes, 000400-0005FF"));
}

TEST(DiskImage, AStopBeforeTheEraseLeavesTheDiskUntouched)
{
    // Both stop points come before the erase step, and each pass starts from a fresh disk file.
    for (const char* stopText : {"Waiting for board to initialize...", "Hard Drive Set Type OK"}) {
        SimBoard probe(kCom);
        std::string disk = probe.dir() + "/kept.img";
        // A full 1 MiB of pattern bytes means any erase or write would change some byte of the
        // comparison at the end.
        auto before = pattern(1 << 20);
        SimBoard::writeFile(disk, before);
        SimBoard sim(kCom, {"--disk", disk});
        ASSERT_TRUE(sim.running());
        std::string path = probe.dir() + "/image.bin";
        SimBoard::writeFile(path, std::vector<unsigned char>(2048, 0x5A));
        LoaderRecorder rec;
        rec.stopAtText(stopText);
        EXPECT_EQ(imageDownload(path), 0) << stopText << "\n" << rec.dump();
        EXPECT_EQ(rec.texts().back(), "Download is canceled by the user request.") << stopText << "\n" << rec.dump();
        EXPECT_FALSE(rec.hasText("Hard Drive Erase OK")) << stopText;
        EXPECT_TRUE(SimBoard::readFile(disk) == before) << stopText;
    }
}

TEST(DiskFile, WritesFilesIntoTheFatVolume)
{
    SimBoard probe(kCom); // only for its scratch folder
    std::string disk = formattedDisk(probe.dir());
    SimBoard sim(kCom, {"--disk", disk});
    ASSERT_TRUE(sim.running());

    // The hidden attribute needs user extended attributes, which tmpfs on
    // older kernels lacks: the source file lives in the build folder.
    std::string xattrDir = std::string(RAZO_BIN_DIR) + "/../varnik-test-" + std::to_string(getpid());
    std::filesystem::create_directories(xattrDir);
    std::string source = xattrDir + "/index.htm";
    auto content = pattern(1300);
    SimBoard::writeFile(source, content);
    // The value "0x2" (3 bytes) is what the later mattrib check expects to see as the H attribute
    // on the board's copy.
    ASSERT_EQ(setxattr(source.c_str(), "user.DOSATTRIB", "0x2", 3, 0), 0) << strerror(errno);
    LoaderRecorder rec;
    ASSERT_EQ(fileDownload(source, "/web/index.htm"), 0) << rec.dump();
    // Unlike the image export, the file export begins with the port initialization texts.
    std::vector<std::string> expected{"Initialize COM23 at 115200 ...",
                                      "Communication port is initialized.",
                                      "Waiting for board to initialize...",
                                      "Hard Drive Set Type OK",
                                      "Downloading '" + source + "'...",
                                      "File Info sent to the board.",
                                      "Sent 512/1300 bytes",
                                      "Sent 1024/1300 bytes",
                                      "Sent 1300/1300 bytes"};
    EXPECT_EQ(rec.texts(), expected) << rec.dump();
    // 512 * 100 / 1300 = 39.4 and 1024 * 100 / 1300 = 78.8, both truncated. The last block reports
    // 99, not 100.
    EXPECT_EQ(rec.progress(), (std::vector<int>{39, 78, 99}));
    EXPECT_EQ(rec.initialCount(), 1);

    std::string empty = sim.dir() + "/empty.txt";
    SimBoard::writeFile(empty, {});
    LoaderRecorder rec2;
    EXPECT_EQ(fileDownload(empty, "/empty.txt"), 0) << rec2.dump();
    // An empty source produces no "Sent" texts, so the file info step is the last one reported.
    EXPECT_EQ(rec2.texts().back(), "File Info sent to the board.");

    std::string tmp = sim.dir() + "/back.htm";
    // mcopy -n reads the board's file out of the image without asking before it overwrites tmp.
    run("mcopy -n -i " + disk + " ::/web/index.htm " + tmp);
    EXPECT_EQ(SimBoard::readFile(tmp), content);
    EXPECT_NE(run("mattrib -i " + disk + " ::/web/index.htm").find("H"), std::string::npos);
    // The mdir listing must show the empty file with size 0 in the root folder.
    EXPECT_NE(run("mdir -i " + disk + " ::/").find("empty    txt         0"), std::string::npos)
        << run("mdir -i " + disk + " ::/");
    std::string fsck = run("fsck.fat -n " + disk);
    // fsck.fat -n only checks. Searching for "rror" catches both "Error" and "error".
    EXPECT_EQ(fsck.find("rror"), std::string::npos) << fsck;
    std::filesystem::remove_all(xattrDir);
}

TEST(DiskFile, FailuresAndStop)
{
    SimBoard probe(kCom);
    std::string disk = formattedDisk(probe.dir());
    std::string source = probe.dir() + "/page.htm";
    // The disk and the 1100-byte source are shared by every row and by the checks after the loop.
    SimBoard::writeFile(source, pattern(1100));
    struct Row {
        const char* fault;
        std::vector<std::string> tail;
        int result;
    } rows[] = {
        {"status:fileinfo:8",
         {"Cannot create file on hard disk. (ec = 8)", "Error downloading file info, ec=4008"},
         4008},
        {"silent:filedata",
         {"Read command failed. Cannot send file data to the board, ec =1023",
          "Warning!, reply from the board is not complete, ec=1023"},
         1023},
        {"checkbyte:filedata", {"Checksum of response is wrong, ec =0", "Error downloading file data, ec=2177"}, 2143},
        {"cmdid:fileinfo", {"Command ID in response is wrong, ec =0", "Error downloading file info, ec=2143"}, 2143},
    };
    for (const auto& r : rows) {
        // Each row adds its fault to a new simulator on the same disk image.
        SimBoard sim(kCom, {"--disk", disk, "--fault", r.fault});
        ASSERT_TRUE(sim.running());
        LoaderRecorder rec;
        EXPECT_EQ(fileDownload(source, "/page.htm"), r.result) << r.fault << "\n" << rec.dump();
        auto texts = rec.texts();
        ASSERT_GE(texts.size(), r.tail.size());
        EXPECT_EQ(std::vector<std::string>(texts.end() - static_cast<long>(r.tail.size()), texts.end()), r.tail)
            << r.fault << "\n"
            << rec.dump();
    }

    SimBoard sim(kCom, {"--disk", disk});
    ASSERT_TRUE(sim.running());
    LoaderRecorder missing;
    // A source that does not exist, a directory, a FIFO and a link to /dev/zero are all expected
    // to end with 2143 and "Cannot open source file".
    EXPECT_EQ(fileDownload(probe.dir() + "/nothing.htm", "/nothing.htm"), 2143);
    EXPECT_EQ(missing.texts().back(), "Cannot open source file: " + probe.dir() + "/nothing.htm");

    LoaderRecorder folder;
    EXPECT_EQ(fileDownload(probe.dir(), "/folder.htm"), 2143);
    EXPECT_EQ(folder.texts().back(), "Cannot open source file: " + probe.dir()) << folder.dump();

    // A pipe would block the open for ever, a device never ends.
    const std::string pipe = probe.dir() + "/pipe.htm";
    const std::string zero = probe.dir() + "/zero.htm";
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    ASSERT_EQ(symlink("/dev/zero", zero.c_str()), 0);
    for (const std::string& special : {pipe, zero}) {
        LoaderRecorder refused;
        EXPECT_EQ(fileDownload(special, "/special.htm"), 2143) << special;
        EXPECT_EQ(refused.texts().back(), "Cannot open source file: " + special) << refused.dump();
    }

    LoaderRecorder stop;
    // The stop fires on the first "Sent 512/" report, so the 1024-byte report for the 1100-byte
    // file must not follow.
    stop.stopAtText("Sent 512/");
    EXPECT_EQ(fileDownload(source, "/page.htm"), 0);
    EXPECT_EQ(stop.texts().back(), "Download is canceled by the user request.");
    EXPECT_FALSE(stop.hasText("Sent 1024/1100 bytes"));
}

TEST(DiskFile, ABoardFileOutlivesAStopBeforeItAndAVanishedSource)
{
    SimBoard probe(kCom);
    std::string disk = formattedDisk(probe.dir());
    SimBoard sim(kCom, {"--disk", disk});
    ASSERT_TRUE(sim.running());
    // The old read-back file is deleted first, so a failed mcopy cannot leave an earlier copy
    // behind to be compared.
    auto boardCopy = [&] {
        std::string back = probe.dir() + "/back.htm";
        std::remove(back.c_str());
        run("mcopy -n -i " + disk + " ::/page.htm " + back);
        return SimBoard::readFile(back);
    };
    std::string good = probe.dir() + "/good.htm";
    auto content = pattern(700);
    SimBoard::writeFile(good, content);
    LoaderRecorder first;
    ASSERT_EQ(fileDownload(good, "/page.htm"), 0) << first.dump();
    ASSERT_EQ(boardCopy(), content);

    // STOP pressed while the export announces the file: nothing of it has
    // reached the board, so the board's copy must not be emptied.
    std::string newer = probe.dir() + "/newer.htm";
    SimBoard::writeFile(newer, pattern(1500));
    LoaderRecorder stop;
    // The prefix matches the "Downloading '" text, which comes before "File Info sent to the
    // board." in the file export's sequence.
    stop.stopAtText("Downloading '");
    EXPECT_EQ(fileDownload(newer, "/page.htm"), 0) << stop.dump();
    EXPECT_EQ(stop.texts().back(), "Download is canceled by the user request.") << stop.dump();
    EXPECT_FALSE(stop.hasText("File Info sent to the board.")) << stop.dump();
    EXPECT_EQ(boardCopy(), content);

    // A source deleted since it was listed.
    std::string gone = probe.dir() + "/deleted.htm";
    LoaderRecorder missing;
    EXPECT_EQ(fileDownload(gone, "/page.htm"), 2143) << missing.dump();
    EXPECT_EQ(missing.texts().back(), "Cannot open source file: " + gone) << missing.dump();
    // The failed open must leave the 700-byte copy from the first download on the board.
    EXPECT_EQ(boardCopy(), content);
}

TEST(DiskVolume, VerifyAnswersByFormat)
{
    {
        SimBoard sim(kCom); // a new disk is unformatted
        ASSERT_TRUE(sim.running());
        LoaderRecorder rec;
        EXPECT_EQ(verifyVolume(), 2145);
        EXPECT_EQ(rec.texts(), (std::vector<std::string>{
                                   "Hard Drive Set Type OK",
                                   "Cannot initialize hard drive. Possible hard drive is not formatted. (ec = 7)"}));
        // The verify export sends no initial notification, unlike the download exports.
        EXPECT_EQ(rec.initialCount(), 0);
    }
    SimBoard probe(kCom);
    std::string disk = formattedDisk(probe.dir());
    SimBoard sim(kCom, {"--disk", disk});
    ASSERT_TRUE(sim.running());
    LoaderRecorder rec;
    EXPECT_EQ(verifyVolume(), 0);
    EXPECT_EQ(rec.texts(), std::vector<std::string>{"Hard Drive Set Type OK"});

    // The fault makes the board silent on verify, which gives 1023 and a read failure as the last
    // text.
    SimBoard silent(kCom, {"--disk", disk, "--fault", "silent:verify"});
    LoaderRecorder rec2;
    EXPECT_EQ(verifyVolume(), 1023);
    EXPECT_EQ(rec2.texts().back(), "Read command failed. Cannot read response from the board, ec =1023");
}
