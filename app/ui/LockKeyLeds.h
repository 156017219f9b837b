#pragma once
// The keyboard's lock-key lights as the kernel shows them under
// /sys/class/leds ("input3::capslock", "input3::numlock", ...). The window
// system has no portable call for the lock state, but on a local keyboard
// the lights follow it. Where no light is found (no keyboard, a remote
// session) every lock reads as off, so its indicator stays greyed.
#include <QString>

namespace razo {

struct LockKeyLeds {
    bool capsLock = false;
    bool numLock = false;
    bool scrollLock = false;
};

// A lock counts as on when the light of any keyboard is lit.
LockKeyLeds readLockKeyLeds(const QString& ledsFolder = QStringLiteral("/sys/class/leds"));

} // namespace razo
