/*
 * Holds the current Target and emits changed on every setTarget, even when the new value equals
 * the old one.
 */
#include "core/TargetState.h"

namespace razo {

void TargetState::setTarget(const Target& target)
{
    m_target = target;
    emit changed();
}

} // namespace razo
