#include "core/migrate/migration.h"

#include "core/base/clock.h"
#include "core/company/credentials.h"
#include "core/company/users.h"
#include "core/migrate/dbf_writer.h"
#include "core/platform/fakes.h"
#include "core/store/backend.h"
#include "core/store/global_db.h"
#include "support/small_disk.h"
#include "support/test_support.h"

#include <QDirIterator>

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
                                                      {"password", "Old#Portal9"},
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

    MigrationOptions options(bool replace = false) {
        MigrationOptions o;
        o.replace = replace;
        o.keys = &keys;
        return o;
    }

    test::TempWorkFolder old;
    test::TempWorkFolder work;
    store::WorkFolder target{work.path()};
    platform::MemoryKeyStore keys;
};

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Every name under a folder, hidden ones too.
QStringList namesUnder(const QString& root) {
    QStringList out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        out << QDir(root).relativeFilePath(it.next());
    out.sort();
    return out;
}

TEST_F(MigrationTest, bringsOlderLayoutsInAsTheCurrentOnes) {
    const MigrationResult result = migrateFolder(old.path(), target, options());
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
    // The portal password arrives sealed, and its clear text is nowhere in the file.
    const QString sealed = c->text(QStringLiteral("password"));
    EXPECT_TRUE(company::Credentials::isProtected(sealed)) << sealed.toStdString();
    company::Credentials credentials(keys);
    EXPECT_EQ(credentials.reveal(sealed), QStringLiteral("Old#Portal9"));
    for (const QString& suffix : {QString(), QStringLiteral("-wal")})
        EXPECT_FALSE(bytesOf(target.globalDatabase() + suffix).contains("Old#Portal9"));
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
    ASSERT_TRUE(migrateFolder(old.path(), target, options()).ok);
    const MigrationResult again = migrateFolder(old.path(), target, options());
    EXPECT_FALSE(again.ok);
    EXPECT_TRUE(again.error.contains(QStringLiteral("already holds data")));

    const MigrationResult replaced = migrateFolder(old.path(), target, options(true));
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
    const MigrationResult r = migrateFolder(old.path(), target, options());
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
        {"garbage", QStringLiteral("COMPANY.DBF"), QByteArray(700, '\x7f'), "COMPANY.DBF"},
        {"a register code climbing out",
         QStringLiteral("COMPANY.DBF"),
         {},
         "COMPANY.DBF record 2: the company code \"../x\" is not five letters or digits"},
        {"a blank register code",
         QStringLiteral("COMPANY.DBF"),
         {},
         "COMPANY.DBF record 1: the company code \"\" is not five letters or digits"},
    };
    for (const char* code : {"../x", ""}) {
        DbfWriter company(columnsOf(cat::legacyCompany54()));
        if (*code) company.add(recordOf(cat::legacyCompany54(), {{"ccode", "A0001"}}));
        company.add(recordOf(cat::legacyCompany54(), {{"ccode", code}}));
        cases[*code ? 3 : 4].bytes = company.bytes();
    }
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

        // The screen and nimbral-cli check the folder before asking or closing, with the
        // same words the migration would stop with.
        const FolderCheck check = checkEarlierRelease(copy.path());
        EXPECT_FALSE(check.ok);
        EXPECT_TRUE(check.problem.startsWith(c.message)) << check.problem.toStdString();
        const MigrationResult r = migrateFolder(copy.path(), target, options());
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.error, check.problem);
        EXPECT_TRUE(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot));
        EXPECT_FALSE(QFileInfo::exists(QDir(work.path()).filePath(QStringLiteral("../x"))));
    }
}

TEST_F(MigrationTest, aFolderThatDoesNotExistLeavesNothingBehind) {
    const QString missing = old.file(QStringLiteral("no-such-folder"));
    const store::WorkFolder fresh(work.file(QStringLiteral("new")));
    EXPECT_FALSE(checkEarlierRelease(missing).ok);
    const MigrationResult r = migrateFolder(missing, fresh, options());
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("no such folder"))) << r.error.toStdString();
    EXPECT_FALSE(QFileInfo::exists(fresh.root()));
    EXPECT_TRUE(namesUnder(work.path()).isEmpty());
}

// No password is stored in the clear: without a key store to seal it, nothing is written.
TEST_F(MigrationTest, refusesPasswordsItCannotSeal) {
    const MigrationResult r = migrateFolder(old.path(), target);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.error.contains(QStringLiteral("portal passwords"))) << r.error.toStdString();
    EXPECT_TRUE(namesUnder(work.path()).isEmpty())
        << namesUnder(work.path()).join(u' ').toStdString();
}

