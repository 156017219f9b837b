/*
 * Each dialog's first answer is cached, the no-files dialog once and configure once per project
 * folder, and any cancel sets m_declined for good.
 */
#include "fleet/SharedPrompts.h"

namespace razo {

bool SharedPrompts::selectedNoFiles(bool& dontShowAgain)
{
    // Both outputs are cached together, so later callers get the same flag as well.
    if (!m_noFiles) {
        bool dontShow = false;
        const bool ok = m_real.selectedNoFiles(dontShow);
        m_noFiles = NoFilesAnswer{ok, dontShow};
        m_declined = m_declined || !ok;
    }
    dontShowAgain = m_noFiles->dontShowAgain;
    return m_noFiles->ok;
}

bool SharedPrompts::configure(const QString& projectFolder)
{
    const auto known = m_configured.find(projectFolder);
    // A cancelled folder stays cached as false, so it is never asked again.
    if (known != m_configured.end())
        return known->second;
    const bool ok = m_real.configure(projectFolder);
    m_configured.emplace(projectFolder, ok);
    m_declined = m_declined || !ok;
    return ok;
}

} // namespace razo
