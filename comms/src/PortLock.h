#pragma once
// Exclusive use of a serial device between programs, taken the way Linux
// serial tools take it: a UUCP lock file "LCK..<name>" in /run/lock that
// holds the owner's PID as ten ASCII digits and a newline, and an flock on
// the open device. The flock is what really keeps a second opener out
// (TIOCEXCL does not stop root, and not every tool writes lock files); the
// lock file tells tools that only look there, and names the holder.
#include <string>
#include <sys/types.h>

namespace razo::comms {

// "LCK..ttyUSB0" for /dev/ttyUSB0. A device in a sub-folder of /dev keeps
// the folder, so pseudo-terminals get names of their own: "LCK..pts_3".
std::string lockFileName(const std::string& devicePath);

class PortLock {
public:
    explicit PortLock(std::string lockFolder = "/run/lock");
    ~PortLock();
    PortLock(const PortLock&) = delete;
    PortLock& operator=(const PortLock&) = delete;

    // Takes the lock file of `device` (before the device is opened: opening
    // a serial port already changes its modem lines). A lock of a process
    // that is gone is taken over. 0 when taken, or when the folder cannot
    // hold our file (the flock alone guards then); EBUSY when a live
    // process holds it, see holder().
    int takeFile(const std::string& device);
    // flock on the open device. 0, or EBUSY when another open file holds it.
    int lockDevice(int fd);
    // Removes our lock file (the flock ends when the device is closed).
    void release();

    // The PID of the program that holds the port; 0 when unknown.
    pid_t holder() const { return m_holder; }

private:
    std::string m_folder;
    std::string m_path;
    bool m_ownFile = false;
    // The file names this process, maybe from another port object of ours.
    bool m_fileNamesUs = false;
    pid_t m_holder = 0;
};

} // namespace razo::comms
