#pragma once
// The screen-test fixture with one open company and the master screens registered.
#include "ui/masters/master_screens.h"
#include "ui_fixture.h"

namespace nimbral::test {

struct MastersEnv : UiFixture {
    MastersEnv() : UiFixture(QDate(2026, 6, 1)) {
        activate = true;
        ui::registerMasterScreens(screens);
        auto d = details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"));
        d.cpan_no = QStringLiteral("AAACZ9999Q");
        if (!openCompany(d)) qFatal("the test company did not open");
    }
    store::Tables company() { return store::Tables(ctx.company()); }
};

} // namespace nimbral::test
