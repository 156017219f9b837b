#pragma once
// The one place where timeouts become deadlines: every blocking call in
// comms asks a Deadline how long it may still wait.
#include <chrono>

namespace razo::comms {

class Deadline {
public:
    explicit Deadline(int milliseconds)
        : m_end(std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds < 0 ? 0 : milliseconds))
    {
    }

    // Milliseconds left, rounded up so a poll() never returns early; 0 once expired.
    int remainingMs() const
    {
        auto left = m_end - std::chrono::steady_clock::now();
        if (left <= std::chrono::steady_clock::duration::zero())
            return 0;
        auto us = std::chrono::duration_cast<std::chrono::microseconds>(left).count();
        return static_cast<int>((us + 999) / 1000);
    }

    bool expired() const { return remainingMs() == 0; }

private:
    std::chrono::steady_clock::time_point m_end;
};

} // namespace razo::comms
