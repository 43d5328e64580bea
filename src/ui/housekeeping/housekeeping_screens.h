#pragma once
// The Housekeeping screens: the year upgrade and restoring a backup.
namespace nimbral::ui {

class ScreenRegistry;

void registerHousekeepingScreens(ScreenRegistry& registry);

} // namespace nimbral::ui
