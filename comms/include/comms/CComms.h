#pragma once
// Serial-port component shared by the program and both loader libraries.
// POSIX termios underneath; every operation returns 0 for success and a
// nonzero error code otherwise unless stated. Not thread-safe: one object
// per operation and thread. An open port is held exclusively (a lock file
// in /run/lock and an flock on the device) until Deinstall.
#include "comms/BytePort.h"
#include "comms/comm_settings.h"

#include <cstdint>
#include <string>

// Result codes of a counted Read that did not complete.
constexpr int COMMS_READ_PARTIAL = 1022; // some bytes arrived, not all, within the timeout
constexpr int COMMS_READ_NONE = 1023;    // nothing arrived within the timeout

class COMMS_API CComms : public razo::comms::BytePort {
public:
    CComms();
    CComms(void* context, comm_settings* settings); // opens at once
    ~CComms() override;

    CComms(const CComms&) = delete;
    CComms& operator=(const CComms&) = delete;

    int SetCommPort(comm_settings* settings) override;
    int IsInitialized() const override;
    // "COMn (/dev/…)" for messages.
    const char* CurrPortName() const override;
    // After a failed SetCommPort: why, as a line for the user, when there is
    // more to say than the error code ("COM3 (/dev/ttyUSB0) is in use by
    // another program (PID 42)", a refused permission and its fix).
    const char* OpenFailure() const override;
    int SetTimeOut(int milliseconds) override;

    int Read(unsigned char* byte) override;
    int Read(unsigned char* buffer, int count) override;

    // The three write slots, in this order.
    int Write(const unsigned char* buffer, int count) override;
    int WritePaced(unsigned char byte) override; // used by the 8051 PIC write frame
    int Write(unsigned char byte) override;

    // 8-bit sum of the bytes: an intact board reply sums to 0.
    static unsigned char Bcc(const unsigned char* buffer, int count);

    int SetDTR() override;
    int ResetDTR() override;
    int SetRTS() override;
    int ResetRTS() override;
    int PurgeRcvBuffer() override;
    int GetCommPort(comm_settings* settings) const override;
    // errno of the last failed operation (0 if none); the text is strerror().
    int LastError() const override;
    int Deinstall() override;
    void Pause(int milliseconds) override;

    // Fills numbers (1 = COM1) of the ports present; returns their count, 0 for none.
    static int ListCommPorts(int* numbers, int size);
    // Device path of COMn (n >= 1), empty when there is none.
    static std::string DeviceForPort(int comNumber);

private:
    struct Impl;
    Impl* m_impl;
};

COMMS_API void SleepMsec(int milliseconds);
