/*
 * Stores the busy flag and emits busyChanged only when the value actually changes, so calling
 * setBusy(true) twice signals once.
 */
#include "core/OperationState.h"

namespace razo {

void OperationState::setBusy(bool busy)
{
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

} // namespace razo
