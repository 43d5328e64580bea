#pragma once
// Every subsystem's screens, registered in one place for the program.
namespace nimbral::ui {
class ScreenRegistry;
void registerAllScreens(ScreenRegistry& registry);
} // namespace nimbral::ui
