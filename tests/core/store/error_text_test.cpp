#include "core/store/error_text.h"

#include "core/store/database.h"
#include "core/store/table.h"
#include "support/pg_server.h"
#include "support/small_disk.h"

#include <QDir>
#include <QSaveFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace nimbral::store;
using nimbral::test::SmallDisk;

namespace {
std::string s(const QString& t) {
    return t.toStdString();
}

void expectPlain(const QString& text) {
    for (const char* raw : {"SQL", "sqlite", "INSERT", "No error", "disk I/O", "database or disk"})
        EXPECT_FALSE(text.contains(QString::fromLatin1(raw), Qt::CaseInsensitive))
            << s(text) << " holds " << raw;
}
} // namespace

TEST(ErrorText, eachFailureHasItsPlainText) {
    const QString file = QDir::temp().filePath(QStringLiteral("x/company.db"));
    const QString folder = QDir::toNativeSeparators(QDir::temp().filePath(QStringLiteral("x")));
    struct Case {
        int code;
        QString text;
    };
    const Case cases[] = {
        {SQLITE_FULL, QStringLiteral("The disk is full: nothing was written. (%1)").arg(folder)},
        {SQLITE_READONLY,
         QStringLiteral("The folder %1 cannot be written: nothing was written.").arg(folder)},
        {SQLITE_CANTOPEN,
         QStringLiteral("The folder %1 cannot be written: nothing was written.").arg(folder)},
        {SQLITE_READONLY_DBMOVED,
         QStringLiteral("The folder %1 cannot be written: nothing was written.").arg(folder)},
        {SQLITE_NOTADB, damagedText(file)},
        {SQLITE_CORRUPT, damagedText(file)},
        {SQLITE_ERROR, failedText(file)},
        {SQLITE_CONSTRAINT, failedText(file)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code);
        EXPECT_EQ(sqliteFailureText(c.code, file), c.text);
        expectPlain(c.text);
    }
    EXPECT_EQ(diskFullText(QString()), "The disk is full: nothing was written.");
    expectPlain(connectionLostText());
}

// A write that finds no room fails whole with the plain text; the unit leaves nothing.
TEST(ErrorText, aFullDatabaseSaysTheDiskIsFullAndKeepsNothing) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("full.db"));
    auto db = Database::open(path);
    db->execScript(QStringLiteral("CREATE TABLE t (v TEXT)"));
    const int pages = int([&] {
        Statement st = db->prepare(QStringLiteral("PRAGMA page_count"));
        st.step();
        return st.integer(0);
    }());
    db->execScript(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 2));
    try {
        Transaction tx(*db);
        for (int i = 0; i < 200; ++i)
            db->exec(QStringLiteral("INSERT INTO t (v) VALUES (?)"), {QString(4000, u'x')});
        tx.commit();
        FAIL() << "the rows fitted";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), diskFullText(dir.path()));
        EXPECT_EQ(e.code(), SQLITE_FULL);
        expectPlain(e.message());
    }
    Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM t"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 0);
}

TEST(ErrorText, aFileOnAFullDiskAndADatabaseOnAReadOnlyFolderSaySo) {
    {
        SmallDisk disk("size=64k");
        if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk is not allowed here";
        QSaveFile out(disk.path() + QStringLiteral("/statement.txt"));
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        const QByteArray block(4096, 'x');
        bool wrote = true;
        for (int i = 0; i < 64 && wrote; ++i)
            wrote = out.write(block) == block.size();
        const bool committed = wrote && out.commit();
        ASSERT_FALSE(committed);
        const QString text = fileFailureText(out.error(), out.fileName());
        EXPECT_EQ(text, diskFullText(disk.path()));
    }
    {
        SmallDisk disk("size=1m");
        if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk is not allowed here";
        const QString path = disk.path() + QStringLiteral("/company.db");
        {
            auto db = Database::open(path);
            db->execScript(QStringLiteral("CREATE TABLE t (v TEXT)"));
        }
        disk.readOnly();
        try {
            auto db = Database::open(path);
            db->exec(QStringLiteral("INSERT INTO t (v) VALUES ('a')"));
            FAIL() << "wrote on a read-only folder";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), readOnlyText(disk.path()));
            expectPlain(e.message());
        }
    }
}

// The server going away in the middle of a unit is told as a lost connection; the unit
// wrote nothing.
TEST(ErrorText, aServerLostMidUnitSaysSoAndKeepsNothing) {
    NIMBRAL_NEED_BACKEND(nimbral::test::Backend::Postgres);
    nimbral::test::TestStores stores(nimbral::test::Backend::Postgres);
    auto db = stores.open();
    db->execScript(QStringLiteral("CREATE TABLE lost (v TEXT)"));
    auto other = stores.open();
    try {
        Transaction tx(*db);
        db->exec(QStringLiteral("INSERT INTO lost (v) VALUES ('a')"));
        other->exec(QStringLiteral("SELECT pg_terminate_backend(pid) FROM pg_stat_activity WHERE "
                                   "pid <> pg_backend_pid() AND datname = current_database()"));
        db->exec(QStringLiteral("INSERT INTO lost (v) VALUES ('b')"));
        tx.commit();
        FAIL() << "wrote through a lost connection";
    } catch (const StoreError& e) {
        EXPECT_EQ(e.message(), connectionLostText());
    }
    Statement count = other->prepare(QStringLiteral("SELECT count(*) FROM lost"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), 0);
}
