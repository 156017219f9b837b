#pragma once
// Serial-port component shared by the program and both loader libraries.
// POSIX termios underneath; every operation returns 0 for success and a
// nonzero error code otherwise unless stated. Not thread-safe: one object
// per operation and thread.
#include <cstdint>
#include <string>

#if defined(COMMS_BUILDING)
#define COMMS_API __attribute__((visibility("default")))
#else
#define COMMS_API
#endif

#include "comms/comm_settings.h"

// Result codes of a counted Read that did not complete.
constexpr int COMMS_READ_PARTIAL = 1022; // some bytes arrived, not all, within the timeout
constexpr int COMMS_READ_NONE = 1023;    // nothing arrived within the timeout

class COMMS_API CComms {
public:
    CComms();
    CComms(void* context, comm_settings* settings); // opens at once
    virtual ~CComms();

    CComms(const CComms&) = delete;
    CComms& operator=(const CComms&) = delete;

    int SetCommPort(comm_settings* settings);
    int IsInitialized() const;
    // "COMn (/dev/…)" for messages.
    const char* CurrPortName() const;
    int SetTimeOut(int milliseconds);

    int Read(unsigned char* byte);
    int Read(unsigned char* buffer, int count);

    // The three write slots, in this order.
    virtual int Write(const unsigned char* buffer, int count);
    virtual int WritePaced(unsigned char byte); // used by the 8051 PIC write frame
    virtual int Write(unsigned char byte);

    // 8-bit sum of the bytes: an intact board reply sums to 0.
    static unsigned char Bcc(const unsigned char* buffer, int count);

    int SetDTR();
    int ResetDTR();
    int SetRTS();
    int ResetRTS();
    int PurgeRcvBuffer();
    int GetCommPort(comm_settings* settings) const;
    // errno of the last failed operation (0 if none); the text is strerror().
    int LastError() const;
    int Deinstall();

    // Fills numbers (1 = COM1) of the ports present; returns their count, 0 for none.
    static int ListCommPorts(int* numbers, int size);
    // Device path of COMn (n >= 1), empty when there is none.
    static std::string DeviceForPort(int comNumber);

private:
    struct Impl;
    Impl* m_impl;
};

COMMS_API void SleepMsec(int milliseconds);
