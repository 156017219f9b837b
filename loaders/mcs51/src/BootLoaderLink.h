#pragma once
// Dialogue with the T89C51Rx2's serial boot loader: Intel HEX records in
// ASCII, each character echoed by the chip.
#include "comms/BytePort.h"

#include <cstdint>
#include <string>

namespace razo::tessel {

struct ReadResult {
    int rc = 0;              // 0 or the failure code
    bool sendFailed = false; // the record itself was not echoed correctly
    std::string reply;       // what arrived of the reply
};

class BootLoaderLink {
public:
    explicit BootLoaderLink(comms::BytePort& port) : m_port(port) {}

    // 'U' autobaud test: up to three writes until the chip echoes 'U'.
    bool uTest();

    // Read records; value receives the hexadecimal number the chip answers.
    ReadResult readBootVector(unsigned* value);
    ReadResult readStatusByte(unsigned* value);
    // Reads n bytes (1..255) from code memory at address into data.
    ReadResult displayData(unsigned address, int n, uint8_t* data);

    // Write records: 0 on success, else a failure code.
    int writeData(unsigned address, const uint8_t* data, int n);
    int eraseBootVectorAndStatus();
    int setBootVectorFC();
    int clearStatusByte();

    // Builds a record ":" + bytes + checksum, upper-case hex.
    static std::string record(const uint8_t* bytes, int count);

private:
    ReadResult sendReadRecord(const std::string& record, int replyLength);
    ReadResult readValue(const std::string& record, unsigned* value);
    int sendWriteRecord(const std::string& record);

    comms::BytePort& m_port;
};

} // namespace razo::tessel
