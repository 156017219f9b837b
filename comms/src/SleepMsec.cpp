#include "comms/CComms.h"

#include <cerrno>
#include <ctime>

void SleepMsec(int milliseconds)
{
    if (milliseconds <= 0)
        return;
    // Absolute wake-up time, so a signal does not stretch or cut the pause.
    timespec until {};
    clock_gettime(CLOCK_MONOTONIC, &until);
    until.tv_sec += milliseconds / 1000;
    until.tv_nsec += static_cast<long>(milliseconds % 1000) * 1000000L;
    if (until.tv_nsec >= 1000000000L) {
        until.tv_sec += 1;
        until.tv_nsec -= 1000000000L;
    }
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr) == EINTR) {
    }
}
