/*
 * Keeps its own copy of the caller's comm settings and changes only the baud in that copy before
 * handing it to the port, so the caller's settings are never modified.
 */
#include "PortSession.h"

namespace razo::tessel {

PortSession::PortSession(const LoaderSettings& settings) : m_settings(settings.comm) {}

bool PortSession::open(int baud, int timeoutMs)
{
    m_settings.baud = baud;
    m_port->SetCommPort(&m_settings);
    m_port->SetTimeOut(timeoutMs);
    return m_port->IsInitialized() != 0;
}

void PortSession::reopen(int baud)
{
    m_port->Deinstall();
    m_settings.baud = baud;
    m_port->SetCommPort(&m_settings);
}

// The copy is overwritten with what the port reports, so baud() returns the running rate.
void PortSession::readBack() { m_port->GetCommPort(&m_settings); }

} // namespace razo::tessel
