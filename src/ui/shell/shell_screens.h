#pragma once
// The screens of the shell that others open by name.
namespace nimbral::ui {

class ScreenRegistry;

// "trindex": the Indexing screen.
void registerShellScreens(ScreenRegistry& screens);

} // namespace nimbral::ui
