#pragma once
// The screens that enter collections.
namespace nimbral::ui {

class ScreenRegistry;

void registerTransactionScreens(ScreenRegistry& registry);

} // namespace nimbral::ui
