#pragma once
// What the board protocols need from a serial port. CComms is the real one;
// tests and fuzzers put a scripted port in its place. Same return
// conventions as CComms: 0 for success, otherwise an error code.
#include "comms/comm_settings.h"

#if defined(COMMS_BUILDING)
#define COMMS_API __attribute__((visibility("default")))
#else
#define COMMS_API
#endif

namespace razo::comms {

class COMMS_API BytePort {
public:
    virtual ~BytePort() = default;

    // The three write slots come first, in this order, so CComms keeps its
    // table layout.
    virtual int Write(const unsigned char* buffer, int count) = 0;
    virtual int WritePaced(unsigned char byte) = 0;
    virtual int Write(unsigned char byte) = 0;

    virtual int SetCommPort(comm_settings* settings) = 0;
    virtual int IsInitialized() const = 0;
    virtual const char* CurrPortName() const = 0;
    virtual int SetTimeOut(int milliseconds) = 0;
    virtual int Read(unsigned char* byte) = 0;
    virtual int Read(unsigned char* buffer, int count) = 0;
    virtual int SetDTR() = 0;
    virtual int ResetDTR() = 0;
    virtual int SetRTS() = 0;
    virtual int ResetRTS() = 0;
    virtual int PurgeRcvBuffer() = 0;
    virtual int GetCommPort(comm_settings* settings) const = 0;
    virtual int LastError() const = 0;
    virtual int Deinstall() = 0;
    // A pause the protocol prescribes on the line (SleepMsec on a real port).
    virtual void Pause(int milliseconds) = 0;
    // Why the last open failed, as a line for the user; empty when the
    // error code says all there is.
    virtual const char* OpenFailure() const { return ""; }
};

} // namespace razo::comms
