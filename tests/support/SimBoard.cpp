#include "SimBoard.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <future>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

SimBoard::SimBoard(int comNumber, std::vector<std::string> extraArgs)
{
    char pattern[] = "/tmp/razo-varnik-XXXXXX";
    m_dir = mkdtemp(pattern);
    std::vector<std::string> args {std::string(RAZO_BIN_DIR) + "/tarvisim", "--board", "arm", "--trace"};
    bool ownFlash = true, ownDisk = true;
    for (const auto& a : extraArgs) {
        ownFlash = ownFlash && a != "--flash";
        ownDisk = ownDisk && a != "--disk";
    }
    if (ownFlash)
        args.insert(args.end(), {"--flash", flashPath()});
    if (ownDisk)
        args.insert(args.end(), {"--disk", diskPath()});
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());

    int out[2];
    if (pipe(out) != 0)
        return;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, out[1], 1);
    posix_spawn_file_actions_addclose(&actions, out[0]);
    std::string tracePath = m_dir + "/trace.txt";
    posix_spawn_file_actions_addopen(&actions, 2, tracePath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    int rc = posix_spawn(&m_pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    close(out[1]);
    if (rc != 0) {
        ADD_FAILURE() << "cannot start " << argv[0] << ": " << strerror(rc);
        m_pid = -1;
        close(out[0]);
        return;
    }
    // The first line is the slave device; give the simulator 10 s to say it.
    std::string line;
    auto start = std::chrono::steady_clock::now();
    while (line.find('\n') == std::string::npos && std::chrono::steady_clock::now() - start < std::chrono::seconds(10)) {
        pollfd p {out[0], POLLIN, 0};
        if (poll(&p, 1, 100) > 0) {
            char c;
            if (read(out[0], &c, 1) != 1)
                break;
            line += c;
        }
    }
    close(out[0]);
    if (line.empty() || line.back() != '\n') {
        ADD_FAILURE() << "tarvisim did not report its device";
        return;
    }
    line.pop_back();
    m_device = line;
    m_var = "RAZOZIRAZ_COM" + std::to_string(comNumber);
    setenv(m_var.c_str(), m_device.c_str(), 1);
}

SimBoard::~SimBoard()
{
    if (!m_var.empty())
        unsetenv(m_var.c_str());
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        int status = 0;
        for (int i = 0; i < 300 && waitpid(m_pid, &status, WNOHANG) == 0; ++i)
            usleep(10000);
        if (waitpid(m_pid, &status, WNOHANG) == 0) {
            kill(m_pid, SIGKILL);
            waitpid(m_pid, &status, 0);
        }
    }
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::vector<unsigned char> SimBoard::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void SimBoard::writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

std::vector<unsigned char> SimBoard::flash() const { return readFile(flashPath()); }
std::vector<unsigned char> SimBoard::disk() const { return readFile(diskPath()); }

std::string SimBoard::trace() const
{
    auto bytes = readFile(m_dir + "/trace.txt");
    return std::string(bytes.begin(), bytes.end());
}

int bounded(int seconds, int (*fn)(void*), void* arg)
{
    std::packaged_task<int()> task([=] { return fn(arg); });
    auto result = task.get_future();
    std::thread worker(std::move(task));
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "loader export did not return within %d s\n", seconds);
        std::abort();
    }
    worker.join();
    return result.get();
}
