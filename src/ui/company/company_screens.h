#pragma once
// The screens of the company register: ncomp, yearselc, yearselcm, yearselcd,
// bankmaster and lastdate.
namespace nimbral::ui {

struct AppContext;
class ScreenRegistry;
void registerCompanyScreens(ScreenRegistry& registry);

} // namespace nimbral::ui
