#include "ui/returns/return_screens.h"

#include "ui/common/app_context.h"
#include "ui/returns/after_validation_screen.h"
#include "ui/returns/challan_screen.h"
#include "ui/returns/csi_screen.h"
#include "ui/returns/ereturn_screen.h"
#include "ui/returns/paper_return_screen.h"

namespace nimbral::ui {

void registerReturnScreens(ScreenRegistry& registry) {
    registry.add(
        QStringLiteral("pdatf27eq"),
        [](AppContext& ctx) -> QWidget* { return new returns::EReturnScreen(ctx); },
        Needs::Company);
    registry.add(
        QStringLiteral("repw"),
        [](AppContext& ctx) -> QWidget* { return new returns::AfterValidationScreen(ctx); },
        Needs::Company);
    registry.add(
        QStringLiteral("print27eq"),
        [](AppContext& ctx) -> QWidget* { return new returns::PaperReturnScreen(ctx); },
        Needs::Company);
    registry.add(
        QStringLiteral("pcsi"),
        [](AppContext& ctx) -> QWidget* {
            return new returns::CsiScreen(ctx, returns::CsiScreen::Source::Traces);
        },
        Needs::Company);
    registry.add(QStringLiteral("npcsi"), &returns::CsiScreen::openNpcsi, Needs::Company);
    registry.add(
        QStringLiteral("detail"),
        [](AppContext& ctx) -> QWidget* { return new returns::ChallanScreen(ctx); },
        Needs::Company);
}

} // namespace nimbral::ui
