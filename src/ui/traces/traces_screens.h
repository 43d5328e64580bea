#pragma once
// The CPC - TRACES pad: "Login" (cpclogin, an action that starts the TRACES tool and
// opens no window) and "Pan Verify" (panverify). Usable with or without an open company.
namespace nimbral::ui {

class ScreenRegistry;
struct AppContext;

void registerTracesScreens(ScreenRegistry& registry);

// Login: Caps Lock off and the tool started in mode 1; a missing tool is told.
void tracesLogin(AppContext& ctx);

} // namespace nimbral::ui
