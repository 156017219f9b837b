#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>

// The master end of a pseudo-terminal. The PC side (a loader, lpc21isp, a
// test) opens the slave end as if it were a serial port.
class PtyPort {
public:
    PtyPort() = default;
    PtyPort(const PtyPort &) = delete;
    PtyPort &operator=(const PtyPort &) = delete;
    ~PtyPort();

    bool open(std::string &error);
    int fd() const { return m_fd; }
    const std::string &slavePath() const { return m_slavePath; }

    // Non-blocking; -1 with errno EAGAIN when nothing is there, EIO when the
    // slave side is closed.
    ssize_t read(uint8_t *buffer, std::size_t size);
    ssize_t write(const uint8_t *buffer, std::size_t size);
    // Drops what the slave has not read yet (a real board's output is lost
    // when the PC closes its port).
    void discardOutput();

    // Rate the slave side is set to. On Linux both ends of a pty share one
    // termios, so the master reads what the loader set.
    int lineRate() const;

private:
    int m_fd = -1;
    std::string m_slavePath;
};

// termios2 read of the output rate, in its own file because <asm/termbits.h>
// clashes with <termios.h>. Returns 0 on failure.
int readLineRate(int fd);
