#pragma once
// The two programs the builder starts, taken from the program folder (never
// through PATH), and the process-wide device number counter of filedisk.
#include <QString>

#include <atomic>

namespace razo {

struct DiskImageTools {
    QString filedisk;
    QString formatter;

    static DiskImageTools inFolder(const QString& programFolder)
    {
        return {programFolder + QStringLiteral("/filedisk"), programFolder + QStringLiteral("/fatformat")};
    }
};

// Each mount advances the counter by one modulo 4 and uses the new value:
// 1, 2, 3, 0, 1, …
class DeviceCounter {
public:
    int next()
    {
        int value = m_value.load();
        while (!m_value.compare_exchange_weak(value, (value + 1) % 4)) {
        }
        return (value + 1) % 4;
    }

private:
    std::atomic<int> m_value{0};
};

// The counter shared by every mount of the program's run.
DeviceCounter& processDeviceCounter();

} // namespace razo
