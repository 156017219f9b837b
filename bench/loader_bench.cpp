// Times VARNIK_Download (512 KB HEX) and VARNIK_HDD_Download (1 MB image)
// against tarvisim with wire-speed pacing at 115200 baud, and divides each
// time by its floor: the wire time of every byte both ways (10 bits a byte,
// counted by the simulator) plus the pauses the protocol prescribes. Then
// runs lpc21isp on the same simulator for comparison.
//
//   loader_bench [--skip-isp] [--skip-disk] [--skip-lpc21isp] [--work DIR]
#include "BenchSimulator.h"
#include "varnik/varnik.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int baud = 115200;
constexpr double secondsPerByte = 10.0 / baud;
// The library's smallest inter-packet delay, used before every ISP data line.
constexpr int interPacketDelayMs = 10;
// Each 4096-byte block goes out as 4104 uuencoded bytes in lines of 45.
constexpr int linesPerBlock = (4104 + 44) / 45;
// Write commands per block: four of 900 bytes and one of 504.
constexpr int writesPerBlock = 5;
// Length character, 60 characters, CR LF.
constexpr int fullLineBytes = 63;

using Clock = std::chrono::steady_clock;

int run(const std::vector<std::string> &argv, bool quiet)
{
    pid_t pid = fork();
    if (pid == 0) {
        if (quiet) {
            int null = open("/dev/null", O_WRONLY);
            dup2(null, STDOUT_FILENO);
            dup2(null, STDERR_FILENO);
        }
        std::vector<char *> args;
        for (const std::string &a : argv)
            args.push_back(const_cast<char *>(a.c_str()));
        args.push_back(nullptr);
        execvp(args[0], args.data());
        _exit(127);
    }
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// hiddenBytes: bytes written just before a prescribed pause. The port's
// write returns before they are on the wire, so their wire time runs during
// the pause; the tight floor leaves it out.
void report(const char *what, double seconds, std::size_t bytes, double pauses, std::size_t hiddenBytes)
{
    double floor = bytes * secondsPerByte + pauses;
    double tight = floor - hiddenBytes * secondsPerByte;
    std::printf("%s\n  measured %8.2f s\n"
                "  floor    %8.2f s  (wire %.2f s for %zu bytes + pauses %.2f s)  ratio %.3f\n"
                "  tight    %8.2f s  (floor less %.2f s of wire under the pauses)  ratio %.3f\n",
                what, seconds, floor, bytes * secondsPerByte, bytes, pauses, seconds / floor, tight,
                hiddenBytes * secondsPerByte, seconds / tight);
}

double seconds(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

LoaderSettings settings()
{
    LoaderSettings s{};
    s.comm = comm_settings{0, baud, 8, 0, 0, 0, 0};
    s.driveType = 4;
    s.interPacketDelay = interPacketDelayMs;
    return s;
}

void benchIsp(BenchSimulator &sim, const std::string &hex, std::size_t dataSize)
{
    LoaderSettings s = settings();
    auto start = Clock::now();
    int rc = VARNIK_Download(&s, hex.c_str(), nullptr);
    double elapsed = seconds(start);
    std::size_t bytes = sim.sessionBytes();
    if (rc != 0)
        std::printf("VARNIK_Download failed: %d\n", rc);
    // The download size is the data extent + 1; blocks of 4096 below it.
    std::size_t blocks = (dataSize + 1 + 4095) / 4096;
    double pauses = 1.0 + blocks * linesPerBlock * interPacketDelayMs / 1000.0;
    // Every data line but the last of each write command (five per block) is
    // followed by the next line's pause; all those are full 45-byte lines.
    std::size_t hidden = blocks * (linesPerBlock - writesPerBlock) * fullLineBytes;
    report("VARNIK_Download 512 KB", elapsed, bytes, pauses, hidden);
}

void benchDisk(BenchSimulator &sim, const std::string &image, std::size_t imageSize)
{
    LoaderSettings s = settings();
    auto start = Clock::now();
    int rc = VARNIK_HDD_Download(&s, image.c_str(), nullptr);
    double elapsed = seconds(start);
    std::size_t bytes = sim.sessionBytes();
    if (rc != 0)
        std::printf("VARNIK_HDD_Download failed: %d\n", rc);
    // 100 ms after opening, 2 x 100 ms in the handshake, 3 x 100 ms when
    // closing; each Write waits 5 ms before its payload and 5 ms after.
    std::size_t blocks = (imageSize + 511) / 512;
    double pauses = 0.1 + 0.2 + 0.3 + blocks * 0.010;
    // Each Write frame is followed by the 5 ms pause before its payload.
    report("VARNIK_HDD_Download 1 MB", elapsed, bytes, pauses, blocks * 9);
}

void benchLpc21isp(BenchSimulator &sim, const std::string &hex)
{
    auto start = Clock::now();
    int rc = run({"lpc21isp", "-hex", hex, sim.device(), std::to_string(baud), "14746"}, true);
    double elapsed = seconds(start);
    std::size_t bytes = sim.sessionBytes();
    std::printf(
        "lpc21isp 500 KB (echo on, no inter-line pause)\n  measured %8.2f s  (wire %.2f s for %zu bytes both ways)%s\n",
        elapsed, bytes * secondsPerByte, bytes, rc == 0 ? "" : "  lpc21isp FAILED");
}

} // namespace

int main(int argc, char **argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    bool isp = true, disk = true, lpc = true;
    std::string work;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--skip-isp")
            isp = false;
        else if (arg == "--skip-disk")
            disk = false;
        else if (arg == "--skip-lpc21isp")
            lpc = false;
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else {
            std::fprintf(stderr, "usage: loader_bench [--skip-isp] [--skip-disk] [--skip-lpc21isp] [--work DIR]\n");
            return 2;
        }
    }
    if (work.empty()) {
        char pattern[] = "/tmp/loader-bench-XXXXXX";
        work = mkdtemp(pattern);
    }
    // Almost 512 KB: the loader refuses data at 0x7FFFF itself. lpc21isp
    // knows the LPC2148's 500 KB only and gets the first 500 KB of it.
    const std::size_t hexData = 0x7FFF0, lpcData = 0x7D000;
    std::string bin = work + "/flash-data.bin", hex = work + "/flash-512k.hex";
    std::string lpcHex = work + "/flash-500k.hex", image = work + "/disk-1M.img";
    writeFile(bin, randomBytes(hexData, 1));
    if (run({"srec_cat", bin, "-binary", "-o", hex, "-intel"}, false) != 0 ||
        run({"srec_cat", bin, "-binary", "-crop", "0", std::to_string(lpcData), "-o", lpcHex, "-intel"}, false) != 0)
        return 1;
    const std::size_t imageSize = 1024 * 1024;
    writeFile(image, randomBytes(imageSize, 2));

    BenchSimulator sim({"--flash", work + "/flash.bin", "--disk", work + "/disk.img", "--disk-size", "1024"});
    if (sim.device().empty()) {
        std::fprintf(stderr, "tarvisim did not start\n");
        return 1;
    }
    setenv("RAZOZIRAZ_COM1", sim.device().c_str(), 1);
    std::printf("tarvisim on %s, paced at %d baud; work folder %s\n", sim.device().c_str(), baud, work.c_str());
    if (isp)
        benchIsp(sim, hex, hexData);
    if (disk)
        benchDisk(sim, image, imageSize);
    if (lpc)
        benchLpc21isp(sim, lpcHex);
    return 0;
}
