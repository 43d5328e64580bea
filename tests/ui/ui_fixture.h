#pragma once
// What every screen test needs: a working folder with the global database, a session,
// a fixed clock, recorded messages, fake platform services, a registry, and the
// context built from them. Screens shown through the context are kept and deleted.
#include "core/base/clock.h"
#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"

#include <QApplication>
#include <QPointer>
#include <QTest>
#include <QWidget>

namespace nimbral::test {

struct UiFixture {
    TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    std::unique_ptr<store::Database> global = store::openGlobalDatabase(work);
    store::Tables tables{*global};
    Session session;
    FixedClock clock;
    ui::RecordingMessages messages;
    platform::RecordingLauncher launcher;
    platform::RecordingOpener opener;
    platform::FixedDrives drives;
    platform::MemoryKeyStore keys;
    company::Credentials credentials{keys};
    ui::ScreenRegistry screens;
    ui::AppContext ctx{.work = work,
                       .session = session,
                       .global = *global,
                       .clock = clock,
                       .messages = messages,
                       .platform = {launcher, opener, drives, keys},
                       .screens = &screens};
    QList<QPointer<QWidget>> shown;
    int changes = 0;
    // Shown screens get the keyboard (for focus tests); off for screens that never wait.
    bool activate = false;

    explicit UiFixture(QDate today = QDate(2025, 6, 1)) : clock(today) {
        ctx.showScreen = [this](QWidget* w) {
            shown << w;
            w->show();
            if (activate) {
                w->activateWindow();
                if (!QTest::qWaitForWindowActive(w))
                    qWarning("the screen did not get the keyboard");
            }
        };
        ctx.sessionChanged = [this] { ++changes; };
        session.xyear = QStringLiteral("2026-27");
    }
    ~UiFixture() {
        ctx.closeCompany();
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
    // The last screen shown, when it is still open.
    QWidget* top() const { return shown.isEmpty() ? nullptr : shown.last().data(); }
    // Runs the deferred deletes of closed screens.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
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
    // Creates the company (when its record is missing) and opens it as the user would,
    // without the Indexing screen.
    bool openCompany(const company::CompanyDetails& d) {
        if (!tables.first(QStringLiteral("company"),
                          store::Where::equals({{QStringLiteral("ccode"), d.ccode},
                                                {QStringLiteral("year"), session.xyear}})))
            addCompany(d);
        return ctx.openCompany(d.ccode).ok();
    }
};

} // namespace nimbral::test
