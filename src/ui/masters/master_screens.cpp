/*
 * Ties screen names to functions that build the screens on demand. The "MASTER" entry decides at
 * opening time which of two screens to build, from the code held in the session.
 */
#include "ui/masters/master_screens.h"

#include "ui/common/app_context.h"
#include "ui/masters/otmast_screen.h"
#include "ui/masters/secselc_screen.h"
#include "ui/masters/work_list_screens.h"

namespace nimbral::ui {

void registerMasterScreens(ScreenRegistry& registry) {
    // Registered without Needs::Company, unlike the other three.
    registry.add(QStringLiteral("secselc"),
                 [](AppContext& ctx) -> QWidget* { return new masters::SecselcScreen(ctx); });
    registry.add(
        QStringLiteral("MASTER"),
        [](AppContext& ctx) -> QWidget* {
            // No code chosen yet: the selection comes first and leads back here.
            if (ctx.session.xsec.trimmed().isEmpty()) {
                ctx.session.xsecselc = QStringLiteral("MASTER");
                return new masters::SecselcScreen(ctx);
            }
            // Reached with a non-blank xsec, which the screen's constructor reads to fill its
            // categories and its list.
            return new masters::OtmastScreen(ctx);
        },
        Needs::Company);
    registry.add(
        QStringLiteral("bdoth"),
        [](AppContext& ctx) -> QWidget* { return new masters::BdothScreen(ctx); }, Needs::Company);
    registry.add(
        QStringLiteral("ytrans"),
        [](AppContext& ctx) -> QWidget* { return new masters::YtransScreen(ctx); }, Needs::Company);
}

} // namespace nimbral::ui
