#pragma once
// Every export of a loader library runs its work through guardedExport: no
// C++ exception may cross the C interface (a failed 4 MB allocation would
// otherwise terminate the program). An exception becomes the library's
// failure code, with its reason sent as a text through the callback of the
// operation in progress.
#include "razo/ResultCodes.h"

#include <exception>

namespace razo {

// Sends text::ExportFailed with code and reason; returns code. Never throws.
int reportEscapedException(int code, const char* reason) noexcept;

template <typename Work>
int guardedExport(Work&& work) noexcept
{
    try {
        return work();
    } catch (const std::exception& e) {
        return reportEscapedException(kErrTransfer, e.what());
    } catch (...) {
        return reportEscapedException(kErrTransfer, "unknown exception");
    }
}

} // namespace razo
