/*
 * Starts a tarvisim process for each SimBoard, reads the pty device name from its first output
 * line, and publishes it in RAZOZIRAZ_COM<n> so the loader finds it as that COM number. Each board
 * takes the next index from a process-wide counter and gets its own flash and disk files under
 * per-process temp names. flash() and disk() read those files back whole, and the destructor stops
 * the simulator and deletes them.
 */
#include "SimBoard.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {
// The first board gets index 60, so its variable is RAZOZIRAZ_COM61.
std::atomic<int> g_nextPort{60}; // COM61 onwards: clear of ports a developer may have set
}

std::string tempPath(const std::string& tag)
{
    // Process id plus a running serial keep names distinct across parallel test programs and
    // repeated calls.
    static std::atomic<int> serial{0};
    return (std::filesystem::temp_directory_path()
            / ("tessel-test-" + std::to_string(getpid()) + "-" + std::to_string(serial++) + "-" + tag))
        .string();
}

std::vector<unsigned char> readWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

SimBoard::SimBoard(const std::string& board, const std::vector<std::string>& faults,
                   const std::vector<std::string>& extra)
    : m_portIndex(g_nextPort++), m_flashPath(tempPath("flash.bin")), m_diskPath(tempPath("disk.img"))
{
    // Each fault becomes its own --fault pair, and extra arguments go last.
    std::vector<std::string> args = {std::string(RAZO_BIN_DIR) + "/tarvisim", "--board", board,
                                     "--flash", m_flashPath, "--disk", m_diskPath};
    for (const std::string& fault : faults) {
        args.push_back("--fault");
        args.push_back(fault);
    }
    args.insert(args.end(), extra.begin(), extra.end());
    int out[2];
    // On pipe failure m_pid stays -1 and m_device stays empty, so started() is false and the
    // destructor kills nothing.
    if (pipe(out) != 0)
        return;
    m_pid = fork();
    // The child sends stdout into the pipe; _exit(127) after a failed execv skips the parent's
    // exit handlers. The closed pipe then leaves the device line empty.
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        close(out[1]);
        std::vector<char*> argv;
        for (std::string& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(out[1]);
    // The first line is the device; give the simulator 5 s to start.
    std::string line;
    pollfd fd{out[0], POLLIN, 0};
    char c;
    // Reads one byte at a time up to the newline, waiting up to 5 s for each byte.
    while (poll(&fd, 1, 5000) > 0 && read(out[0], &c, 1) == 1 && c != '\n')
        line.push_back(c);
    close(out[0]);
    m_device = line;
    // setenv overwrites any existing value for this COM number.
    if (!m_device.empty())
        setenv(("RAZOZIRAZ_COM" + std::to_string(m_portIndex + 1)).c_str(), m_device.c_str(), 1);
}

SimBoard::~SimBoard()
{
    // SIGTERM and then waitpid, so the simulator is gone before its files are removed.
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    std::filesystem::remove(m_flashPath);
    std::filesystem::remove(m_diskPath);
}

std::vector<unsigned char> SimBoard::flash() const
{
    return readWholeFile(m_flashPath);
}

std::vector<unsigned char> SimBoard::disk() const
{
    return readWholeFile(m_diskPath);
}
