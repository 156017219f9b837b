#pragma once
// The one way tests and benchmarks start the board simulator: tarvisim with
// the given arguments, whose first output line names its pseudo-terminal.
// Stopped (SIGTERM, then SIGKILL) and reaped when destroyed. No test
// framework here, so benchmarks use it too.
#include <chrono>
#include <string>
#include <sys/types.h>
#include <vector>

namespace razo::test {

// The simulator in the program folder of this build.
std::string tarvisimPath();

// Starts argv[0] with standard output on outFd and standard error on errFd
// (-1: left as it is). Returns the child's pid, or -1.
pid_t spawnProgram(const std::vector<std::string>& argv, int outFd, int errFd);

// Waits up to timeout for pid to end; true with its status when it did.
bool waitForExit(pid_t pid, int& status, std::chrono::milliseconds timeout);

class SimProcess {
public:
    // stderrPath: where the simulator's standard error (its --trace output)
    // goes; empty leaves it with the caller. program: another simulator
    // executable (an installed one); empty is this build's.
    explicit SimProcess(const std::vector<std::string>& args, const std::string& stderrPath = {},
                        const std::string& program = {});
    ~SimProcess();
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    bool started() const { return !m_device.empty(); }
    pid_t pid() const { return m_pid; }
    const std::string& device() const { return m_device; }
    // Stops the simulator and returns its exit status (-1 if it had to be killed).
    int stop();
    // The next line the simulator prints after the device (e.g. with --stats);
    // empty when none came within the timeout.
    std::string readLine(std::chrono::milliseconds timeout = std::chrono::milliseconds(2000));

private:
    pid_t m_pid = -1;
    int m_out = -1;
    std::string m_device;
};

} // namespace razo::test
