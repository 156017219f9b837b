#pragma once
// A serial port that plays a board from a script, for protocol tests and
// fuzzers. The script says what the board answers once the PC has written
// given bytes; everything the PC does (bytes out and in, modem lines,
// pauses, purges, opening and closing, timeouts) is kept in order, so a
// test can read back which line was switched when, relative to the bytes.
// Pauses are recorded, never slept.
#include "comms/BytePort.h"
#include "razo/LoaderPort.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <string>
#include <vector>

namespace razo::test {

struct PortEvent {
    enum Kind { Open, Close, Out, In, ReadTimeout, Dtr, Rts, Pause, Purge, Timeout };
    Kind kind;
    std::string bytes; // Out, In
    int value = 0;     // Open: baud; Dtr/Rts: 1 on, 0 off; Pause/Timeout: ms; ReadTimeout: bytes missing
};

class PortScript {
public:
    // Once the PC has written exactly `after` (counted from the previous
    // match), the board answers `reply` (may be empty: the board stays
    // silent). Rules match in order; an empty `after` answers at once when
    // it becomes the next rule.
    PortScript& answer(const std::string& after, const std::string& reply);
    // Bytes the board has sent already (a fuzzer's whole input, say).
    PortScript& feed(const std::string& bytes);
    // The port does not open (IsInitialized says no).
    PortScript& refuseOpen()
    {
        m_openable = false;
        return *this;
    }
    // Modem-line calls fail with this code (0: they succeed).
    PortScript& failModemLines(int code)
    {
        m_lineError = code;
        return *this;
    }
    // Fuzzers keep no record.
    PortScript& keepRecord(bool keep)
    {
        m_record = keep;
        return *this;
    }

    // The events in order, one line each: open 115200, close, DTR on,
    // RTS off, pause 100, purge, timeout 1000, > "bytes", < "bytes",
    // read timeout (3 missing). Consecutive writes (and reads) are joined.
    std::vector<std::string> transcript(bool withTimeouts = false) const;
    const std::vector<PortEvent>& events() const { return m_events; }
    // All bytes the PC wrote, in one string.
    std::string written() const;
    // Writes that did not match the next rule: empty when the PC kept to the script.
    const std::vector<std::string>& mismatches() const { return m_mismatches; }
    bool scriptDone() const { return m_rules.empty(); }
    // Sum of the pauses: the time the dialogue takes on a real line, roughly.
    long pausedMs() const { return m_pausedMs; }

    // Installs ports that play this script as the loader libraries' port;
    // the destructor of the returned guard restores the real one.
    class Installed {
    public:
        explicit Installed(std::shared_ptr<PortScript> script);
        ~Installed();
        Installed(const Installed&) = delete;
        Installed& operator=(const Installed&) = delete;
    };

private:
    friend class ScriptedPort;
    struct Rule {
        std::string after;
        std::string reply;
    };

    void record(PortEvent event);
    void wrote(const unsigned char* bytes, int count);
    void answerReadyRules();

    std::deque<Rule> m_rules;
    std::string m_written; // since the last match
    std::deque<unsigned char> m_input;
    std::vector<PortEvent> m_events;
    std::vector<std::string> m_mismatches;
    bool m_openable = true;
    bool m_record = true;
    int m_lineError = 0;
    long m_pausedMs = 0;
};

// The BytePort of a PortScript.
class ScriptedPort : public comms::BytePort {
public:
    explicit ScriptedPort(std::shared_ptr<PortScript> script) : m_script(std::move(script)) {}
    ~ScriptedPort() override { Deinstall(); }

    int Write(const unsigned char* buffer, int count) override;
    int WritePaced(unsigned char byte) override { return Write(&byte, 1); }
    int Write(unsigned char byte) override { return Write(&byte, 1); }
    int SetCommPort(comm_settings* settings) override;
    int IsInitialized() const override { return m_open ? 1 : 0; }
    const char* CurrPortName() const override { return m_name.c_str(); }
    int SetTimeOut(int milliseconds) override;
    int Read(unsigned char* byte) override { return Read(byte, 1); }
    int Read(unsigned char* buffer, int count) override;
    int SetDTR() override { return line(PortEvent::Dtr, 1); }
    int ResetDTR() override { return line(PortEvent::Dtr, 0); }
    int SetRTS() override { return line(PortEvent::Rts, 1); }
    int ResetRTS() override { return line(PortEvent::Rts, 0); }
    int PurgeRcvBuffer() override;
    int GetCommPort(comm_settings* settings) const override;
    int LastError() const override { return m_lastError; }
    int Deinstall() override;
    void Pause(int milliseconds) override;

private:
    int line(PortEvent::Kind kind, int on);

    std::shared_ptr<PortScript> m_script;
    comm_settings m_settings{};
    std::string m_name = "COM?";
    bool m_open = false;
    int m_lastError = 0;
};

// Shows bytes as a C string literal body: printable ASCII as it is, the
// usual escapes, anything else as \xHH.
std::string escapeBytes(const std::string& bytes);

} // namespace razo::test
