#include "PortNames.h"

#include <cstdlib>
#include <dirent.h>
#include <fstream>
#include <sys/stat.h>

namespace razo::comms {
namespace {

// Each family owns a fixed block of COM numbers, so a port's number depends
// only on its kernel name and never moves when another adapter is plugged in.
struct Family {
    const char* prefix;
    int firstCom;
    int count;
};

constexpr Family kFamilies[] = {
    {"ttyS", 1, 32},    // on-board UARTs: ttyS0 = COM1, as on a PC
    {"ttyUSB", 33, 32}, // USB serial converters (FTDI, CP210x, PL2303, CH34x)
    {"ttyACM", 65, 32}, // USB CDC-ACM devices
    {"ttyAMA", 97, 16}, // ARM PrimeCell UARTs
    {"ttyXRUSB", 113, 16},
};

bool parseIndex(const std::string& digits, int& index)
{
    if (digits.empty() || digits.size() > 3)
        return false;
    index = 0;
    for (char c : digits) {
        if (c < '0' || c > '9')
            return false;
        index = index * 10 + (c - '0');
    }
    return true;
}

std::string readLine(const std::string& path)
{
    std::ifstream in(path);
    std::string line;
    std::getline(in, line);
    return line;
}

// A tty under /sys/class/tty is a real serial port when it has a device; the
// legacy 8250 driver also registers ttyS entries without hardware, which
// report UART type 0 ("unknown").
bool isRealPort(const std::string& entry, const std::string& name)
{
    struct stat st {};
    if (stat((entry + "/device").c_str(), &st) != 0)
        return false;
    if (name.rfind("ttyS", 0) == 0) {
        std::string type = readLine(entry + "/type");
        return !type.empty() && type != "0";
    }
    return true;
}

void addEnvironmentPorts(std::map<int, std::string>& ports)
{
    for (int n = 1; n <= kMaxComNumber; ++n) {
        std::string var = "RAZOZIRAZ_COM" + std::to_string(n);
        const char* value = std::getenv(var.c_str());
        if (value && *value)
            ports[n] = value;
    }
}

} // namespace

int comNumberForTty(const std::string& ttyName)
{
    // Longest prefix first so "ttyS" does not swallow other names.
    const Family* best = nullptr;
    for (const auto& family : kFamilies) {
        std::string prefix = family.prefix;
        if (ttyName.rfind(prefix, 0) == 0 && (!best || prefix.size() > std::string(best->prefix).size()))
            best = &family;
    }
    if (!best)
        return 0;
    int index = 0;
    if (!parseIndex(ttyName.substr(std::string(best->prefix).size()), index) || index >= best->count)
        return 0;
    return best->firstCom + index;
}

std::map<int, std::string> comPorts(const std::string& sysClassTty)
{
    std::map<int, std::string> ports;
    if (DIR* dir = opendir(sysClassTty.c_str())) {
        while (dirent* e = readdir(dir)) {
            std::string name = e->d_name;
            int com = comNumberForTty(name);
            if (com > 0 && isRealPort(sysClassTty + "/" + name, name))
                ports[com] = "/dev/" + name;
        }
        closedir(dir);
    }
    addEnvironmentPorts(ports);
    return ports;
}

} // namespace razo::comms
