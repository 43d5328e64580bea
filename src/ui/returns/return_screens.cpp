/*
 * Ties the screen name `detail` to a factory that makes a new ChallanScreen each time it is
 * called.
 */
#include "ui/returns/return_screens.h"

#include "ui/common/app_context.h"
#include "ui/returns/challan_screen.h"

namespace nimbral::ui {

void registerReturnScreens(ScreenRegistry& registry) {
    registry.add(
        QStringLiteral("detail"),
        [](AppContext& ctx) -> QWidget* { return new returns::ChallanScreen(ctx); },
        Needs::Company);
}

} // namespace nimbral::ui
