// Times the 8051 loader against tarvisim's TESSEL2 board with wire-speed
// pacing:
//  - TESSEL_HDD_Download of a 512 KB disk image at 115200 baud, divided by its
//    floor: the wire time of every byte both ways (10 bits a byte, counted by
//    the simulator) plus the pauses the disk protocol prescribes;
//  - TESSEL_Download of a 32 KB program, then the same program again: the
//    second run reads every block back and writes none, so it should be cheaper.
//
//   tessel_bench [--skip-disk] [--skip-program] [--work DIR]
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tessel/tessel.h"

namespace {

constexpr int diskBaud = 115200;
constexpr double secondsPerByte = 10.0 / diskBaud;
constexpr std::size_t diskImageSize = 0x80000;
constexpr std::size_t programSize = 0x8000;

using Clock = std::chrono::steady_clock;

std::string programFolder()
{
    return std::filesystem::canonical("/proc/self/exe").parent_path().string();
}

std::vector<char> randomBytes(std::size_t size, unsigned seed)
{
    std::mt19937 random(seed);
    std::vector<char> bytes(size);
    for (char &b : bytes)
        b = char(random());
    return bytes;
}

// tarvisim --pace --stats with the TESSEL2 board: first line the device, then
// one statistics line each time the loader closes the port.
class Simulator
{
public:
    explicit Simulator(const std::string &work)
    {
        int out[2];
        if (pipe(out) != 0)
            return;
        m_pid = fork();
        if (m_pid == 0) {
            dup2(out[1], STDOUT_FILENO);
            std::string flash = work + "/code.bin", disk = work + "/disk.img";
            std::string sim = programFolder() + "/tarvisim";
            execl(sim.c_str(), sim.c_str(), "--board", "tessel2:rate=115200", "--pace", "--stats", "--flash",
                  flash.c_str(), "--disk", disk.c_str(), static_cast<char *>(nullptr));
            _exit(127);
        }
        close(out[1]);
        m_out = out[0];
        m_device = line(5000);
    }
    ~Simulator()
    {
        if (m_pid > 0) {
            kill(m_pid, SIGTERM);
            waitpid(m_pid, nullptr, 0);
        }
    }
    const std::string &device() const { return m_device; }

    // Bytes both ways in the session that just ended.
    std::size_t sessionBytes()
    {
        std::string text = line(5000);
        std::size_t received = 0, sent = 0;
        if (std::sscanf(text.c_str(), "session: received %zu bytes, sent %zu bytes", &received, &sent) != 2)
            std::fprintf(stderr, "no session statistics from tarvisim ('%s')\n", text.c_str());
        return received + sent;
    }

    // Drops the statistics of sessions that the detection opened and closed.
    void drain()
    {
        while (!line(200).empty()) {
        }
    }

private:
    std::string line(int timeoutMs)
    {
        std::string text;
        pollfd fd{m_out, POLLIN, 0};
        char c;
        while (poll(&fd, 1, timeoutMs) > 0 && read(m_out, &c, 1) == 1 && c != '\n')
            text += c;
        return text;
    }

    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_device;
};

double secondsSince(Clock::time_point start)
{
    return std::chrono::duration<double>(Clock::now() - start).count();
}

LoaderSettings settings()
{
    LoaderSettings s{};
    s.comm = comm_settings{0, 19200, 8, 0, 0, 0, 0};
    return s;
}

void benchDisk(Simulator &sim, const std::string &image)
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
                "TESSEL_HDD_Download 512 KB", elapsed, floor, bytes * secondsPerByte, bytes, pauses,
                elapsed / floor);
}

void benchProgram(Simulator &sim, const std::string &hex)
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
    std::vector<char> bytes = randomBytes(diskImageSize, 2);
    std::ofstream(image, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    bytes = randomBytes(programSize, 3);
    std::ofstream(bin, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
    const std::string srec = "srec_cat " + bin + " -binary -o " + hex + " -intel -obs=16";
    if (std::system(srec.c_str()) != 0)
        return 1;

    Simulator sim(work);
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
