#pragma once
// A tarvisim 8051 board for the length of a test, on top of the simulator
// fixture of the ARM loader tests.
#include "SimBoard.h"

#include <memory>
#include <string>
#include <vector>

class TesselBoard {
public:
    // board: "tessel2:rate=38400" etc.; faults: what --fault takes; disk: an
    // image file to keep the board's disk in (its own scratch file if empty).
    explicit TesselBoard(const std::string& board, const std::vector<std::string>& faults = {},
                         const std::string& disk = {});

    bool started() const { return m_sim->running(); }
    int portIndex() const { return ComNumber - 1; } // 0 = COM1
    std::vector<unsigned char> flash() const { return m_sim->flash(); }
    std::vector<unsigned char> disk() const { return m_sim->disk(); }
    // A path in the board's scratch folder.
    std::string scratch(const std::string& name) const { return m_sim->dir() + "/" + name; }

private:
    // One board at a time per test program; clear of ports a developer may have set.
    static constexpr int ComNumber = 61;
    std::unique_ptr<SimBoard> m_sim;
};

std::string tempPath(const std::string& tag);
