/*
 * The constructor makes a temporary folder, starts tarvisim with its trace written there and its
 * flash and disk images kept there unless the caller gives its own, and publishes the simulator's
 * device through the RAZOZIRAZ_COM<n> environment variable. The destructor undoes this in the
 * reverse order: it unsets the variable, stops the simulator and then removes the folder. bounded
 * runs a call on its own thread under a deadline.
 */
#include "SimBoard.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <gtest/gtest.h>
#include <thread>

namespace fs = std::filesystem;

SimBoard::SimBoard(int comNumber, std::vector<std::string> extraArgs)
{
    char pattern[] = "/tmp/razo-varnik-XXXXXX";
    m_dir = mkdtemp(pattern);
    std::vector<std::string> args{"--board", "arm", "--trace"};
    // A "--flash" or "--disk" anywhere in extraArgs turns off the folder's own image, and the
    // value after it names the caller's file.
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

    m_sim = std::make_unique<razo::test::SimProcess>(args, m_dir + "/trace.txt");
    if (!m_sim->started()) {
        ADD_FAILURE() << "tarvisim did not report its device";
        // On this path m_device and m_var stay empty, so running() is false and the destructor
        // unsets nothing.
        return;
    }
    m_device = m_sim->device();
    m_var = "RAZOZIRAZ_COM" + std::to_string(comNumber);
    setenv(m_var.c_str(), m_device.c_str(), 1);
}

SimBoard::~SimBoard()
{
    if (!m_var.empty())
        unsetenv(m_var.c_str());
    // The simulator is stopped before the folder goes, because its trace and images are kept in
    // that folder.
    m_sim.reset();
    std::error_code ec;
    fs::remove_all(m_dir, ec);
}

std::vector<unsigned char> SimBoard::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    // A file that cannot be opened gives an empty vector.
    return std::vector<unsigned char>(std::istreambuf_iterator<char>(in), {});
}

void SimBoard::writeFile(const std::string& path, const std::vector<unsigned char>& bytes)
{
    std::ofstream(path, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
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
    // While the export hangs, the worker cannot be joined, so the process ends here instead of
    // waiting on it.
    if (result.wait_for(std::chrono::seconds(seconds)) != std::future_status::ready) {
        std::fprintf(stderr, "loader export did not return within %d s\n", seconds);
        std::abort();
    }
    worker.join();
    // The result is taken only after the join, so the worker thread has finished with fn and arg.
    return result.get();
}
