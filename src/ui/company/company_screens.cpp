/*
 * Ties the names of the company screens to functions that build them, so that other code can open
 * a screen by its name through the context. Three of the names share the class YearSelect and
 * differ in the Kind given, which decides the buttons, the title and the closing rules.
 */
#include "ui/company/company_screens.h"

#include "ui/common/app_context.h"
#include "ui/common/screen_registry.h"
#include "ui/company/bank_master_screen.h"
#include "ui/company/company_form.h"
#include "ui/company/last_date_screen.h"
#include "ui/company/year_select.h"

namespace nimbral::ui {

// No screen is built here; a lambda builds one when it is called, for the context passed then.
void registerCompanyScreens(ScreenRegistry& registry) {
    registry.add(QStringLiteral("ncomp"),
                 [](AppContext& c) -> QWidget* { return new CompanyForm(c); });
    registry.add(QStringLiteral("yearselc"), [](AppContext& c) -> QWidget* {
        return new YearSelect(c, YearSelect::Kind::Open);
    });
    registry.add(QStringLiteral("yearselcm"), [](AppContext& c) -> QWidget* {
        return new YearSelect(c, YearSelect::Kind::Modify);
    });
    registry.add(QStringLiteral("yearselcd"), [](AppContext& c) -> QWidget* {
        return new YearSelect(c, YearSelect::Kind::Delete);
    });
    registry.add(QStringLiteral("bankmaster"),
                 [](AppContext& c) -> QWidget* { return new BankMasterScreen(c); });
    registry.add(QStringLiteral("lastdate"),
                 [](AppContext& c) -> QWidget* { return new LastDateScreen(c); });
}

} // namespace nimbral::ui
