#pragma once

#include "SimHarness.h"

#include <cstdint>
#include <string>
#include <vector>

// The PC side of the board disk protocol, written out byte by byte.
namespace DiskFrames {

inline uint8_t check(const std::vector<uint8_t> &bytes)
{
    unsigned sum = 0;
    for (uint8_t b : bytes)
        sum += b;
    return uint8_t(-sum);
}

inline std::vector<uint8_t> frame(uint8_t id, uint8_t drive, uint32_t arg, std::size_t payloadLength)
{
    std::vector<uint8_t> f{id,
                           drive,
                           uint8_t(arg),
                           uint8_t(arg >> 8),
                           uint8_t(arg >> 16),
                           uint8_t(arg >> 24),
                           uint8_t(payloadLength),
                           uint8_t(payloadLength >> 8)};
    f.push_back(check(f));
    return f;
}

inline std::vector<uint8_t> withCheck(std::vector<uint8_t> payload)
{
    payload.push_back(check(payload));
    return payload;
}

inline std::vector<uint8_t> bytes(const std::string &text) { return {text.begin(), text.end()}; }

// Sends one command and returns the (up to) 3 reply bytes.
inline std::vector<uint8_t> command(PtyClient &port, uint8_t id, uint32_t arg = 0,
                                    const std::vector<uint8_t> &payload = {}, uint8_t drive = 4)
{
    port.send(frame(id, drive, arg, payload.size()));
    if (!payload.empty())
        port.send(withCheck(payload));
    return port.read(3, 3000ms);
}

inline std::vector<uint8_t> reply(uint8_t id, uint8_t status) { return {id, status, uint8_t(-(id + status))}; }

inline bool handshake(PtyClient &port)
{
    port.send(std::vector<uint8_t>{0xA5});
    return port.read(1) == std::vector<uint8_t>{0xA5};
}

// After a broken frame the loader ignores the line until it has been quiet
// for a while. Probes with the handshake byte, each probe waiting a little
// longer than that gap for its answer, until one is answered or the deadline
// passes.
inline bool handshakeAfterResync(PtyClient &port, std::chrono::milliseconds deadline = 3000ms)
{
    auto end = std::chrono::steady_clock::now() + deadline;
    while (std::chrono::steady_clock::now() < end) {
        port.send(std::vector<uint8_t>{0xA5});
        if (port.read(1, 40ms) == std::vector<uint8_t>{0xA5})
            return true;
    }
    return false;
}

constexpr uint8_t erase = 0x02, writeCmd = 0x03, fileInfo = 0x05, fileData = 0x06, verify = 0x07;

} // namespace DiskFrames
