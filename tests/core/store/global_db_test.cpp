#include "core/store/global_db.h"

#include "core/base/release_calendar.h"

#include "core/store/backend.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral::store;
using nimbral::test::Backend;

namespace {
void writeFile(const QString& path, const QByteArray& text) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(text);
}

QByteArray shipped(const QString& name) {
    QFile f(QStringLiteral(NIMBRAL_DATA_SOURCE_DIR "/") + name);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The folder's global tables as they are, without the start-up's loading.
std::unique_ptr<Database> openAsIs(const WorkFolder& work) {
    const StoreBackend b = storeBackend(work);
    return b.onServer() ? Database::openServer(b.connection, kGlobalSchema)
                        : Database::open(work.globalDatabase());
}
} // namespace

// Every case runs on the embedded store and on a PostgreSQL server, unless it says otherwise.
class GlobalDatabase : public nimbral::test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, GlobalDatabase, nimbral::test::kBothBackends,
                         nimbral::test::backendName);

TEST_P(GlobalDatabase, firstStartLoadsReferenceDataOnceAndMakesOneRecordTables) {
    nimbral::test::TempWorkFolder folder;
    const WorkFolder work(folder.path());
    const nimbral::test::TestStores stores(GetParam());
    stores.configure(work);
    {
        auto db = openGlobalDatabase(work);
        Tables t(*db);
        EXPECT_EQ(t.count(QStringLiteral("state")), 38);
        EXPECT_GT(t.count(QStringLiteral("trate")), 100);
        EXPECT_EQ(t.count(QStringLiteral("version")), 1);
        EXPECT_EQ(t.count(QStringLiteral("backdt")), 1);
        EXPECT_FALSE(t.select(QStringLiteral("backdt"))[0].date(QStringLiteral("date")).isValid());
        EXPECT_TRUE(t.hasTag(QStringLiteral("bankmast"), QStringLiteral("bankcode")));
        EXPECT_TRUE(t.hasTag(QStringLiteral("trate"), QStringLiteral("ys")));
        EXPECT_EQ(t.fieldCount(QStringLiteral("company")), 55);
        const auto others = t.select(QStringLiteral("state"))[35];
        EXPECT_EQ(others.text(QStringLiteral("name")), QStringLiteral("OTHERS"));
        EXPECT_EQ(others.text(QStringLiteral("code")), QStringLiteral("99"));
        EXPECT_TRUE(ensureTtrate(t));
        EXPECT_FALSE(ensureTtrate(t));
        EXPECT_EQ(t.count(QStringLiteral("TTRATE")), t.count(QStringLiteral("trate")));
    }
    auto again = openGlobalDatabase(work);
    Tables t(*again);
    EXPECT_EQ(t.count(QStringLiteral("state")), 38);
    EXPECT_EQ(t.count(QStringLiteral("version")), 1);
}

TEST_P(GlobalDatabase, malformedReferenceFileStopsStartUpNamingFileAndLine) {
    nimbral::test::TempWorkFolder data;
    for (const char* n : {"state.csv", "ministry.csv", "section.csv", "trate.csv"})
        writeFile(data.file(QString::fromLatin1(n)), shipped(QString::fromLatin1(n)));
    QByteArray sections = shipped(QStringLiteral("section.csv"));
    const int thirdLine = sections.indexOf('\n', sections.indexOf('\n') + 1) + 1;
    sections.insert(thirdLine, "ZZ,Broken line without its third column\n");
    writeFile(data.file(QStringLiteral("section.csv")), sections);

    nimbral::test::TempWorkFolder folder;
    const nimbral::test::TestStores stores(GetParam());
    stores.configure(WorkFolder(folder.path()));
    try {
        openGlobalDatabase(WorkFolder(folder.path()), data.path());
        FAIL() << "a malformed file was accepted";
    } catch (const ReferenceDataError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("section.csv")))
            << e.message().toStdString();
        EXPECT_TRUE(e.message().contains(QStringLiteral("line 3"))) << e.message().toStdString();
    }
    // Nothing half-loaded stays behind: the next start with good data loads cleanly.
    writeFile(data.file(QStringLiteral("section.csv")), shipped(QStringLiteral("section.csv")));
    auto db = openGlobalDatabase(WorkFolder(folder.path()), data.path());
    EXPECT_EQ(Tables(*db).count(QStringLiteral("section")), 26);
}

