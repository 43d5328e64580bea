#include "core/migrate/migration_request.h"

#include "core/migrate/dbf_writer.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

namespace nimbral::migrate {
namespace {

namespace cat = store::catalogue;
using testing::columnsOf;
using testing::DbfWriter;
using testing::recordOf;

// An earlier release's folder: one company record and its folder with two collections.
void writeOldFolder(const QString& folder) {
    QDir(folder).mkpath(QStringLiteral("B0002"));
    DbfWriter company(columnsOf(cat::company()));
    company.add(
        recordOf(cat::company(), {{"year", "2025-26"}, {"ccode", "B0002"}, {"cname", "OLD"}}));
    company.write(QDir(folder).filePath(QStringLiteral("COMPANY.DBF")));
    DbfWriter payment(columnsOf(cat::payment()));
    for (const char* code : {"C1", "C2"})
        payment.add(
            recordOf(cat::payment(), {{"ccode", "B0002"}, {"year", "2025-26"}, {"ocode", code}}));
    payment.write(QDir(folder).filePath(QStringLiteral("B0002/PAYMENT.DBF")));
}

class MigrationRequestTest : public ::testing::Test {
protected:
    test::TempWorkFolder old;
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    platform::MemoryKeyStore keys;
};

TEST_F(MigrationRequestTest, aRequestReadsBackAsWrittenUntilRemoved) {
    EXPECT_FALSE(requestedMigration(work));
    const MigrationRequest cases[] = {
        {QStringLiteral("/data/old release/NIMBRAL"), true},
        {QStringLiteral(" /data/with spaces "), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.from.toStdString());
        ASSERT_TRUE(requestMigration(work, c));
        const auto read = requestedMigration(work);
        ASSERT_TRUE(read);
        EXPECT_EQ(read->from, c.from);
        EXPECT_EQ(read->replace, c.replace);
    }
    removeMigrationRequest(work);
    EXPECT_FALSE(requestedMigration(work));
    EXPECT_FALSE(runRequestedMigration(work, keys));
}

TEST_F(MigrationRequestTest, theStartUpRunBringsTheFolderInAndRemovesTheRequest) {
    writeOldFolder(old.path());
    ASSERT_TRUE(requestMigration(work, {old.path(), false}));
    qint64 lastDone = 0, total = 0;
    const auto run = runRequestedMigration(work, keys, [&](const MigrationProgress& p) {
        lastDone = p.done;
        total = p.total;
    });
    ASSERT_TRUE(run);
    ASSERT_TRUE(run->result.ok) << run->result.error.toStdString();
    EXPECT_EQ(run->request.from, old.path());
    EXPECT_EQ(total, 3);
    EXPECT_EQ(lastDone, 3);
    EXPECT_FALSE(requestedMigration(work));
    {
        auto global = store::openGlobalDatabase(work);
        EXPECT_EQ(store::Tables(*global).count(QStringLiteral("company")), 1);
        auto company = store::openCompanyDatabase(work, QStringLiteral("B0002"));
        EXPECT_EQ(store::Tables(*company).count(QStringLiteral("payment")), 2);
    }

    // The request's replace reaches the migration: without it a second run is refused.
    ASSERT_TRUE(requestMigration(work, {old.path(), false}));
    const auto again = runRequestedMigration(work, keys);
    ASSERT_TRUE(again);
    EXPECT_FALSE(again->result.ok);
    EXPECT_TRUE(again->result.error.contains(QStringLiteral("already holds data")));
    ASSERT_TRUE(requestMigration(work, {old.path(), true}));
    EXPECT_TRUE(runRequestedMigration(work, keys)->result.ok);
}

TEST_F(MigrationRequestTest, aFailedRunSaysWhyAndIsNotTriedAgain) {
    QDir(old.path()).mkpath(QStringLiteral("B0002"));
    DbfWriter::writeFile(QDir(old.path()).filePath(QStringLiteral("B0002/payment.dbf")),
                         QByteArray("\x30\x7c\x05", 3));
    const struct {
        const char* label;
        QString from;
        const char* says;
    } cases[] = {
        {"truncated table", old.path(), "payment.dbf"},
        {"no folder named", QString(), "names no folder"},
        {"folder gone", old.file(QStringLiteral("gone")), "no such folder"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        ASSERT_TRUE(requestMigration(work, {c.from, true}));
        const auto run = runRequestedMigration(work, keys);
        ASSERT_TRUE(run);
        EXPECT_FALSE(run->result.ok);
        EXPECT_TRUE(run->result.error.contains(QString::fromLatin1(c.says)))
            << run->result.error.toStdString();
        EXPECT_FALSE(requestedMigration(work));
        EXPECT_FALSE(QFileInfo::exists(work.companyDir(QStringLiteral("B0002"))));
    }
}

TEST(LooksLikeEarlierRelease, findsItsTablesWithoutReadingThem) {
    test::TempWorkFolder root;
    const QDir dir(root.path());
    for (const char* sub : {"global", "company", "other", "empty"})
        dir.mkpath(QString::fromLatin1(sub));
    DbfWriter::writeFile(dir.filePath(QStringLiteral("global/Users.dbf")), "x");
    dir.mkpath(QStringLiteral("company/a0001"));
    DbfWriter::writeFile(dir.filePath(QStringLiteral("company/a0001/OT_MAST.DBF")), "x");
    // Table files in a folder that is no company code, or of tables the release never had.
    dir.mkpath(QStringLiteral("other/backup"));
    DbfWriter::writeFile(dir.filePath(QStringLiteral("other/backup/payment.dbf")), "x");
    DbfWriter::writeFile(dir.filePath(QStringLiteral("other/stock.dbf")), "x");
    const struct {
        const char* folder;
        bool looks;
    } cases[] = {{"global", true}, {"company", true},  {"other", false},
                 {"empty", false}, {"missing", false}, {"", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder);
        const QString path = *c.folder ? dir.filePath(QString::fromLatin1(c.folder)) : QString();
        EXPECT_EQ(looksLikeEarlierRelease(path), c.looks);
    }
}

} // namespace
} // namespace nimbral::migrate
