#include "core/migrate/migration.h"

#include "core/base/clock.h"
#include "core/company/users.h"
#include "core/migrate/dbf_writer.h"
#include "core/store/backend.h"
#include "core/store/global_db.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace nimbral::migrate {
namespace {

namespace cat = store::catalogue;
using testing::columnsOf;
using testing::DbfWriter;
using testing::recordOf;

// An old data folder: the global tables in the folder, one company's tables in A0001/
// (spelt in lower case, as a copy from another system may leave them).
class MigrationTest : public ::testing::Test {
protected:
    void SetUp() override {
        QDir(old.path()).mkpath(QStringLiteral("a0001"));
        DbfWriter company(columnsOf(cat::legacyCompany54()), 0x30, 0x00);
        company.add(recordOf(cat::legacyCompany54(), {{"year", "2024-25"},
                                                      {"ccode", "A0001"},
                                                      {"cname", "Jos\xe9 \x80 Traders"},
                                                      {"password", "secret"},
                                                      {"l_date", "20240630"},
                                                      {"caddchange", "Y"}}));
        company.write(old.file(QStringLiteral("COMPANY.DBF")));

        DbfWriter users(columnsOf(cat::users()));
        users.add(recordOf(
            cat::users(),
            {{"user", "ADMIN"},
             {"password", company::legacyPasswordForm(QStringLiteral("pass1"), 10).toLatin1()}}));
        users.write(old.file(QStringLiteral("Users.dbf")));

        // The old file's year is a character wider than the store's.
        QList<testing::DbfColumn> paymentColumns = columnsOf(cat::legacyPayment33());
        paymentColumns[1].length = 8;
        DbfWriter payment(paymentColumns);
        payment.add(recordOf(cat::legacyPayment33(), {{"ccode", "A0001"},
                                                      {"year", "2024-25"},
                                                      {"ocode", "C1"},
                                                      {"oname", "FIRST"},
                                                      {"date", "20240415"},
                                                      {"amount", "12345678.90"},
                                                      {"adj_amt", "-5.50"},
                                                      {"trate", "1.000"},
                                                      {"section", "A"}}));
        payment.add(recordOf(cat::legacyPayment33(),
                             {{"ccode", "A0001"}, {"ocode", "C2"}, {"amount", "10.00"}}),
                    true);
        // A code wider than the field: reported, not cut.
        payment.add(recordOf(cat::legacyPayment33(), {{"ccode", "A0001"}, {"year", "2024-256"}}));
        payment.write(old.file(QStringLiteral("a0001/payment.dbf")));

        DbfWriter otMast(columnsOf(cat::legacyOtMast29()));
        otMast.add(recordOf(
            cat::legacyOtMast29(),
            {{"ccode", "A0001"}, {"ocode", "C1"}, {"panno", "ABCPX1234K"}, {"status", "3"}}));
        otMast.write(old.file(QStringLiteral("a0001/OT_MAST.DBF")));
    }

