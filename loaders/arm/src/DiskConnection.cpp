/*
 * Opens and closes the board's port for the disk exports. open, wakeBoard and close run in that
 * order. m_programMode records whether DTR was asserted, so close sends the leaving pulse only
 * after a successful open.
 */
#include "DiskConnection.h"

#include "BoardPort.h"
#include "VarnikTexts.h"

namespace razo::varnik {

int DiskConnection::open(const LoaderSettings& settings, bool announce)
{
    // A port that fails to open returns here with m_programMode still false, so close only
    // deinstalls.
    if (int rc = openBoardPort(*m_port, settings, 100))
        return rc;
    if (announce)
        m_reporter.say("%s", text::PortInitialized);
    if (int rc = enterProgramMode(*m_port, m_reporter))
        return rc;
    // This is set only once DTR succeeded.
    m_programMode = true;
    return 0;
}

int DiskConnection::wakeBoard(bool announce)
{
    if (announce) {
        m_reporter.initial();
        m_reporter.say("%s", text::WaitingForBoard);
    }
    m_port->Pause(100);
    // With announce false, a failed purge still returns its code but sends no text.
    return purgeInput(*m_port, m_reporter, announce);
}

void DiskConnection::close(bool pauseFirst)
{
    // The SetDTR, pause, ResetDTR, pause sequence is the pulse that leaves the board in run mode.
    if (m_programMode) {
        if (pauseFirst)
            m_port->Pause(100);
        m_port->SetDTR();
        m_port->Pause(100);
        m_port->ResetDTR();
        m_port->Pause(100);
        m_programMode = false;
    }
    // The port is deinstalled even when open failed.
    m_port->Deinstall();
}

} // namespace razo::varnik
