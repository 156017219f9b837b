#include "DiskConnection.h"

#include "BoardPort.h"

#include "razo/LoaderReport.h"

namespace varnik {

int DiskConnection::open(const LoaderSettings& settings, bool announce)
{
    if (int rc = openBoardPort(m_port, settings, 100))
        return rc;
    if (announce)
        razo::LoaderReport::text("Communication port is initialized.");
    if (int rc = enterProgramMode(m_port))
        return rc;
    m_programMode = true;
    return 0;
}

int DiskConnection::wakeBoard(bool announce)
{
    if (announce) {
        razo::LoaderReport::initial();
        razo::LoaderReport::text("Waiting for board to initialize...");
    }
    SleepMsec(100);
    return purgeInput(m_port, announce);
}

void DiskConnection::close(bool pauseFirst)
{
    if (m_programMode) {
        if (pauseFirst)
            SleepMsec(100);
        m_port.SetDTR();
        SleepMsec(100);
        m_port.ResetDTR();
        SleepMsec(100);
        m_programMode = false;
    }
    m_port.Deinstall();
}

} // namespace varnik
