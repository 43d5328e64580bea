#pragma once
// The collectee-master screens: secselc, the master screen (opened as "MASTER"),
// bdoth and ytrans.
namespace nimbral::ui {
class ScreenRegistry;
void registerMasterScreens(ScreenRegistry& registry);
} // namespace nimbral::ui
