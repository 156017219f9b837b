#include "razo/GuardedExport.h"

#include "razo/LoaderReport.h"
#include "razo/LoaderTexts.h"

namespace razo {

int reportEscapedException(int code, const char* reason) noexcept
{
    // The callback is the caller's C code; should it throw all the same,
    // the code still goes back.
    try {
        LoaderReport::text(text::ExportFailed, code, reason ? reason : "");
    } catch (...) {
    }
    return code;
}

} // namespace razo
