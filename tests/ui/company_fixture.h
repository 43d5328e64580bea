#pragma once
// What every company screen test needs: a working folder with the global database, a
// session, a fixed clock, recorded messages, a key store and the company screens.
#include "core/base/clock.h"
#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"
#include "ui/company/company_screens.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

namespace nimbral::test {

struct CompanyFixture {
    TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    std::unique_ptr<store::Database> global = store::openGlobalDatabase(work);
    store::Tables tables{*global};
    Session session;
    FixedClock clock;
    ui::RecordingMessages messages;
    platform::MemoryKeyStore keys;
    company::Credentials credentials{keys};
    ui::ScreenRegistry screens;
    ui::AppContext ctx;
    QList<QPointer<QWidget>> shown;
    int changes = 0;

    explicit CompanyFixture(QDate today = QDate(2025, 6, 1))
        : clock(today), ctx{work, session, *global, clock, messages, {},
                            {},   nullptr, {},      {},    &screens} {
        ctx.platform.keys = &keys;
        ctx.showScreen = [this](QWidget* w) {
            shown << w;
            w->show();
        };
        ctx.sessionChanged = [this] { ++changes; };
        ui::registerCompanyScreens(screens);
        session.xyear = QStringLiteral("2026-27");
    }
    ~CompanyFixture() {
        for (const auto& w : shown)
            if (w) delete w.data();
    }

    template <class T = QWidget> T* open(const QString& name) {
        const int before = int(shown.size());
        if (!ctx.open(name) || shown.size() == before) return nullptr;
        return qobject_cast<T*>(shown.last().data());
    }
    // The last screen shown under a name, if it is still there.
    QWidget* screen(const QString& name) const {
        for (auto it = shown.crbegin(); it != shown.crend(); ++it)
            if (*it && (*it)->objectName() == name) return it->data();
        return nullptr;
    }

    static company::CompanyDetails details(const QString& code, const QString& name) {
        company::CompanyDetails d;
        d.ccode = code;
        d.cname = name;
        d.ccity = QStringLiteral("Pune");
        d.cpin = QStringLiteral("411001");
        d.cstate = QStringLiteral("MAHARASHTRA");
        d.cstatecode = QStringLiteral("19");
        d.cfax = QStringLiteral("020");
        d.ctele = QStringLiteral("24445555");
        d.c_r_tele = QStringLiteral("9800000000");
        d.c1 = QStringLiteral("tax@acme.example");
        d.tan_no = QStringLiteral("PNEA12345B");
        d.cpan_no = QStringLiteral("AAACA1234F");
        d.c_r_pan = QStringLiteral("ABCPD1234E");
        d.userid = QStringLiteral("CPCID");
        d.password = QStringLiteral("Cpc#Secret1");
        d.itpassword = QStringLiteral("It#Secret2");
        return d;
    }
    void addCompany(const company::CompanyDetails& d) {
        company::CompanyRegister reg(tables, work, credentials);
        reg.createCompany(d, session.xyear, company::NewStart::Afresh);
    }
};

} // namespace nimbral::test
