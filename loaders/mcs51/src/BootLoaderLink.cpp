/*
 * Speaks the chip boot loader's ASCII record protocol over a BytePort: each character sent must
 * echo back before the next is sent. Read commands go through sendReadRecord, which sends the
 * record and then reads a fixed number of reply characters. readValue parses a hex number from
 * that reply and displayData decodes hex pairs. Write commands go through sendWriteRecord, which
 * accepts only a reply that starts with '.'. record builds the variable records with their
 * two's-complement checksum.
 */
#include "BootLoaderLink.h"

#include "TesselCodes.h"
#include "comms/CComms.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <vector>

namespace razo::tessel {

namespace {
// Fixed records of the boot loader's special-byte commands.
constexpr const char* ReadBootVectorRecord = ":020000050702F0";
constexpr const char* ReadStatusByteRecord = ":020000050701F1";
constexpr const char* EraseSpecialBytesRecord = ":020000030400F7";
constexpr const char* SetBootVectorRecord = ":030000030601FCF7";
constexpr const char* ClearStatusRecord = ":03000003060000F4";

constexpr int ValueReplyLength = 5;
constexpr int WriteReplyLength = 3;
constexpr int DisplayPrefixLength = 7; // reply characters before the first data byte

// Parses the hexadecimal number at the start of a reply, after white space.
bool parseHexValue(const std::string& reply, unsigned* value)
{
    // Leading white space is skipped. strtoul then stops at the first character that is not hex.
    size_t i = 0;
    while (i < reply.size() && std::isspace(static_cast<unsigned char>(reply[i])))
        ++i;
    if (i >= reply.size() || !std::isxdigit(static_cast<unsigned char>(reply[i])))
        return false;
    *value = static_cast<unsigned>(std::strtoul(reply.c_str() + i, nullptr, 16));
    return true;
}

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    // Upper-casing lets lower-case digits through as well.
    c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return (c >= 'A' && c <= 'F') ? c - 'A' + 10 : -1;
}
} // namespace

std::string BootLoaderLink::record(const uint8_t* bytes, int count)
{
    std::string text = ":";
    char hex[3];
    uint8_t sum = 0;
    for (int i = 0; i < count; ++i) {
        std::snprintf(hex, sizeof hex, "%02X", bytes[i]);
        text += hex;
        sum = static_cast<uint8_t>(sum + bytes[i]);
    }
    // Example: bytes 01 00 00 sum to 1, and -1 as a byte is 0xFF, giving ":010000FF".
    std::snprintf(hex, sizeof hex, "%02X", static_cast<uint8_t>(-sum));
    return text + hex;
}

bool BootLoaderLink::uTest()
{
    // A port error ends the test at once. Only a wrong echo is retried.
    for (int attempt = 0; attempt < 3; ++attempt) {
        unsigned char echo = 0;
        if (m_port.Write(static_cast<unsigned char>('U')) != 0 || m_port.Read(&echo) != 0)
            return false;
        if (echo == 'U')
            return true;
    }
    return false;
}

ReadResult BootLoaderLink::sendReadRecord(const std::string& record, int replyLength)
{
    ReadResult result;
    // The echo phase uses a 500 ms timeout. 200 ms is set back afterwards, on failure too, and
    // applies to the reply.
    m_port.Pause(2);
    m_port.SetTimeOut(500);
    for (char c : record) {
        unsigned char echo = 0;
        result.rc = m_port.Write(static_cast<unsigned char>(c));
        if (result.rc == 0)
            result.rc = m_port.Read(&echo);
        if (result.rc == 0 && echo != static_cast<unsigned char>(c))
            result.rc = code::kErrTransfer;
        if (result.rc != 0)
            break;
    }
    m_port.SetTimeOut(200);
    if (result.rc != 0) {
        result.sendFailed = true;
        return result;
    }
    // reply always holds replyLength characters, with zeros where nothing arrived.
    std::vector<unsigned char> reply(replyLength + 1, 0);
    result.rc = m_port.Read(reply.data(), replyLength);
    result.reply.assign(reinterpret_cast<const char*>(reply.data()), replyLength);
    return result;
}

ReadResult BootLoaderLink::readValue(const std::string& record, unsigned* value)
{
    ReadResult result = sendReadRecord(record, ValueReplyLength);
    // The value is parsed only when the read succeeded.
    if (result.rc == 0 && !parseHexValue(result.reply, value))
        result.rc = code::kErrTransfer;
    return result;
}

ReadResult BootLoaderLink::readBootVector(unsigned* value) { return readValue(ReadBootVectorRecord, value); }

ReadResult BootLoaderLink::readStatusByte(unsigned* value) { return readValue(ReadStatusByteRecord, value); }

ReadResult BootLoaderLink::displayData(unsigned address, int n, uint8_t* data)
{
    // Example: address 0x1000 and n 16 give end 0x100F and a reply of 2 * 16 + 9 = 41 characters.
    const unsigned end = address + n - 1;
    const uint8_t bytes[] = {0x05,         0x00, 0x00, 0x04, uint8_t(address >> 8), uint8_t(address), uint8_t(end >> 8),
                             uint8_t(end), 0x00};
    ReadResult result = sendReadRecord(record(bytes, sizeof bytes), 2 * n + 9);
    if (result.rc != 0)
        return result;
    for (int i = 0; i < n; ++i) {
        size_t at = DisplayPrefixLength + 2 * i;
        // The highest index read is 7 + 2(n - 1) + 1 = 2n + 6, which is inside the 2n + 9
        // characters read.
        int high = hexDigit(result.reply[at]);
        int low = hexDigit(result.reply[at + 1]);
        if (high < 0 || low < 0) {
            result.rc = code::kErrTransfer;
            return result;
        }
        data[i] = static_cast<uint8_t>(high * 16 + low);
    }
    return result;
}

int BootLoaderLink::sendWriteRecord(const std::string& record)
{
    for (char c : record) {
        unsigned char echo = 0;
        if (m_port.Write(static_cast<unsigned char>(c)) != 0 || m_port.Read(&echo) != 0 ||
            echo != static_cast<unsigned char>(c))
            break;
    }
    // Zeroed first, so a reply that never arrives fails the '.' check. When '.' is seen, Read's
    // own result is returned.
    unsigned char reply[WriteReplyLength] = {};
    int rc = m_port.Read(reply, WriteReplyLength);
    return reply[0] == '.' ? rc : code::kErrTransfer;
}

int BootLoaderLink::writeData(unsigned address, const uint8_t* data, int n)
{
    // The record is count, address high, address low, type 00, then the data. n must fit in one
    // byte.
    std::vector<uint8_t> bytes = {uint8_t(n), uint8_t(address >> 8), uint8_t(address), 0x00};
    bytes.insert(bytes.end(), data, data + n);
    return sendWriteRecord(record(bytes.data(), static_cast<int>(bytes.size())));
}

int BootLoaderLink::eraseBootVectorAndStatus() { return sendWriteRecord(EraseSpecialBytesRecord); }

int BootLoaderLink::setBootVectorFC() { return sendWriteRecord(SetBootVectorRecord); }

int BootLoaderLink::clearStatusByte() { return sendWriteRecord(ClearStatusRecord); }

} // namespace razo::tessel
