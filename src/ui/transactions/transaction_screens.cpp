#include "ui/transactions/transaction_screens.h"

#include "ui/common/app_context.h"
#include "ui/masters/secselc_screen.h"
#include "ui/transactions/adjust_screen.h"
#include "ui/transactions/deposit_screen.h"
#include "ui/transactions/import_screen.h"
#include "ui/transactions/month_unadjust_screen.h"
#include "ui/transactions/npayment_screen.h"
#include "ui/transactions/unadjust_screen.h"

namespace nimbral::ui {

namespace {
// A screen of one collection code: with no code chosen yet the selection comes first and
// leads back here.
void addPerCode(ScreenRegistry& registry, const QString& name, ScreenFactory make) {
    registry.add(
        name,
        [name, make](AppContext& ctx) -> QWidget* {
            // A code made up only of blanks counts as no code.
            if (ctx.session.xsec.trimmed().isEmpty()) {
                // What is stored is the registered name, not the factory, so it has to stay a name
                // the registry knows.
                ctx.session.xsecselc = name;
                return new masters::SecselcScreen(ctx);
            }
            return make(ctx);
        },
        Needs::Company);
}
// Three arguments pick the overload above, so this does not call itself; S needs a constructor
// that takes just an AppContext&.
template <class S> void addPerCode(ScreenRegistry& registry, const QString& name) {
    addPerCode(registry, name, [](AppContext& ctx) -> QWidget* { return new S(ctx); });
}
} // namespace

void registerTransactionScreens(ScreenRegistry& registry) {
    addPerCode<transactions::NpaymentScreen>(registry, QStringLiteral("PAYMENT"));
    addPerCode<transactions::DepositScreen>(registry, QStringLiteral("DEPOSIT"));
    registry.add(
        QStringLiteral("nxl"),
        [](AppContext& ctx) -> QWidget* { return new transactions::ImportScreen(ctx); },
        Needs::Company);
    using transactions::AdjustScreen;
    addPerCode(registry, QStringLiteral("ADJUST"),
               [](AppContext& ctx) { return AdjustScreen::create(ctx); });
    registry.add(
        QStringLiteral("secselccmadj"),
        [](AppContext& ctx) -> QWidget* { return new transactions::MonthUnadjustScreen(ctx); },
        Needs::Company);
    using transactions::UnadjustScreen;
    addPerCode(registry, QStringLiteral("UNADJUST"), [](AppContext& ctx) {
        return UnadjustScreen::create(ctx, UnadjustScreen::Mode::Entry);
    });
    addPerCode(registry, QStringLiteral("UNADJDOC"), [](AppContext& ctx) {
        return UnadjustScreen::create(ctx, UnadjustScreen::Mode::Document);
    });

    // Single challans for several codes: no code is chosen first.
    using transactions::DepositScreen;
    registry.add(
        QStringLiteral("consdeposit"),
        [](AppContext& ctx) -> QWidget* {
            return new DepositScreen(ctx, DepositScreen::Kind::Mixed);
        },
        Needs::Company);
    registry.add(
        QStringLiteral("consadjust"),
        [](AppContext& ctx) { return AdjustScreen::create(ctx, AdjustScreen::Kind::Mixed); },
        Needs::Company);
    registry.add(
        QStringLiteral("consunadjust"),
        [](AppContext& ctx) { return UnadjustScreen::create(ctx, UnadjustScreen::Mode::Mixed); },
        Needs::Company);
}

} // namespace nimbral::ui
