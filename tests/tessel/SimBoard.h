#pragma once
// A tarvisim 8051 board on a pseudo-terminal for the length of a test, wired
// to a COM port number through RAZOZIRAZ_COM<n>.
#include <string>
#include <vector>

#include <sys/types.h>

class SimBoard {
public:
    // board: "tessel2:rate=38400" etc.; faults: --fault specs.
    explicit SimBoard(const std::string& board, const std::vector<std::string>& faults = {},
                      const std::vector<std::string>& extra = {});
    ~SimBoard();
    SimBoard(const SimBoard&) = delete;
    SimBoard& operator=(const SimBoard&) = delete;

    bool started() const { return !m_device.empty(); }
    int portIndex() const { return m_portIndex; } // 0 = COM1
    const std::string& flashPath() const { return m_flashPath; }
    const std::string& diskPath() const { return m_diskPath; }
    std::vector<unsigned char> flash() const;
    std::vector<unsigned char> disk() const;

private:
    pid_t m_pid = -1;
    int m_portIndex;
    std::string m_device;
    std::string m_flashPath;
    std::string m_diskPath;
};

std::vector<unsigned char> readWholeFile(const std::string& path);
std::string tempPath(const std::string& tag);
