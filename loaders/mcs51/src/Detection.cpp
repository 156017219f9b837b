#include "Detection.h"

#include "BootLoaderLink.h"
#include "PicLink.h"
#include "PortSession.h"
#include "TesselCodes.h"
#include "TesselTexts.h"
#include "razo/Reporter.h"

namespace razo::tessel {

namespace {
constexpr int Tries = 3;
constexpr int PicFallbackBaud = 9600;
constexpr int SettleMs = 50; // the board restarts after each reopen and RTS change
} // namespace

int Detection::run()
{
    if (findDirectBootLoader()) {
        m_kind = TargetKind::DirectBootLoader;
        return code::kOk;
    }
    if (!findPic()) {
        m_reporter.say(text::BoardNotDetected);
        m_reporter.say(text::NoteCheckPort);
        m_reporter.say(text::NoteCheckCables);
        return code::kErrTransfer;
    }
    int rc = chooseChipBehindPic();
    if (rc != code::kOk || m_kind == TargetKind::PicProgramming)
        return rc;
    return findBootLoaderBehindPic();
}

// Reopens at baud with RTS asserted, which restarts the board, and shows the
// rate the port really runs at.
void Detection::restartAt(int baud)
{
    comms::BytePort& port = m_session.port();
    m_session.reopen(baud);
    port.SetRTS();
    port.Pause(SettleMs);
    port.PurgeRcvBuffer();
    m_session.readBack();
    m_reporter.say(text::TryingBaud, m_session.baud());
}

bool Detection::bootLoaderAnswers()
{
    BootLoaderLink loader(m_session.port());
    for (int attempt = 0; attempt < Tries; ++attempt) {
        unsigned vector = 0;
        if (loader.uTest() && loader.readBootVector(&vector).rc == 0)
            return true;
    }
    return false;
}

// Stage 1: a T89C51Rx2 reached directly answers 'U' at the opening rate.
bool Detection::findDirectBootLoader()
{
    BootLoaderLink loader(m_session.port());
    bool answered = false;
    for (int attempt = 0; attempt < Tries && !answered; ++attempt)
        answered = loader.uTest();
    if (!answered)
        return false;
    m_reporter.say(text::Blank);
    m_reporter.say(text::DirectDetected);
    for (int baud : BaudList) {
        m_session.port().SetTimeOut(50);
        restartAt(baud);
        if (bootLoaderAnswers())
            return true;
    }
    return false;
}

bool Detection::picAnswersVersion()
{
    m_session.port().SetTimeOut(15);
    m_session.readBack();
    m_reporter.say(text::TryingBaud, m_session.baud());
    PicLink pic(m_session.port());
    for (int attempt = 0; attempt < Tries; ++attempt) {
        PicOutcome out = pic.version(m_picVersion);
        if (out.rc == code::kOk) {
            m_picVersionText = out.text;
            return true;
        }
    }
    return false;
}

// Stage 2: the TESSEL board's PIC answers its version query at 19200, or
// (older PICs) only at 9600.
bool Detection::findPic()
{
    if (picAnswersVersion())
        return true;
    m_session.reopen(PicFallbackBaud);
    m_picRate = PicFallbackBaud;
    m_session.port().SetRTS();
    m_session.port().Pause(SettleMs);
    m_session.port().PurgeRcvBuffer();
    return picAnswersVersion();
}

// Stage 3: the PIC accepts the chip type that is fitted. Probing is quiet:
// a refused type only means that the other chip is fitted.
int Detection::chooseChipBehindPic()
{
    m_reporter.say("%s", m_picVersionText.c_str());
    m_session.port().SetTimeOut(100);
    PicLink pic(m_session.port());
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (pic.setType(PicChipType::AtmelS53).rc == code::kOk) {
            m_reporter.say(text::Blank);
            m_reporter.say(text::AtmelDetected);
            m_kind = TargetKind::PicProgramming;
            return code::kOk;
        }
    }
    m_handBack = true;
    for (int attempt = 0; attempt < Tries; ++attempt) {
        if (pic.setType(PicChipType::T89C51Rx2).rc == code::kOk) {
            m_kind = TargetKind::PicBootLoader;
            return code::kOk;
        }
    }
    m_reporter.say(text::NoLoaderMode);
    m_reporter.say(text::NoteCheckPic);
    return code::kErrTransfer;
}

// Stage 4: the PIC has passed the line through to the T89C51Rx2's boot
// loader; find the fastest rate it answers at. Every rate needs a fresh
// hand-over, because reopening the port restarts the board.
int Detection::findBootLoaderBehindPic()
{
    comms::BytePort& port = m_session.port();
    BootLoaderLink loader(port);
    port.SetTimeOut(10);
    bool answered = false;
    for (int attempt = 0; attempt < Tries && !answered; ++attempt)
        answered = loader.uTest();
    if (answered) {
        m_reporter.say(text::Blank);
        m_reporter.say(text::PicBootDetected);
    }
    port.SetTimeOut(10);
    PicLink pic(port);
    for (int baud : BaudList) {
        m_session.reopen(m_picRate);
        port.SetRTS();
        port.Pause(SettleMs);
        pic.handOver();
        port.ResetRTS();
        port.Pause(SettleMs);
        port.SetRTS();
        port.Pause(SettleMs);
        port.PurgeRcvBuffer();
        if (pic.setType(PicChipType::T89C51Rx2).rc != code::kOk) {
            m_reporter.say(text::BadSetType);
            continue;
        }
        restartAt(baud);
        if (bootLoaderAnswers()) {
            m_kind = TargetKind::PicBootLoader;
            return code::kOk;
        }
    }
    m_reporter.say(text::PicBootNotDetected);
    m_reporter.say(text::NoteCheckChip);
    return code::kErrTransfer;
}

} // namespace razo::tessel
