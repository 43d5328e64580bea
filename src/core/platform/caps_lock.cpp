#include "core/platform/caps_lock.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace nimbral::platform {

void setCapsLock(bool on) {
#ifdef Q_OS_WIN
    const bool isOn = (GetKeyState(VK_CAPITAL) & 0x0001) != 0;
    if (isOn == on) return;
    // A press and a release of the key toggles it.
    INPUT keys[2] = {};
    keys[0].type = INPUT_KEYBOARD;
    keys[0].ki.wVk = VK_CAPITAL;
    keys[1] = keys[0];
    keys[1].ki.dwFlags = KEYEVENTF_KEYUP;
    SendInput(2, keys, sizeof(INPUT));
#else
    // X11 and Wayland give no portable way to set a lock key, and the tools are Windows
    // programs; nothing to do.
    Q_UNUSED(on);
#endif
}

} // namespace nimbral::platform
