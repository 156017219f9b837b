/*
 * Sets or clears one modem line on a freshly made loader port, reporting any failure through the
 * callback and mapping it to kErrProgramMode or kErrRunMode.
 */
#include "razo/BoardMode.h"

#include "razo/LoaderPort.h"
#include "razo/LoaderTexts.h"
#include "razo/Reporter.h"
#include "razo/ResultCodes.h"

namespace razo {

int setBoardMode(const LoaderSettings& settings, int mode, ModeLine line)
{
    comm_settings comm = settings.comm;
    auto port = makeLoaderPort();
    port->SetCommPort(&comm);
    Reporter reporter;
    // An open failure is only reported. The step still goes on, and the modem-line call decides
    // the result.
    if (*port->OpenFailure())
        reporter.say("%s", port->OpenFailure());
    bool dtr = line == ModeLine::Dtr;
    // Only mode 0 asserts the line; every other value, negatives included, releases it.
    if (mode == 0) {
        if (int rc = dtr ? port->SetDTR() : port->SetRTS()) {
            reporter.say(text::PgmModeFailed, rc);
            return kErrProgramMode;
        }
    } else if (int rc = dtr ? port->ResetDTR() : port->ResetRTS()) {
        reporter.say(text::RunModeFailed, rc);
        return kErrRunMode;
    }
    return kOk;
}

} // namespace razo
