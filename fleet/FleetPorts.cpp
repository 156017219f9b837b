/*
 * Finds the serial adapter ports through CComms, turns zero-based COM indexes into devices and
 * names, and refuses a port list that repeats a COM index or reaches one device twice. CComms
 * numbers ports from 1, so every conversion here adds or subtracts one.
 */
#include "fleet/FleetPorts.h"

#include "comms/CComms.h"

#include <QFileInfo>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace razo {

namespace {

// What identifies a device whatever name leads to it: the character
// device's number, else the file after its links.
QString deviceIdentity(const QString& device)
{
    if (device.isEmpty())
        return {};
    struct stat info {};
    const QByteArray path = QFile::encodeName(device);
    // Two device nodes with the same device number count as one port; a path that is not a
    // character device, or that stat cannot read, falls back to its canonical path.
    if (::stat(path.constData(), &info) == 0 && S_ISCHR(info.st_mode))
        return QStringLiteral("rdev:%1").arg(quint64(info.st_rdev));
    // canonicalFilePath is empty for a file that does not exist, so the raw name is compared then.
    const QString resolved = QFileInfo(device).canonicalFilePath();
    return QStringLiteral("path:%1").arg(resolved.isEmpty() ? device : resolved);
}

bool isAdapter(int comNumber, const std::string& device)
{
    // Setting RAZOZIRAZ_<COMn>, to any value, makes port n an adapter whatever its device is
    // called.
    if (std::getenv(("RAZOZIRAZ_COM" + std::to_string(comNumber)).c_str()))
        return true;
    // With no slash, rfind gives npos, and npos + 1 wraps to 0, so the whole name is kept.
    const std::string name = device.substr(device.rfind('/') + 1);
    for (const char* family : {"ttyUSB", "ttyACM", "ttyXRUSB"})
        if (name.rfind(family, 0) == 0)
            return true;
    return false;
}

} // namespace

QList<FleetPort> adapterPorts()
{
    // The first call passes no buffer and only counts; a count of zero or less lists nothing.
    const int count = CComms::ListCommPorts(nullptr, 0);
    std::vector<int> numbers(size_t(count > 0 ? count : 0));
    const int listed = count > 0 ? CComms::ListCommPorts(numbers.data(), count) : 0;
    QList<FleetPort> ports;
    for (int i = 0; i < listed; ++i) {
        const std::string device = CComms::DeviceForPort(numbers[size_t(i)]);
        // Ports without a device are skipped; CComms port 3 is stored as index 2.
        if (!device.empty() && isAdapter(numbers[size_t(i)], device))
            ports.append(FleetPort{numbers[size_t(i)] - 1, QString::fromStdString(device)});
    }
    return ports;
}

QString portDevice(int index) { return QString::fromStdString(CComms::DeviceForPort(index + 1)); }

QString portName(int index) { return QStringLiteral("COM%1").arg(index + 1); }

QString samePortRefusal(const QList<FleetPort>& ports)
{
    for (qsizetype i = 0; i < ports.size(); ++i) {
        const QString first = deviceIdentity(ports[i].device);
        for (qsizetype j = i + 1; j < ports.size(); ++j) {
            if (ports[i].index == ports[j].index)
                return QStringLiteral("%1 is named twice").arg(portName(ports[i].index));
            // An empty identity never matches, so ports with no device are compared only by index.
            if (!first.isEmpty() && first == deviceIdentity(ports[j].device))
                return QStringLiteral("%1 and %2 are the same device (%3); each board needs its own port")
                    .arg(portName(ports[i].index), portName(ports[j].index), ports[i].device);
        }
    }
    return {};
}

} // namespace razo
