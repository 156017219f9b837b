#pragma once

#include "BoardModel.h"
#include "FaultPlan.h"
#include "Link.h"
#include "PtyPort.h"

#include <csignal>
#include <deque>

// The simulator's event loop: moves bytes between the pty and the board
// model, optionally at wire speed, notices rate changes and the PC closing its
// port, and runs the model's timed behaviour.
class SimLoop : public Link {
public:
    SimLoop(PtyPort &port, BoardModel &model, FaultPlan &faults, bool pace, bool trace);

    // Print "session: received N bytes, sent M bytes" on standard output
    // whenever the PC closes the port (for benchmarks).
    void setStats(bool on) { m_stats = on; }

    // Runs until stop becomes nonzero (set from a signal handler). The
    // signals that set it must be blocked by the caller; they are let in only
    // while the loop waits.
    void run(const volatile std::sig_atomic_t &stop);

    void send(std::span<const uint8_t> bytes) override;
    using Link::send;
    int baud() const override { return m_baud; }
    SimClock::time_point now() const override { return m_now; }
    FaultPlan &faults() override { return m_faults; }
    void trace(std::string_view line) override;

private:
    struct RxItem {
        SimClock::time_point due;
        int byte; // -1: the PC closed its port
    };
    struct TxItem {
        SimClock::time_point due;
        uint8_t byte;
    };

    bool pollOnce(const SimClock::time_point &wake);
    void readInput();
    void portClosedSeen();
    void checkRate();
    void deliverDue();
    void writeDue();
    SimClock::duration byteTime() const;
    SimClock::time_point nextWake() const;

    PtyPort &m_port;
    BoardModel &m_model;
    FaultPlan &m_faults;
    bool m_pace;
    bool m_trace;
    bool m_slaveOpen = false;
    bool m_txBlocked = false;
    bool m_stats = false;
    std::size_t m_received = 0;
    std::size_t m_sent = 0;
    int m_baud = 0;
    SimClock::time_point m_now;
    SimClock::time_point m_rxFree; // when the receiver finishes the last queued byte
    SimClock::time_point m_txFree; // when the transmitter finishes the last queued byte
    std::deque<RxItem> m_rx;
    std::deque<TxItem> m_tx;
};