    test::TempWorkFolder old;
    test::TempWorkFolder work;
    store::WorkFolder target{work.path()};
};

TEST_F(MigrationTest, bringsOlderLayoutsInAsTheCurrentOnes) {
    const MigrationResult result = migrateFolder(old.path(), target);
    ASSERT_TRUE(result.ok) << result.error.toStdString();
    EXPECT_EQ(result.rows(), 4);
    EXPECT_EQ(result.recycled(), 1);
    ASSERT_EQ(result.refused.size(), 1);
    EXPECT_EQ(result.refused[0].table, QStringLiteral("payment"));
    EXPECT_EQ(result.refused[0].record, 3);
    EXPECT_TRUE(result.refused[0].message.contains(QStringLiteral("payment.year")));

    auto global = store::openGlobalDatabase(target);
    store::Tables g(*global);
    EXPECT_EQ(g.fieldCount(QStringLiteral("company")), cat::company().fields.size());
    const auto c = g.first(QStringLiteral("company"));
    ASSERT_TRUE(c);
    EXPECT_EQ(c->text(QStringLiteral("cname")), QString::fromUtf8("José € Traders"));
    EXPECT_EQ(c->date(QStringLiteral("l_date")), QDate(2024, 6, 30));
    EXPECT_TRUE(c->logical(QStringLiteral("caddchange")));
    // The old reversible password logs in once and is rehashed.
    company::Users users(g, 10);
    const FixedClock clock(QDateTime(QDate(2024, 7, 1), QTime(10, 0)));
    EXPECT_TRUE(users.login(QStringLiteral("ADMIN"), QStringLiteral("pass1"), clock));
    EXPECT_TRUE(
        company::isHashedForm(g.first(QStringLiteral("users"))->text(QStringLiteral("password"))));

    auto db = store::openCompanyDatabase(target, QStringLiteral("A0001"));
    store::Tables t(*db);
    // The upgrades add their fields at the end, as when an old company is opened.
    for (const store::TableDef& current : {cat::payment(), cat::otMast()}) {
        SCOPED_TRACE(current.name.toStdString());
        const store::TableDef arrived = t.layout(current.name);
        EXPECT_EQ(arrived.fields.size(), current.fields.size());
        for (const auto& f : current.fields)
            EXPECT_EQ(arrived.field(f.name), f) << f.name.toStdString();
    }
    const auto p = t.first(QStringLiteral("payment"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->number(QStringLiteral("amount")), 1234567890);
    EXPECT_EQ(p->number(QStringLiteral("adj_amt")), -550);
    EXPECT_EQ(p->number(QStringLiteral("trate")), 1000);
    EXPECT_EQ(p->text(QStringLiteral("section")), QStringLiteral("A"));
    EXPECT_EQ(p->date(QStringLiteral("date")), QDate(2024, 4, 15));
    EXPECT_EQ(t.count(QStringLiteral("payment")), 1);
    EXPECT_EQ(t.deletedCount(QStringLiteral("payment")), 1);
    const auto m = t.first(QStringLiteral("ot_mast"));
    ASSERT_TRUE(m);
    EXPECT_EQ(m->text(QStringLiteral("nri")), QStringLiteral("Y"));
    EXPECT_EQ(m->number(QStringLiteral("status")), 2);
    EXPECT_FALSE(t.tags(QStringLiteral("payment")).isEmpty());
}

TEST_F(MigrationTest, refusesASecondRunUnlessReplacing) {
    ASSERT_TRUE(migrateFolder(old.path(), target).ok);
    const MigrationResult again = migrateFolder(old.path(), target);
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.error.contains(QStringLiteral("already holds data")));

    MigrationOptions replace;
    replace.replace = true;
    const MigrationResult replaced = migrateFolder(old.path(), target, replace);
    ASSERT_TRUE(replaced.ok) << replaced.error.toStdString();
    auto db = store::openCompanyDatabase(target, QStringLiteral("A0001"));
    store::Tables t(*db);
    EXPECT_EQ(t.count(QStringLiteral("payment")), 1);
    auto global = store::openGlobalDatabase(target);
    EXPECT_EQ(store::Tables(*global).count(QStringLiteral("company")), 1);
}

// The server is never reached: the folder's settings alone refuse it.
TEST_F(MigrationTest, refusesAFolderThatKeepsItsDataOnAServer) {
    store::setStoreBackend(target, {store::StoreBackend::Kind::Server,
                                    QStringLiteral("host=127.0.0.1 port=1 dbname=none")});
    const MigrationResult r = migrateFolder(old.path(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("local working folder")) &&
                r.error.contains(QStringLiteral("nimbral-cli copy")))
        << r.error.toStdString();
    EXPECT_EQ(QDir(work.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QFileInfo(store::storeSettingsFile(target)).fileName()});
}

TEST_F(MigrationTest, writesNothingWhenATableIsMalformed) {
    struct Case {
        const char* label;
        QString file;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"truncated",
         QStringLiteral("a0001/payment.dbf"),
         {},
         "payment.dbf, record 3: the file ends"},
        {"unknown layout",
         QStringLiteral("USERS.DBF"),
         {},
         "USERS.DBF: 2 fields; no layout of users"},
    };
    {
        QFile f(old.file(QStringLiteral("a0001/payment.dbf")));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray b = f.readAll();
        cases[0].bytes = b.left(b.size() - 200);
    }
    DbfWriter users({{"USER", 'C', 10}, {"PASSWORD", 'C', 160}});
    users.add({"A", "B"});
    cases[1].bytes = users.bytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        test::TempWorkFolder copy;
        QDir(copy.path()).mkpath(QStringLiteral("a0001"));
        for (const QString& f :
             {QStringLiteral("COMPANY.DBF"), QStringLiteral("Users.dbf"),
              QStringLiteral("a0001/payment.dbf"), QStringLiteral("a0001/OT_MAST.DBF")})
            QFile::copy(old.file(f), copy.file(f));
        QFile::remove(copy.file(QStringLiteral("Users.dbf")));
        QFile::copy(old.file(QStringLiteral("Users.dbf")), copy.file(QStringLiteral("USERS.DBF")));
        QFile::remove(copy.file(c.file));
        DbfWriter::writeFile(copy.file(c.file), c.bytes);

        const MigrationResult r = migrateFolder(copy.path(), target);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.error.startsWith(c.message)) << r.error.toStdString();
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
    }
}

} // namespace
} // namespace nimbral::migrate
