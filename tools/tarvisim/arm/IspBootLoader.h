#pragma once

#include "FaultPlan.h"
#include "ImageFile.h"
#include "Link.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// The LPC2000 ROM boot loader's ISP dialogue: '?' autobaud, "Synchronized",
// crystal frequency, then text commands answered by a return code line, with
// echo on until "A 0". W takes uuencoded data lines into RAM, checked by a
// decimal sum every 20 lines; C copies RAM into the flash image; M compares.
class IspBootLoader {
public:
    // Return codes of the boot loader (NXP UM10139).
    enum Code {
        Success = 0,
        InvalidCommand = 1,
        SrcAddrError = 2,
        DstAddrError = 3,
        SrcAddrNotMapped = 4,
        DstAddrNotMapped = 5,
        CountError = 6,
        InvalidSector = 7,
        SectorNotPrepared = 9,
        CompareError = 10,
        ParamError = 12,
        AddrError = 13,
        AddrNotMapped = 14,
        CmdLocked = 15,
        InvalidCode = 16,
    };

    explicit IspBootLoader(ImageFile &flash);

    void onByte(uint8_t byte, Link &link);
    void reset();
    // Waiting for '?' or between commands: another dialogue may take over.
    bool atRest() const;
    // G was accepted: the boot loader has handed over to the user program.
    bool started() const { return m_state == State::Started; }

private:
    enum class State { Autobaud, SyncReply, Frequency, Command, Data, Started };

    void lineComplete(Link &link);
    void synchronise(Link &link);
    void syncReply(const std::string &line, Link &link);
    void frequency(const std::string &line, Link &link);
    void command(const std::string &line, Link &link);
    std::string execute(char letter, const std::vector<uint32_t> &args);
    std::string prepare(const std::vector<uint32_t> &args);
    std::string erase(const std::vector<uint32_t> &args);
    std::string writeToRam(const std::vector<uint32_t> &args);
    std::string copyToFlash(const std::vector<uint32_t> &args);
    std::string go(const std::vector<uint32_t> &args);
    std::string compare(const std::vector<uint32_t> &args);
    bool readMemory(uint32_t address, uint32_t count, std::vector<uint8_t> &out) const;
    void dataLine(const std::string &line);
    void checksumLine(const std::string &line, Link &link);
    bool prepared(int first, int last) const;
    void respond(const std::string &answer, const std::optional<Fault> &fault, Link &link);

    ImageFile &m_flash;
    std::vector<uint8_t> m_ram;
    State m_state = State::Autobaud;
    std::string m_line;
    bool m_echo = true;
    bool m_unlocked = false;
    int m_preparedFirst = -1;
    int m_preparedLast = -1;
    // The W command in progress.
    uint32_t m_writeAddress = 0;
    uint32_t m_writeCount = 0;
    uint32_t m_writeDone = 0;
    std::vector<uint8_t> m_group;
    int m_groupLines = 0;
    bool m_expectChecksum = false;
};
