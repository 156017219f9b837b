/*
 * Helpers for the loader benchmarks: seeded random payloads written to binary files, and a wrapper
 * that starts tarvisim with --pace --stats and reads its per-session statistics lines.
 */
#include "BenchSimulator.h"

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

std::vector<char> randomBytes(std::size_t size, unsigned seed)
{
    // The same seed always gives the same bytes. Each char keeps the low 8 bits of a 32-bit draw.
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
    std::vector<std::string> args{"--pace", "--stats"};
    args.insert(args.end(), boardArgs.begin(), boardArgs.end());
    m_sim = std::make_unique<razo::test::SimProcess>(args);
}

BenchSimulator::~BenchSimulator() = default;

const std::string &BenchSimulator::device() const { return m_sim->device(); }

std::size_t BenchSimulator::sessionBytes()
{
    // Waits up to 5 s for the statistics line. A line without both numbers is reported on stderr,
    // and the sum is returned all the same.
    std::string text = m_sim->readLine(std::chrono::milliseconds(5000));
    std::size_t received = 0, sent = 0;
    if (std::sscanf(text.c_str(), "session: received %zu bytes, sent %zu bytes", &received, &sent) != 2)
        std::fprintf(stderr, "no session statistics from tarvisim ('%s')\n", text.c_str());
    return received + sent;
}

void BenchSimulator::drain()
{
    // Keeps reading until no line arrives within 200 ms.
    while (!m_sim->readLine(std::chrono::milliseconds(200)).empty()) {
    }
}
