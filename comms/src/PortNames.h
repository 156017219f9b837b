#pragma once
// How COM numbers map to tty devices. A COM number n (1 = COM1) is taken
// from the environment variable RAZOZIRAZ_COM<n> when it is set, otherwise
// from the real serial ports under /sys/class/tty by the fixed rule of
// comNumberForTty(). See "Serial ports" in README.md.
#include <map>
#include <string>

namespace razo::comms {

constexpr int kMaxComNumber = 256;

// COM number of a kernel tty name ("ttyS0" -> 1, "ttyUSB0" -> 33, ...), 0 when
// the name belongs to no family that gets COM numbers.
int comNumberForTty(const std::string& ttyName);

// Every COM number present with its device path: the real ports found under
// sysClassTty, then the environment's RAZOZIRAZ_COM<n> entries on top.
std::map<int, std::string> comPorts(const std::string& sysClassTty = "/sys/class/tty");

} // namespace razo::comms
