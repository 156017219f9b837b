#pragma once

#include <chrono>
#include <cstdint>
#include <span>
#include <string_view>

class FaultPlan;

using SimClock = std::chrono::steady_clock;

// What a board model sees of the serial line: bytes out, the line's current
// rate, the time and the faults the user asked for.
class Link {
public:
    virtual ~Link() = default;

    // Queues bytes for the PC. With pacing they leave at wire speed.
    virtual void send(std::span<const uint8_t> bytes) = 0;
    void send(std::string_view text);
    void send(uint8_t byte);

    // Rate the PC side set on the line (termios of the pty), 0 if unknown.
    virtual int baud() const = 0;
    virtual SimClock::time_point now() const = 0;
    virtual FaultPlan &faults() = 0;
    // Prints a trace line on stderr when --trace is on.
    virtual void trace(std::string_view line) = 0;
};
