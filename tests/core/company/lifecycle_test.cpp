#include "core/company/lifecycle.h"

#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "support/company_store.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

namespace {

struct Office : test::GlobalStore {
    platform::MemoryKeyStore keys;
    Credentials credentials{keys};
    Session session;
    CompanyLifecycle lifecycle;

    Office() { session.xyear = QStringLiteral("2026-27"); }
    void add(const QString& code) {
        CompanyDetails d;
        d.ccode = code;
        d.cname = QStringLiteral("Firm ") + code;
        d.cpan_no = QStringLiteral("AAACA1234F");
        d.c1 = QStringLiteral("tax@firm.example");
        CompanyRegister(global, work, credentials)
            .createCompany(d, session.xyear, NewStart::Afresh);
    }
    OpenOutcome open(const QString& code) {
        return lifecycle.open(session, work, *globalDb, keys, code);
    }
};

} // namespace

TEST(CompanyLifecycle, opensTheDatabaseAndTheSessionTogetherAndIndexesTheFirstTime) {
    Office o;
    o.add(QStringLiteral("AB001"));
    const OpenOutcome first = o.open(QStringLiteral("AB001"));
    ASSERT_TRUE(first.ok()) << first.error.toStdString();
    EXPECT_TRUE(o.lifecycle.isOpen());
    EXPECT_TRUE(o.session.companyOpen());
    EXPECT_EQ(o.session.xccode, QStringLiteral("AB001"));
    EXPECT_EQ(o.lifecycle.database().path(), o.work.companyDatabase(QStringLiteral("AB001")));
    EXPECT_TRUE(first.notices.indexed);
    // The year is indexed once.
    EXPECT_FALSE(o.open(QStringLiteral("AB001")).notices.indexed);
}

TEST(CompanyLifecycle, closingTellsTheOwnerWhileTheDatabaseIsStillThere) {
    Office o;
    o.add(QStringLiteral("AB001"));
    o.add(QStringLiteral("AB002"));
    QStringList told;
    // The callback reads both the session and the database, so it must run before either is
    // cleared.
    o.lifecycle.setAboutToClose([&] {
        // The screens being closed may still read their company.
        told << o.session.xccode + u' ' +
                    QString::number(
                        store::Tables(o.lifecycle.database()).count(QStringLiteral("ot_mast")));
    });
    ASSERT_TRUE(o.open(QStringLiteral("AB001")).ok());
    ASSERT_TRUE(o.open(QStringLiteral("AB002")).ok()); // the first closes first
    o.lifecycle.close(o.session);
    // One entry per closing, in order; the 0 is the row count of ot_mast in a company just
    // created.
    EXPECT_EQ(told, (QStringList{QStringLiteral("AB001 0"), QStringLiteral("AB002 0")}));
    EXPECT_FALSE(o.lifecycle.isOpen());
    EXPECT_FALSE(o.session.companyOpen());
    EXPECT_TRUE(o.session.xccode.isEmpty());
    EXPECT_THROW(o.lifecycle.database(), store::StoreError);
}

TEST(CompanyLifecycle, aFailedOpeningLeavesNoCompanyOpen) {
    struct Case {
        const char* label;
        std::function<void(Office&)> spoil;
        OpenStatus status;
    };
    // AB002 fails at three depths: it was never added, its record stands but its folder is gone,
    // or its database is there without the payment table.
    const Case cases[] = {
        {"no record", [](Office&) {}, OpenStatus::NoRecord},
        {"missing folder",
         [](Office& o) {
             o.add(QStringLiteral("AB002"));
             QDir(o.work.companyDir(QStringLiteral("AB002"))).removeRecursively();
         },
         OpenStatus::Failed},
        {"missing table",
         [](Office& o) {
             o.add(QStringLiteral("AB002"));
             // This handle is released when the lambda returns, before the lifecycle opens the
             // same database.
             auto db = store::openCompanyDatabase(o.work, QStringLiteral("AB002"));
             store::Tables(*db).drop(QStringLiteral("payment"));
         },
         OpenStatus::Failed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        Office o;
        o.add(QStringLiteral("AB001"));
        ASSERT_TRUE(o.open(QStringLiteral("AB001")).ok());
        c.spoil(o);
        const OpenOutcome out = o.open(QStringLiteral("AB002"));
        EXPECT_EQ(out.status, c.status);
        EXPECT_EQ(out.status == OpenStatus::Failed, !out.error.isEmpty());
        // AB001 was open before the attempt and is not brought back afterwards.
        EXPECT_FALSE(o.lifecycle.isOpen());
        EXPECT_FALSE(o.session.companyOpen());
        EXPECT_TRUE(o.session.xccode.isEmpty());
        EXPECT_EQ(o.session.xyear, QStringLiteral("2026-27"));
    }
}
