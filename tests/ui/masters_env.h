#pragma once
// A working folder with one open company, the master screens registered, and a
// recorder for every message, for the master-screen tests.
#include "core/base/clock.h"
#include "core/company/session.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"
#include "ui/masters/master_screens.h"

#include <QPointer>
#include <QTest>
#include <QWidget>

namespace nimbral::test {

struct MastersEnv {
    TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    std::unique_ptr<store::Database> globalDb = store::openGlobalDatabase(work);
    Session session;
    FixedClock clock{QDate(2026, 6, 1)};
    ui::RecordingMessages messages;
    ui::ScreenRegistry screens;
    ui::AppContext ctx{work, session, *globalDb, clock, messages, {},
                       {},   nullptr, {},        {},    &screens};
    QList<QPointer<QWidget>> shown;

    MastersEnv() {
        store::createCompanyTables(work, QStringLiteral("C0001"));
        ctx.company = store::openCompanyDatabase(work, QStringLiteral("C0001"));
        session.xyear = QStringLiteral("2026-27");
        session.xccode = QStringLiteral("C0001");
        session.xpanno = QStringLiteral("AAACZ9999Q");
        ui::registerMasterScreens(screens);
        ctx.showScreen = [this](QWidget* w) {
            shown << w;
            w->show();
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
        };
    }
    ~MastersEnv() {
        for (const auto& w : shown)
            delete w.data();
    }
    store::Tables company() { return store::Tables(*ctx.company); }
    // The last screen shown, when it is still open.
    QWidget* top() const { return shown.isEmpty() ? nullptr : shown.last().data(); }
};

} // namespace nimbral::test
