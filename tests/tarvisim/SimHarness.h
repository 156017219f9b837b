#pragma once

#include "SimProcess.h"

#include <chrono>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

using namespace std::chrono_literals;

// The simulator launcher shared with the loader tests and benchmarks.
using razo::test::SimProcess;
using razo::test::tarvisimPath;

// The PC end: the pty slave in raw 8N1 at a given rate.
class PtyClient {
public:
    explicit PtyClient(const std::string &device, int baud = 115200);
    ~PtyClient();
    PtyClient(const PtyClient &) = delete;
    PtyClient &operator=(const PtyClient &) = delete;

    bool isOpen() const { return m_fd >= 0; }
    void close();
    void send(const std::vector<uint8_t> &bytes);
    void send(const std::string &text);
    // Exactly count bytes, or fewer when the timeout runs out first.
    std::vector<uint8_t> read(std::size_t count, std::chrono::milliseconds timeout = 2000ms);
    // Everything up to and including terminator (or what came before the timeout).
    std::string readUntil(const std::string &terminator, std::chrono::milliseconds timeout = 2000ms);
    // Whatever arrives until the line has been quiet for quiet.
    std::vector<uint8_t> readQuiet(std::chrono::milliseconds quiet = 150ms);

private:
    int m_fd = -1;
};

// Runs a program to completion with a watchdog; returns its exit code
// (-1 on timeout or failure to start) and collects stdout+stderr.
int runProgram(const std::vector<std::string> &argv, std::string *output = nullptr, std::chrono::seconds timeout = 60s);

std::vector<uint8_t> readFile(const std::string &path);
void writeFile(const std::string &path, const std::vector<uint8_t> &bytes);
std::vector<uint8_t> randomBytes(std::size_t count, unsigned seed);

// A fresh scratch folder for one test, removed at destruction.
class ScratchDir {
public:
    ScratchDir();
    ~ScratchDir();
    std::string file(const std::string &name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};
