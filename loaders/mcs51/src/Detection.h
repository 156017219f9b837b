#pragma once
// Finds out which board build is attached, which chip it carries and the
// fastest rate its boot loader answers at.
#include "razo/Reporter.h"

#include <string>

namespace razo::tessel {

class PortSession;

enum class TargetKind {
    DirectBootLoader, // T89C51Rx2 on the TESSEL2 board
    PicBootLoader,    // T89C51Rx2 behind the TESSEL board's PIC
    PicProgramming,   // AT89S53 / AT89S8252, programmed by the PIC
};

// Rates tried, fastest first.
inline constexpr int BaudList[] = {115200, 57600, 38400, 28800, 19200, 9600, 4800};
inline constexpr int OpeningBaud = 19200;

class Detection {
public:
    Detection(PortSession& session, Reporter& reporter) : m_session(session), m_reporter(reporter) {}

    // Runs the stages; 0 when a target was found, else the result code (the
    // failure texts are sent already).
    int run();

    TargetKind kind() const { return m_kind; }
    int picRate() const { return m_picRate; }
    // The PIC switched a T89C51Rx2 into its boot loader (or was asked to),
    // so the board must be handed back to the PIC at the end.
    bool needsHandBack() const { return m_handBack; }

private:
    bool findDirectBootLoader();
    bool findPic();
    bool picAnswersVersion();
    int chooseChipBehindPic();
    int findBootLoaderBehindPic();
    bool bootLoaderAnswers();
    void restartAt(int baud);

    PortSession& m_session;
    Reporter& m_reporter;
    TargetKind m_kind = TargetKind::DirectBootLoader;
    int m_picRate = OpeningBaud;
    bool m_handBack = false;
    char m_picVersion[4] = {'?', '?', '?', '?'};
    std::string m_picVersionText; // "PIC Version=..." of the query that answered
};

} // namespace razo::tessel
