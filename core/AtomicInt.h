#pragma once
// An int that one thread may change while others read it. The logging
// switch is changed on the user-interface thread (options dialog) and read
// by every worker thread that logs; a plain int there is a data race.
// Copies and assignments read and write the value as a whole, so a record
// holding one still copies like a plain struct.
#include <atomic>

namespace razo {

class AtomicInt {
public:
    AtomicInt(int value = 0) noexcept : m_value(value) {}
    AtomicInt(const AtomicInt& other) noexcept : m_value(int(other)) {}

    AtomicInt& operator=(const AtomicInt& other) noexcept { return *this = int(other); }
    AtomicInt& operator=(int value) noexcept
    {
        // Nothing else is published through the switch: relaxed order is enough.
        m_value.store(value, std::memory_order_relaxed);
        return *this;
    }

    operator int() const noexcept { return m_value.load(std::memory_order_relaxed); }

private:
    std::atomic<int> m_value;
};

} // namespace razo
