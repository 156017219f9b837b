// Times the 8051 loader against tarvisim's TESSEL2 board with wire-speed
// pacing:
//  - TESSEL_HDD_Download of a 512 KB disk image at 115200 baud, divided by its
//    floor: the wire time of every byte both ways (10 bits a byte, counted by
//    the simulator) plus the pauses the disk protocol prescribes;
//  - TESSEL_Download of a 32 KB program, then the same program again: the
//    second run reads every block back and writes none, so it should be cheaper.
//
//   tessel_bench [--skip-disk] [--skip-program] [--work DIR]
#include "BenchSimulator.h"
#include "tessel/tessel.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

constexpr int diskBaud = 115200;
constexpr double secondsPerByte = 10.0 / diskBaud;
constexpr std::size_t diskImageSize = 0x80000;
constexpr std::size_t programSize = 0x8000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) { return std::chrono::duration<double>(Clock::now() - start).count(); }

LoaderSettings settings()
{
    LoaderSettings s{};
    s.comm = comm_settings{0, 19200, 8, 0, 0, 0, 0};
    return s;
}

void benchDisk(BenchSimulator &sim, const std::string &image)
{
    LoaderSettings s = settings();
    auto start = Clock::now();
    int rc = TESSEL_HDD_Download(&s, image.c_str(), nullptr);
    double elapsed = secondsSince(start);
    std::size_t bytes = sim.sessionBytes();
    if (rc != 0)
        std::printf("TESSEL_HDD_Download failed: %d\n", rc);
    // 100 ms after opening; two handshakes of three exchanges (10 + 10 + 100
    // ms each) and 100 ms after each; 10 ms between each Write frame and its
    // payload and 5 ms after its reply; the closing RTS pulse, 2 x 100 ms.
    const std::size_t blocks = (diskImageSize + 511) / 512;
    const double pauses = 0.1 + 2 * (3 * 0.120 + 0.1) + blocks * 0.015 + 0.2;
    const double floor = bytes * secondsPerByte + pauses;
    std::printf("%-34s %8.2f s   floor %8.2f s (wire %6.2f s for %zu bytes + pauses %6.2f s)   ratio %.3f\n",
                "TESSEL_HDD_Download 512 KB", elapsed, floor, bytes * secondsPerByte, bytes, pauses, elapsed / floor);
}

void benchProgram(BenchSimulator &sim, const std::string &hex)
{
    LoaderSettings s = settings();
    auto start = Clock::now();
    int first = TESSEL_Download(&s, hex.c_str(), nullptr);
    double firstTime = secondsSince(start);
    start = Clock::now();
    int again = TESSEL_Download(&s, hex.c_str(), nullptr);
    double againTime = secondsSince(start);
    sim.drain();
    if (first != 0 || again != 0)
        std::printf("TESSEL_Download failed: %d, %d\n", first, again);
    std::printf("%-34s %8.2f s\n", "TESSEL_Download 32 KB, first", firstTime);
    std::printf("%-34s %8.2f s   %.3f of the first\n", "TESSEL_Download 32 KB, unchanged", againTime,
                againTime / firstTime);
}

} // namespace

int main(int argc, char **argv)
{
    bool disk = true, program = true;
    std::string work;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--skip-disk")
            disk = false;
        else if (arg == "--skip-program")
            program = false;
        else if (arg == "--work" && i + 1 < argc)
            work = argv[++i];
        else {
            std::fprintf(stderr, "usage: tessel_bench [--skip-disk] [--skip-program] [--work DIR]\n");
            return 2;
        }
    }
    if (work.empty()) {
        char pattern[] = "/tmp/tessel-bench-XXXXXX";
        work = mkdtemp(pattern);
    }
    const std::string image = work + "/disk-512k.img", bin = work + "/program.bin", hex = work + "/program.hex";
    writeFile(image, randomBytes(diskImageSize, 2));
    writeFile(bin, randomBytes(programSize, 3));
    const std::string srec = "srec_cat " + bin + " -binary -o " + hex + " -intel -obs=16";
    if (std::system(srec.c_str()) != 0)
        return 1;

    BenchSimulator sim({"--board", "tessel2:rate=115200", "--flash", work + "/code.bin", "--disk", work + "/disk.img"});
    if (sim.device().empty()) {
        std::fprintf(stderr, "tarvisim did not start\n");
        return 1;
    }
    setenv("RAZOZIRAZ_COM1", sim.device().c_str(), 1);
    std::printf("tarvisim TESSEL2 board on %s, paced; work folder %s\n", sim.device().c_str(), work.c_str());
    if (disk)
        benchDisk(sim, image);
    if (program)
        benchProgram(sim, hex);
    return 0;
}