// A disk that fills at any point of the run: either everything lands, or the working folder
// is as it was (empty, or the data brought in before), never one company and its register
// row. Several sizes catch the failure at each stage (company tables, tags, register).
TEST_F(MigrationTest, aFullDiskLeavesAllOrNothing) {
    // A second company with enough collections to fill a small disk.
    QDir(old.path()).mkpath(QStringLiteral("B0002"));
    DbfWriter company(columnsOf(cat::legacyCompany54()), 0x30, 0x00);
    company.add(recordOf(cat::legacyCompany54(), {{"year", "2024-25"}, {"ccode", "A0001"}}));
    company.add(recordOf(cat::legacyCompany54(), {{"year", "2024-25"}, {"ccode", "B0002"}}));
    QFile::remove(old.file(QStringLiteral("COMPANY.DBF")));
    company.write(old.file(QStringLiteral("COMPANY.DBF")));
    DbfWriter payment(columnsOf(cat::legacyPayment33()));
    for (int i = 0; i < 3000; ++i)
        payment.add(recordOf(cat::legacyPayment33(),
                             {{"ccode", "B0002"},
                              {"year", "2024-25"},
                              {"ocode", QByteArray("C") + QByteArray::number(i)},
                              {"oname", QByteArray("PARTY NUMBER ") + QByteArray::number(i)},
                              {"date", "20240415"},
                              {"amount", "1000.00"},
                              {"section", "A"}}));
    payment.write(old.file(QStringLiteral("B0002/PAYMENT.DBF")));

    // How much a whole run takes.
    {
        test::TempWorkFolder probe;
        ASSERT_TRUE(migrateFolder(old.path(), store::WorkFolder(probe.path()), options()).ok);
        qint64 bytes = 0;
        QDirIterator it(probe.path(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
        while (it.hasNext())
            bytes += QFileInfo(it.next()).size();
        ASSERT_GT(bytes, 0);
        int failed = 0;
        // One run on a disk of `kb`; true when it went through.
        auto attempt = [&](qint64 kb, bool replacing) {
            const QByteArray size = "size=" + QByteArray::number(kb) + "k";
            SCOPED_TRACE(size.toStdString() + (replacing ? " replacing" : " fresh"));
            test::SmallDisk disk(size.constData());
            const store::WorkFolder onDisk(disk.path());
            if (replacing) {
                // The data brought in before: the first company only.
                test::TempWorkFolder first;
                QFile::copy(old.file(QStringLiteral("Users.dbf")),
                            first.file(QStringLiteral("Users.dbf")));
                DbfWriter one(columnsOf(cat::legacyCompany54()));
                one.add(
                    recordOf(cat::legacyCompany54(), {{"year", "2024-25"}, {"ccode", "A0001"}}));
                one.write(first.file(QStringLiteral("COMPANY.DBF")));
                QDir(first.path()).mkpath(QStringLiteral("A0001"));
                QFile::copy(old.file(QStringLiteral("a0001/OT_MAST.DBF")),
                            first.file(QStringLiteral("A0001/OT_MAST.DBF")));
                if (!migrateFolder(first.path(), onDisk, options()).ok) return false;
            }
            const QStringList before = namesUnder(disk.path());
            const MigrationResult r = migrateFolder(old.path(), onDisk, options(replacing));
            if (r.ok) {
                auto global = store::openGlobalDatabase(onDisk);
                EXPECT_EQ(store::Tables(*global).count(QStringLiteral("company")), 2);
                auto b = store::openCompanyDatabase(onDisk, QStringLiteral("B0002"));
                EXPECT_EQ(store::Tables(*b).count(QStringLiteral("payment")), 3000);
                return true;
            }
            ++failed;
            EXPECT_FALSE(r.error.isEmpty());
            EXPECT_EQ(namesUnder(disk.path()).join(u' ').toStdString(),
                      before.join(u' ').toStdString())
                << r.error.toStdString();
            if (replacing) {
                auto global = store::openGlobalDatabase(onDisk);
                EXPECT_EQ(store::Tables(*global).count(QStringLiteral("company")), 1);
                EXPECT_FALSE(QFileInfo::exists(onDisk.companyDir(QStringLiteral("B0002"))));
            }
            return false;
        };
        if (!test::SmallDisk("size=64k").mounted())
            GTEST_SKIP() << "mounting a small disk is not allowed here";
        const qint64 kb = bytes / 1024;
        for (const bool replacing : {false, true}) {
            // Coarse steps up to the first size that holds the run, then fine steps below
            // it, where the disk fills in the last stages (tags, register, placing).
            int enough = 20;
            while (enough <= 600 && !attempt(kb * enough / 100, replacing))
                enough += 20;
            ASSERT_LE(enough, 600);
            for (int tenths = (enough - 20) * 10; tenths < enough * 10; tenths += 5)
                attempt(kb * tenths / 1000, replacing);
        }
        EXPECT_GT(failed, 0) << "no size was small enough to fail the run";
    }
}

} // namespace
} // namespace nimbral::migrate
