#pragma once
// What both loader benchmarks share: tarvisim started with --pace --stats,
// whose first output line is the device and which then prints one statistics
// line each time the loader closes the port.
#include "SimProcess.h"

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

std::vector<char> randomBytes(std::size_t size, unsigned seed);
void writeFile(const std::string &path, const std::vector<char> &bytes);

class BenchSimulator {
public:
    // boardArgs: the board and image options after --pace --stats.
    explicit BenchSimulator(const std::vector<std::string> &boardArgs);
    ~BenchSimulator();
    BenchSimulator(const BenchSimulator &) = delete;
    BenchSimulator &operator=(const BenchSimulator &) = delete;

    const std::string &device() const;

    // Bytes both ways in the session that just ended.
    std::size_t sessionBytes();

    // Drops the statistics of sessions nobody measures (board detection).
    void drain();

private:
    std::unique_ptr<razo::test::SimProcess> m_sim;
};
