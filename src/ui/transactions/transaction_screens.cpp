#include "ui/transactions/transaction_screens.h"

#include "ui/common/app_context.h"
#include "ui/masters/secselc_screen.h"
#include "ui/transactions/deposit_screen.h"
#include "ui/transactions/npayment_screen.h"

namespace nimbral::ui {

namespace {
// A screen of one collection code: with no code chosen yet the selection comes first and
// leads back here.
template <class S> void addPerCode(ScreenRegistry& registry, const QString& name) {
    registry.add(
        name,
        [name](AppContext& ctx) -> QWidget* {
            if (ctx.session.xsec.trimmed().isEmpty()) {
                ctx.session.xsecselc = name;
                return new masters::SecselcScreen(ctx);
            }
            return new S(ctx);
        },
        Needs::Company);
}
} // namespace

void registerTransactionScreens(ScreenRegistry& registry) {
    addPerCode<transactions::NpaymentScreen>(registry, QStringLiteral("PAYMENT"));
    addPerCode<transactions::DepositScreen>(registry, QStringLiteral("DEPOSIT"));
}

} // namespace nimbral::ui
