#include "Deadline.h"
#include "comms/CComms.h"

#include <ctime>

void SleepMsec(int milliseconds)
{
    // Sleep towards a deadline, so a signal neither cuts nor stretches the pause.
    razo::comms::Deadline deadline(milliseconds);
    for (int left = deadline.remainingMs(); left > 0; left = deadline.remainingMs()) {
        timespec pause{left / 1000, static_cast<long>(left % 1000) * 1000000L};
        nanosleep(&pause, nullptr);
    }
}
