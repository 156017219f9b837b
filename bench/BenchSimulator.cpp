#include "BenchSimulator.h"

#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <poll.h>
#include <random>
#include <sys/wait.h>
#include <unistd.h>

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

void writeFile(const std::string &path, const std::vector<char> &bytes)
{
    std::ofstream(path, std::ios::binary).write(bytes.data(), std::streamsize(bytes.size()));
}

BenchSimulator::BenchSimulator(const std::vector<std::string> &boardArgs)
{
    std::vector<std::string> argv{programFolder() + "/tarvisim", "--pace", "--stats"};
    argv.insert(argv.end(), boardArgs.begin(), boardArgs.end());
    int out[2];
    if (pipe(out) != 0)
        return;
    m_pid = fork();
    if (m_pid == 0) {
        dup2(out[1], STDOUT_FILENO);
        std::vector<char *> args;
        for (std::string &a : argv)
            args.push_back(a.data());
        args.push_back(nullptr);
        execv(args[0], args.data());
        _exit(127);
    }
    close(out[1]);
    m_out = out[0];
    m_device = line(5000);
}

BenchSimulator::~BenchSimulator()
{
    if (m_pid > 0) {
        kill(m_pid, SIGTERM);
        waitpid(m_pid, nullptr, 0);
    }
    if (m_out >= 0)
        close(m_out);
}

std::size_t BenchSimulator::sessionBytes()
{
    std::string text = line(5000);
    std::size_t received = 0, sent = 0;
    if (std::sscanf(text.c_str(), "session: received %zu bytes, sent %zu bytes", &received, &sent) != 2)
        std::fprintf(stderr, "no session statistics from tarvisim ('%s')\n", text.c_str());
    return received + sent;
}

void BenchSimulator::drain()
{
    while (!line(200).empty()) {
    }
}

std::string BenchSimulator::line(int timeoutMs)
{
    std::string text;
    pollfd fd{m_out, POLLIN, 0};
    char c;
    while (poll(&fd, 1, timeoutMs) > 0 && read(m_out, &c, 1) == 1 && c != '\n')
        text += c;
    return text;
}
