/*
 * PortScript holds the state its ports share: the rules still to answer, the bytes written since
 * the last match, the bytes the board has queued, and the event log. A ScriptedPort hands each
 * write to wrote(), which checks it against the next rule and, once a rule's bytes have all come,
 * moves that rule's reply into the queue that Read drains. Installed sets a loader port factory
 * that makes ports sharing one script for as long as the guard lives.
 */
#include "ScriptedPort.h"

#include <cerrno>
#include <cstdio>

namespace razo::test {

// Each byte is taken as unsigned so that bytes from 0x80 up reach the \xHH branch; 0x07 becomes
// \x07, four characters plus the terminator in hex[5].
std::string escapeBytes(const std::string& bytes)
{
    std::string out;
    for (unsigned char c : bytes) {
        switch (c) {
        case '\r': out += "\\r"; break;
        case '\n': out += "\\n"; break;
        case '\t': out += "\\t"; break;
        case '"': out += "\\\""; break;
        case '\\': out += "\\\\"; break;
        default:
            if (c >= 0x20 && c < 0x7F) {
                out += static_cast<char>(c);
            } else {
                char hex[5];
                std::snprintf(hex, sizeof hex, "\\x%02X", c);
                out += hex;
            }
        }
    }
    return out;
}

PortScript& PortScript::answer(const std::string& after, const std::string& reply)
{
    // Rules are checked at once, so an empty after that becomes the next rule queues its reply
    // before any write.
    m_rules.push_back({after, reply});
    answerReadyRules();
    return *this;
}

PortScript& PortScript::feed(const std::string& bytes)
{
    m_input.insert(m_input.end(), bytes.begin(), bytes.end());
    return *this;
}

void PortScript::record(PortEvent event)
{
    // Pauses are summed even when no record is kept, so pausedMs still works for fuzzers.
    if (event.kind == PortEvent::Pause)
        m_pausedMs += event.value;
    if (!m_record)
        return;
    // Joined here, so that a dialogue sent byte by byte reads as one line.
    bool bytes = event.kind == PortEvent::Out || event.kind == PortEvent::In;
    // Writing "A" and then "T" gives one Out event "AT"; an In between them starts a new event.
    if (bytes && !m_events.empty() && m_events.back().kind == event.kind) {
        m_events.back().bytes += event.bytes;
        return;
    }
    m_events.push_back(std::move(event));
}

void PortScript::answerReadyRules()
{
    // One write can answer several rules: with "A" answered by "x" and "B" by "y", writing "AB"
    // queues "xy". The loop stops once the bytes left are fewer than the next rule's after.
    while (!m_rules.empty() && m_written.size() >= m_rules.front().after.size()) {
        const Rule& rule = m_rules.front();
        // The rule stays at the front and the written bytes are dropped, so the next command is
        // compared from its start.
        if (m_written.compare(0, rule.after.size(), rule.after) != 0) {
            // The board does not understand and waits for the next command.
            m_mismatches.push_back("expected \"" + escapeBytes(rule.after) + "\", got \"" + escapeBytes(m_written) +
                                   "\"");
            m_written.clear();
            return;
        }
        // Bytes beyond a match stay in m_written and count toward the next rule.
        m_written.erase(0, rule.after.size());
        m_input.insert(m_input.end(), rule.reply.begin(), rule.reply.end());
        m_rules.pop_front();
    }
}

void PortScript::wrote(const unsigned char* bytes, int count)
{
    std::string text(reinterpret_cast<const char*>(bytes), static_cast<size_t>(count));
    record({PortEvent::Out, text});
    // With no rules left, writes are only logged, so they can never mismatch.
    if (m_rules.empty())
        return;
    m_written += text;
    // A write that cannot lead to the next rule's bytes is a mismatch now,
    // not only once enough bytes have come.
    const std::string& after = m_rules.front().after;
    // For the rule "ABC", a write "AX" compares two bytes and fails before a third arrives; "AB"
    // passes and waits for more.
    size_t common = std::min(after.size(), m_written.size());
    if (m_written.compare(0, common, after, 0, common) != 0) {
        m_mismatches.push_back("expected \"" + escapeBytes(after) + "\", got \"" + escapeBytes(m_written) + "\"");
        m_written.clear();
        return;
    }
    answerReadyRules();
}

std::string PortScript::written() const
{
    std::string out;
    for (const PortEvent& e : m_events)
        if (e.kind == PortEvent::Out)
            out += e.bytes;
    return out;
}

std::vector<std::string> PortScript::transcript(bool withTimeouts) const
{
    std::vector<std::string> lines;
    for (const PortEvent& e : m_events) {
        switch (e.kind) {
        case PortEvent::Open: lines.push_back("open " + std::to_string(e.value)); break;
        case PortEvent::Close: lines.push_back("close"); break;
        case PortEvent::Out: lines.push_back("> \"" + escapeBytes(e.bytes) + "\""); break;
        case PortEvent::In: lines.push_back("< \"" + escapeBytes(e.bytes) + "\""); break;
        case PortEvent::ReadTimeout: lines.push_back("read timeout (" + std::to_string(e.value) + " missing)"); break;
        case PortEvent::Dtr: lines.push_back(e.value ? "DTR on" : "DTR off"); break;
        case PortEvent::Rts: lines.push_back(e.value ? "RTS on" : "RTS off"); break;
        case PortEvent::Pause: lines.push_back("pause " + std::to_string(e.value)); break;
        case PortEvent::Purge: lines.push_back("purge"); break;
        case PortEvent::Timeout:
            if (withTimeouts)
                lines.push_back("timeout " + std::to_string(e.value));
            break;
        }
    }
    return lines;
}

PortScript::Installed::Installed(std::shared_ptr<PortScript> script)
{
    // Every port the factory makes shares this script, so a reopened port goes on with the same
    // rules and log.
    setLoaderPortFactory([script] { return std::make_unique<ScriptedPort>(script); });
}

PortScript::Installed::~Installed() { setLoaderPortFactory(nullptr); }

int ScriptedPort::SetCommPort(comm_settings* settings)
{
    // The port is closed first, so setting it again logs a close before the new open.
    Deinstall();
    if (!settings)
        return m_lastError = EINVAL;
    m_settings = *settings;
    // Port numbers count from zero, so port 0 is named COM1.
    m_name = "COM" + std::to_string(static_cast<long long>(settings->port) + 1) + " (script)";
    // A refused open leaves m_open false, so every later read, write or line call fails with
    // EBADF.
    if (!m_script->m_openable)
        return m_lastError = ENOENT;
    m_open = true;
    m_script->record({PortEvent::Open, {}, settings->baud});
    return 0;
}

int ScriptedPort::Deinstall()
{
    if (m_open)
        m_script->record({PortEvent::Close, {}, 0});
    m_open = false;
    return 0;
}

int ScriptedPort::SetTimeOut(int milliseconds)
{
    m_script->record({PortEvent::Timeout, {}, milliseconds});
    return 0;
}

int ScriptedPort::Write(const unsigned char* buffer, int count)
{
    if (!m_open)
        return m_lastError = EBADF;
    if (!buffer || count < 0)
        return m_lastError = EINVAL;
    m_script->wrote(buffer, count);
    return 0;
}

int ScriptedPort::Read(unsigned char* buffer, int count)
{
    if (!m_open)
        return m_lastError = EBADF;
    if (!buffer || count < 0)
        return m_lastError = EINVAL;
    auto& input = m_script->m_input;
    int got = 0;
    // Read takes only what is already queued, up to count, and never waits for more.
    while (got < count && !input.empty()) {
        buffer[got++] = input.front();
        input.pop_front();
    }
    if (got > 0)
        m_script->record({PortEvent::In, std::string(reinterpret_cast<const char*>(buffer), static_cast<size_t>(got))});
    // A short read logs the missing count and returns one code if some bytes came and another if
    // none did; count 3 with 1 byte queued logs that byte and "read timeout (2 missing)".
    if (got == count)
        return 0;
    m_script->record({PortEvent::ReadTimeout, {}, count - got});
    return m_lastError = got > 0 ? 1022 : 1023;
}

int ScriptedPort::line(PortEvent::Kind kind, int on)
{
    if (!m_open)
        return m_lastError = EBADF;
    // A closed port reports EBADF before the scripted line error, and a failing line call is not
    // recorded.
    if (m_script->m_lineError)
        return m_lastError = m_script->m_lineError;
    m_script->record({kind, {}, on});
    return 0;
}

int ScriptedPort::PurgeRcvBuffer()
{
    if (!m_open)
        return m_lastError = EBADF;
    // Purging drops every queued byte, including rule replies not yet read.
    m_script->m_input.clear();
    m_script->record({PortEvent::Purge, {}, 0});
    return 0;
}

int ScriptedPort::GetCommPort(comm_settings* settings) const
{
    if (!settings)
        return EINVAL;
    *settings = m_settings;
    return 0;
}

void ScriptedPort::Pause(int milliseconds)
{
    // Pauses of zero or less are neither recorded nor added to pausedMs.
    if (milliseconds > 0)
        m_script->record({PortEvent::Pause, {}, milliseconds});
}

} // namespace razo::test
