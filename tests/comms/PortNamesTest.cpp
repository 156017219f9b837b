// The COM numbering rule, fed with a fake /sys/class/tty tree.
#include "PortNames.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace fs = std::filesystem;

// Each family maps onto its own COM range: ttyS0 to ttyS31 give COM1 to COM32, ttyUSB starts at
// 33, ttyACM at 65, ttyAMA at 97 and ttyXRUSB at 113. ttyS32, other families, and names with a
// missing or non-digit number give 0.
TEST(PortNames, FamilyNumbering)
{
    struct Row {
        const char* tty;
        int com;
    } rows[] = {
        {"ttyS0", 1},    {"ttyS31", 32},  {"ttyS32", 0},      {"ttyUSB0", 33}, {"ttyUSB3", 36},
        {"ttyACM0", 65}, {"ttyAMA1", 98}, {"ttyXRUSB0", 113}, {"tty1", 0},     {"ttyS", 0},
        {"ttySx", 0},    {"console", 0},  {"ttyUSB0a", 0},    {"ptmx", 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(razo::comms::comNumberForTty(r.tty), r.com) << r.tty;
}

TEST(PortNames, OnlyRealPortsAndEnvironmentOverride)
{
    // The folder name carries the PID, so test runs happening at the same moment do not share a
    // tree.
    fs::path root = fs::temp_directory_path() / ("razo-sysfs-" + std::to_string(getpid()));
    fs::remove_all(root);
    auto addTty = [&](const std::string& name, bool device, const char* type) {
        fs::create_directories(root / name);
        if (device)
            fs::create_directories(root / name / "device");
        if (type)
            std::ofstream(root / name / "type") << type << "\n";
    };
    // Only ttyS0 and ttyUSB2 count: ttyS1 reports type 0, ttyACM0 has no device entry and tty3
    // belongs to no family; ttyUSB2 becomes COM35.
    addTty("ttyS0", true, "4"); // a 16550A
    addTty("ttyS1", true, "0"); // legacy placeholder, no UART behind it
    addTty("ttyUSB2", true, nullptr);
    addTty("ttyACM0", false, nullptr); // no device: a virtual tty
    addTty("tty3", true, nullptr);

    unsetenv("RAZOZIRAZ_COM1");
    unsetenv("RAZOZIRAZ_COM5");
    auto ports = razo::comms::comPorts(root.string());
    std::map<int, std::string> expected{{1, "/dev/ttyS0"}, {35, "/dev/ttyUSB2"}};
    EXPECT_EQ(ports, expected);

    // A variable replaces the device sysfs gives for its number and can add a number sysfs does
    // not have.
    setenv("RAZOZIRAZ_COM1", "/dev/pts/9", 1);
    setenv("RAZOZIRAZ_COM5", "/dev/pts/4", 1);
    ports = razo::comms::comPorts(root.string());
    expected = {{1, "/dev/pts/9"}, {5, "/dev/pts/4"}, {35, "/dev/ttyUSB2"}};
    EXPECT_EQ(ports, expected);
    unsetenv("RAZOZIRAZ_COM1");
    unsetenv("RAZOZIRAZ_COM5");
    fs::remove_all(root);
}
