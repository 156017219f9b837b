// termios2 lives in <asm/termbits.h>, which clashes with glibc's <termios.h>,
// so speed handling sits in this file of its own. Standard rates keep their
// Bnnn code so that tcgetattr() on either side of the line still reads them.
#include "BaudRate.h"

#include <asm/termbits.h>
#include <cerrno>
#include <sys/ioctl.h>

namespace razo::comms {
namespace {

struct StandardRate {
    int baud;
    tcflag_t code;
};

constexpr StandardRate kStandardRates[] = {
    {50, B50},         {75, B75},         {110, B110},       {134, B134},       {150, B150},         {200, B200},
    {300, B300},       {600, B600},       {1200, B1200},     {1800, B1800},     {2400, B2400},       {4800, B4800},
    {9600, B9600},     {19200, B19200},   {38400, B38400},   {57600, B57600},   {115200, B115200},   {230400, B230400},
    {460800, B460800}, {500000, B500000}, {576000, B576000}, {921600, B921600}, {1000000, B1000000},
};

tcflag_t codeFor(int baud)
{
    for (const auto& rate : kStandardRates)
        if (rate.baud == baud)
            return rate.code;
    return BOTHER;
}

} // namespace

int setBaudRate(int fd, int baud)
{
    if (baud <= 0)
        return EINVAL;
    struct termios2 tio {};
    if (ioctl(fd, TCGETS2, &tio) != 0)
        return errno;
    tio.c_cflag &= ~CBAUD;
    tio.c_cflag &= ~(CBAUD << IBSHIFT);
    // Input speed code 0 means "same as output".
    tio.c_cflag |= codeFor(baud);
    tio.c_ispeed = static_cast<speed_t>(baud);
    tio.c_ospeed = static_cast<speed_t>(baud);
    if (ioctl(fd, TCSETS2, &tio) != 0)
        return errno;
    return 0;
}

} // namespace razo::comms
