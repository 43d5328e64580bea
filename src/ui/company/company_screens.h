#pragma once
// The screens of the company register: ncomp, yearselc, yearselcm, yearselcd,
// bankmaster and lastdate.
namespace nimbral::platform {
class KeyStore;
}

namespace nimbral::ui {

struct AppContext;
class ScreenRegistry;
void registerCompanyScreens(ScreenRegistry& registry);

// The context's key store; without one, a store that has no key, so saving a password

} // namespace nimbral::ui
