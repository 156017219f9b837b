#pragma once
// Which serial ports a fleet uses: the adapters found for "all", the device
// each COM number names, and the refusal of two ports that name one device.
#include <QList>
#include <QString>

namespace razo {

struct FleetPort {
    int index = -1; // zero-based COM index (0 = COM1)
    QString device; // the tty device; empty when none is known
};

// Every serial adapter port: USB, ACM and XRUSB devices and every port named
// by RAZOZIRAZ_COM<n>, in COM order.
QList<FleetPort> adapterPorts();

// The device of a zero-based COM index (empty when none is known).
QString portDevice(int index);

// "COM3" for index 2.
QString portName(int index);

// A refusal naming two of `ports` that lead to one device (the same
// character device, or the same file after links), or empty.
QString samePortRefusal(const QList<FleetPort>& ports);

} // namespace razo
