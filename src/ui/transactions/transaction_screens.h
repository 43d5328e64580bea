#pragma once
// The screens that enter collections and deposits.
namespace nimbral::ui {

class ScreenRegistry;

void registerTransactionScreens(ScreenRegistry& registry);

} // namespace nimbral::ui
