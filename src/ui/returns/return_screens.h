#pragma once
// The screens of the returns subsystem: the challan ITNS 281 (`detail`).
namespace nimbral::ui {

class ScreenRegistry;

void registerReturnScreens(ScreenRegistry& registry);

} // namespace nimbral::ui
