#pragma once
// The screen-test fixture with the company screens registered.
#include "ui/company/company_screens.h"
#include "ui_fixture.h"

namespace nimbral::test {

struct CompanyFixture : UiFixture {
    explicit CompanyFixture(QDate today = QDate(2025, 6, 1)) : UiFixture(today) {
        ui::registerCompanyScreens(screens);
    }
};

} // namespace nimbral::test
