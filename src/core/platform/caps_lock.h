#pragma once
// The TRACES tools type what they are sent as typed keys, so the Caps Lock state decides the
// case of user ids and passwords on the portal: each start sets it as the tool expects.
namespace nimbral::platform {

// Switches Caps Lock on or off. Only Windows lets a program change it; elsewhere the tools
// do not run and the key is left alone.
void setCapsLock(bool on);

} // namespace nimbral::platform
