#pragma once
// A tarvisim process playing the ARM board, published as a COM port through
// RAZOZIRAZ_COM<n>. Stopped and reaped in the destructor.
#include "SimProcess.h"

#include <memory>
#include <string>
#include <vector>

class SimBoard {
public:
    // extraArgs: --fault ... etc. The flash and disk images live in a
    // temporary folder of their own unless given in extraArgs.
    explicit SimBoard(int comNumber, std::vector<std::string> extraArgs = {});
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    bool running() const { return !m_device.empty(); }
    // The simulator's process (tests kill it as a pulled adapter would go).
    pid_t pid() const { return m_sim ? m_sim->pid() : -1; }
    const std::string& device() const { return m_device; }
    std::string flashPath() const { return m_dir + "/flash.bin"; }
    std::string diskPath() const { return m_dir + "/disk.img"; }
    std::vector<unsigned char> flash() const;
    std::vector<unsigned char> disk() const;
    // The simulator's --trace output so far.
    std::string trace() const;

    // A scratch folder for the test's own files.
    const std::string& dir() const { return m_dir; }
    static std::vector<unsigned char> readFile(const std::string& path);
    static void writeFile(const std::string& path, const std::vector<unsigned char>& bytes);

private:
    std::unique_ptr<razo::test::SimProcess> m_sim;
    std::string m_device;
    std::string m_dir;
    std::string m_var;
};

// Runs fn on a thread and aborts the process if it has not ended within
// seconds: a loader export that hangs must not hang the suite.
int bounded(int seconds, int (*fn)(void*), void* arg);
template <typename F>
int bounded(int seconds, F f)
{
    return bounded(
        seconds, [](void* p) { return (*static_cast<F*>(p))(); }, &f);
}
