#include "ui/transactions/transaction_screens.h"

#include "ui/common/app_context.h"
#include "ui/masters/secselc_screen.h"
#include "ui/transactions/npayment_screen.h"

namespace nimbral::ui {

void registerTransactionScreens(ScreenRegistry& registry) {
    registry.add(
        QStringLiteral("PAYMENT"),
        [](AppContext& ctx) -> QWidget* {
            // No code chosen yet: the selection comes first and leads back here.
            if (ctx.session.xsec.trimmed().isEmpty()) {
                ctx.session.xsecselc = QStringLiteral("PAYMENT");
                return new masters::SecselcScreen(ctx);
            }
            return new transactions::NpaymentScreen(ctx);
        },
        Needs::Company);
}

} // namespace nimbral::ui
