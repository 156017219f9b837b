#pragma once

#include "Link.h"

#include <cstdint>
#include <optional>

// One simulated board. The event loop hands it every byte the PC sends, in
// order and (with pacing) at the time the byte would have finished arriving on
// a real wire; the model answers through the Link.
class BoardModel {
public:
    virtual ~BoardModel() = default;

    virtual void onByte(uint8_t byte, Link &link) = 0;
    // The PC changed the line rate.
    virtual void onBaudChange(int baud, Link &link)
    {
        (void)baud;
        (void)link;
    }
    // The PC closed the port. A pty has no DTR/RTS, but every loader drops
    // them on close, which resets a real board: models go back to their
    // power-on state here.
    virtual void onPortClosed(Link &link) { (void)link; }
    // Timed behaviour: tick() is called once nextDeadline() has passed.
    virtual std::optional<SimClock::time_point> nextDeadline() const { return std::nullopt; }
    virtual void tick(Link &link) { (void)link; }
    // Makes sure every image file holds the board's current state.
    virtual void flush() {}
};