namespace {
// A working folder as an earlier release left it: its reference data at the given version,
// one state renamed and one rate row gone, and an older release record.
struct OldFolder {
    nimbral::test::TempWorkFolder folder;
    WorkFolder work{folder.path()};
    nimbral::test::TestStores stores;
    int trateRows = 0;
    OldFolder(Backend backend, int heldVersion) : stores(backend) {
        stores.configure(work);
        auto db = openGlobalDatabase(work);
        Tables t(*db);
        trateRows = t.count(QStringLiteral("trate"));
        t.update(QStringLiteral("state"), t.select(QStringLiteral("state"))[0].recno(),
                 {{QStringLiteral("name"), QStringLiteral("RENAMED BY THE USER")}});
        t.remove(QStringLiteral("trate"), t.select(QStringLiteral("trate"))[0].recno());
        t.update(QStringLiteral("version"), t.select(QStringLiteral("version"))[0].recno(),
                 {{QStringLiteral("version"), 50}});
        db->exec(QStringLiteral("UPDATE nimbral_data_version SET version = ?"), {heldVersion});
    }
    QString firstState(Tables& t) {
        return t.select(QStringLiteral("state"))[0].text(QStringLiteral("name"));
    }
};

int shippedVersion() {
    // Text that is missing or not a number turns into 0, which the test below guards against
    // before it subtracts 1.
    return shipped(QStringLiteral("data_version.txt")).trimmed().toInt();
}
} // namespace

TEST_P(GlobalDatabase, newerShippedDataReplacesTheReferenceTablesOfAnOldFolder) {
    ASSERT_GT(shippedVersion(), 0);
    OldFolder old(GetParam(), shippedVersion() - 1);
    auto db = openGlobalDatabase(old.work);
    Tables t(*db);
    EXPECT_NE(old.firstState(t), QStringLiteral("RENAMED BY THE USER"));
    EXPECT_EQ(t.count(QStringLiteral("trate")), old.trateRows);
    EXPECT_EQ(t.count(QStringLiteral("state")), 38);
    EXPECT_EQ(t.select(QStringLiteral("version"))[0].number(QStringLiteral("version")),
              nimbral::calendar::kReleaseNumberHundredths);
}

TEST_P(GlobalDatabase, folderAtTheShippedDataVersionKeepsItsRows) {
    OldFolder current(GetParam(), shippedVersion());
    auto db = openGlobalDatabase(current.work);
    Tables t(*db);
    EXPECT_EQ(current.firstState(t), QStringLiteral("RENAMED BY THE USER"));
    EXPECT_EQ(t.count(QStringLiteral("trate")), current.trateRows - 1);
    // The release record still follows the running release.
    EXPECT_EQ(t.select(QStringLiteral("version"))[0].number(QStringLiteral("version")),
              nimbral::calendar::kReleaseNumberHundredths);
}

TEST_P(GlobalDatabase, aBrokenNewerDataSetLeavesTheOldReferenceDataWhole) {
    OldFolder old(GetParam(), shippedVersion());
    nimbral::test::TempWorkFolder data;
    for (const char* n : {"state.csv", "ministry.csv", "section.csv"})
        writeFile(data.file(QString::fromLatin1(n)), shipped(QString::fromLatin1(n)));
    // trate is loaded last: the other three are already replaced when it fails.
    writeFile(data.file(QStringLiteral("trate.csv")),
              shipped(QStringLiteral("trate.csv")) + "2026-27,A,1,99,Broken row\n");
    writeFile(data.file(QStringLiteral("data_version.txt")),
              QByteArray::number(shippedVersion() + 1));
    EXPECT_THROW(openGlobalDatabase(old.work, data.path()), ReferenceDataError);

    auto db = openAsIs(old.work);
    Tables t(*db);
    EXPECT_EQ(old.firstState(t), QStringLiteral("RENAMED BY THE USER"));
    EXPECT_EQ(t.count(QStringLiteral("trate")), old.trateRows - 1);
    Statement held = db->prepare(QStringLiteral("SELECT version FROM nimbral_data_version"));
    ASSERT_TRUE(held.step());
    EXPECT_EQ(held.integer(0), shippedVersion());
}

// The file's bytes: the embedded store only.
TEST(GlobalDatabaseFile, anOverwrittenPasswordLeavesNoTraceInTheFile) {
    const QByteArray marker = "sb1:MarkerOfAnOldPasswordValue0123456789";
    // The first case shows the probe finds the old bytes where SQLite keeps them (its
    // default on many builds); the second is the program's own connection.
    for (const bool keepFreedBytes : {true, false}) {
        SCOPED_TRACE(keepFreedBytes);
        nimbral::test::TempWorkFolder folder;
        const WorkFolder work(folder.path());
        {
            auto db = openGlobalDatabase(work);
            if (keepFreedBytes) db->execScript(QStringLiteral("PRAGMA secure_delete = OFF;"));
            Tables t(*db);
            const qint64 recno =
                t.append(QStringLiteral("company"),
                         {{QStringLiteral("ccode"), QStringLiteral("AB001")},
                          {QStringLiteral("password"), QString::fromLatin1(marker)}});
            // A row after it and a longer value: the row moves and its old bytes are freed.
            t.append(QStringLiteral("company"),
                     {{QStringLiteral("ccode"), QStringLiteral("CD002")}});
            t.update(QStringLiteral("company"), recno,
                     {{QStringLiteral("password"), QStringLiteral("sb1:") + QString(120, u'x')}});
            db->execScript(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE);"));
        }
        QByteArray bytes;
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile f(work.globalDatabase() + suffix);
            if (f.open(QIODevice::ReadOnly)) bytes += f.readAll();
        }
        EXPECT_EQ(bytes.contains(marker), keepFreedBytes);
    }
}
