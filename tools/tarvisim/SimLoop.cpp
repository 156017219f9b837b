#include "SimLoop.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <poll.h>
#include <signal.h>
#include <string>
#include <vector>

namespace {

// While the slave end is closed the master reports POLLHUP at once, so the
// loop looks for a new open at this interval instead of spinning.
constexpr auto closedRecheck = std::chrono::milliseconds(2);
// Keeps the loop responsive to signals and rate changes when idle.
constexpr auto idleWake = std::chrono::milliseconds(200);

timespec toTimespec(SimClock::duration d)
{
    if (d < SimClock::duration::zero())
        d = SimClock::duration::zero();
    auto ns = std::chrono::duration_cast<std::chrono::nanoseconds>(d).count();
    return timespec{time_t(ns / 1000000000), long(ns % 1000000000)};
}

} // namespace

SimLoop::SimLoop(PtyPort &port, BoardModel &model, FaultPlan &faults, bool pace, bool trace)
    : m_port(port), m_model(model), m_faults(faults), m_pace(pace), m_trace(trace)
{
    m_now = m_rxFree = m_txFree = SimClock::now();
    m_baud = m_port.lineRate();
}

void SimLoop::run(const volatile std::sig_atomic_t &stop)
{
    while (!stop) {
        if (!pollOnce(nextWake()))
            break;
        deliverDue();
        if (auto deadline = m_model.nextDeadline(); deadline && *deadline <= SimClock::now()) {
            m_now = std::max(m_now, *deadline);
            m_model.tick(*this);
        }
        writeDue();
    }
    m_model.flush();
}

bool SimLoop::pollOnce(const SimClock::time_point &wake)
{
    sigset_t open;
    sigemptyset(&open);
    // A closed slave makes the master report POLLHUP whatever is asked, so
    // then the loop only sleeps.
    pollfd fd{m_slaveOpen ? m_port.fd() : -1, short(POLLIN | (m_txBlocked ? POLLOUT : 0)), 0};
    auto until = m_slaveOpen ? wake : std::min(wake, SimClock::now() + closedRecheck);
    timespec timeout = toTimespec(until - SimClock::now());
    int n = ::ppoll(&fd, 1, &timeout, &open);
    if (n < 0 && errno != EINTR) {
        std::perror("tarvisim: poll");
        return false;
    }
    if (!m_slaveOpen) {
        // Probe without waiting: no POLLHUP means someone opened the slave.
        pollfd probe{m_port.fd(), POLLIN, 0};
        if (::poll(&probe, 1, 0) >= 0 && !(probe.revents & POLLHUP)) {
            m_slaveOpen = true;
            trace("port opened");
        }
    }
    if (m_slaveOpen) {
        // The rate first: bytes that arrive now were sent at the new rate.
        checkRate();
        readInput();
    }
    return true;
}

void SimLoop::readInput()
{
    uint8_t buffer[4096];
    for (;;) {
        ssize_t n = m_port.read(buffer, sizeof buffer);
        if (n > 0) {
            auto arrival = SimClock::now();
            for (ssize_t i = 0; i < n; ++i) {
                auto due = arrival;
                if (m_pace) {
                    due = std::max(arrival, m_rxFree) + byteTime();
                    m_rxFree = due;
                }
                m_rx.push_back({due, buffer[i]});
            }
            continue;
        }
        // EIO: the slave end was closed (all its data has been read by now).
        if (n < 0 && errno == EIO)
            portClosedSeen();
        return;
    }
}

void SimLoop::portClosedSeen()
{
    m_slaveOpen = false;
    auto due = std::max(SimClock::now(), m_rxFree);
    m_rx.push_back({due, -1});
}

void SimLoop::checkRate()
{
    int rate = m_port.lineRate();
    if (rate == m_baud || rate <= 0)
        return;
    m_baud = rate;
    trace("line rate " + std::to_string(rate));
    m_model.onBaudChange(rate, *this);
}

void SimLoop::deliverDue()
{
    auto wallNow = SimClock::now();
    while (!m_rx.empty() && m_rx.front().due <= wallNow) {
        RxItem item = m_rx.front();
        m_rx.pop_front();
        // Replies are timed from when the byte finished arriving, not from
        // when this loop happened to wake up, so wake-up latency does not add
        // up over a long transfer.
        m_now = std::max(m_now, item.due);
        if (item.byte >= 0) {
            ++m_received;
            m_model.onByte(uint8_t(item.byte), *this);
            continue;
        }
        trace("port closed");
        if (m_stats)
            std::printf("session: received %zu bytes, sent %zu bytes\n", m_received, m_sent);
        std::fflush(stdout);
        m_received = m_sent = 0;
        m_tx.clear();
        m_txBlocked = false;
        m_port.discardOutput();
        m_txFree = m_rxFree = m_now;
        m_model.onPortClosed(*this);
    }
}

void SimLoop::send(std::span<const uint8_t> bytes)
{
    if (!m_slaveOpen)
        return;
    for (uint8_t byte : bytes) {
        auto due = m_now;
        if (m_pace) {
            due = std::max(m_now, m_txFree) + byteTime();
            m_txFree = due;
        }
        m_tx.push_back({due, byte});
    }
}

void SimLoop::writeDue()
{
    if (!m_slaveOpen)
        return;
    auto wallNow = SimClock::now();
    std::vector<uint8_t> out;
    for (const TxItem &item : m_tx) {
        if (item.due > wallNow)
            break;
        out.push_back(item.byte);
    }
    if (out.empty())
        return;
    ssize_t n = m_port.write(out.data(), out.size());
    if (n > 0) {
        m_tx.erase(m_tx.begin(), m_tx.begin() + n);
        m_sent += std::size_t(n);
    }
    // The PC is not reading: wait for room instead of retrying at once.
    m_txBlocked = n < ssize_t(out.size());
}

SimClock::duration SimLoop::byteTime() const
{
    // 8N1: start bit, eight data bits, stop bit.
    int rate = m_baud > 0 ? m_baud : 115200;
    return std::chrono::duration_cast<SimClock::duration>(std::chrono::nanoseconds(10'000'000'000LL / rate));
}

SimClock::time_point SimLoop::nextWake() const
{
    auto wake = SimClock::now() + idleWake;
    if (!m_rx.empty())
        wake = std::min(wake, m_rx.front().due);
    if (!m_tx.empty() && !m_txBlocked)
        wake = std::min(wake, m_tx.front().due);
    if (auto deadline = m_model.nextDeadline())
        wake = std::min(wake, *deadline);
    return wake;
}

void SimLoop::trace(std::string_view line)
{
    if (m_trace)
        std::fprintf(stderr, "tarvisim: %.*s\n", int(line.size()), line.data());
}
