// A long read streamed over several of the server's batches: every row in order, with other
// reads and writes run on the same connection between its rows, in a unit or outside one.
#include "core/store/database.h"

#include "support/pg_server.h"

#include <gtest/gtest.h>
#include <optional>

using namespace nimbral;
using namespace nimbral::store;

namespace {

constexpr int kRows = 45000; // more than two batches of a long read on the server

} // namespace

class LongRead : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LongRead, test::kBothBackends, test::backendName);

TEST_P(LongRead, everyRowComesInOrderWhileOtherStatementsRunBetweenItsRows) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    db->execScript(QStringLiteral("CREATE TABLE big (n BIGINT, code TEXT, day DATE);"
                                  "CREATE TABLE note (n BIGINT)"));
    db->exec(QStringLiteral("INSERT INTO big (n, code) WITH RECURSIVE s(i) AS (SELECT 1 UNION "
                            "ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i, 'C' || i FROM s")
                 .arg(kRows));
    db->exec(QStringLiteral("UPDATE big SET day = ? WHERE n % 2 = 0"), {QDate(2025, 4, 1)});
    LongReads reads(*db);
    for (const bool inUnit : {false, true}) {
        SCOPED_TRACE(inUnit ? "in a unit" : "outside a unit");
        std::optional<Transaction> unit;
        if (inUnit) unit.emplace(*db);
        Statement st = db->stream(QStringLiteral("SELECT n, code, day FROM big ORDER BY n"));
        qint64 n = 0;
        QString code;
        while (st.step()) {
            ++n;
            ASSERT_EQ(st.integer(0), n);
            st.textInto(1, code);
            ASSERT_EQ(code, QStringLiteral("C%1").arg(n));
            ASSERT_EQ(st.date(2), n % 2 ? QDate() : QDate(2025, 4, 1));
            // Just after a batch has come (the next one then on its way) and in between.
            if (n % 10000 != 1) continue;
            {
                Transaction write(*db);
                db->exec(QStringLiteral("INSERT INTO note (n) VALUES (?)"), {n});
                write.commit();
            }
            EXPECT_EQ(db->inTransaction(), inUnit);
            EXPECT_EQ(db->exec(QStringLiteral("INSERT INTO note (n) VALUES (?)"), {-n}), 1);
            Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM note"));
            ASSERT_TRUE(count.step());
            EXPECT_EQ(count.integer(0), n / 10000 * 2 + 2);
        }
        EXPECT_EQ(n, kRows);
        if (unit) unit->commit();
        EXPECT_EQ(db->exec(QStringLiteral("DELETE FROM note")), 10);
    }
    // A read left midway, its next batch asked for, leaves the connection to the next statement.
    {
        Statement half = db->stream(QStringLiteral("SELECT n FROM big ORDER BY n"));
        for (int i = 0; i < 25000; ++i)
            ASSERT_TRUE(half.step());
    }
    EXPECT_FALSE(db->inTransaction());
    Statement count = db->prepare(QStringLiteral("SELECT count(*) FROM big WHERE day IS NULL"));
    ASSERT_TRUE(count.step());
    EXPECT_EQ(count.integer(0), kRows / 2);
}

// Outside a unit a long read keeps the rows as they stood when it began, however units change
// them meanwhile; two such reads may be open at once, and a failed one spoils no later read.
TEST_P(LongRead, readsOutsideAUnitSeeTheRowsAsTheyStoodAtTheirStart) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    db->execScript(QStringLiteral("CREATE TABLE big (n BIGINT, code TEXT)"));
    db->exec(QStringLiteral("INSERT INTO big (n, code) WITH RECURSIVE s(i) AS (SELECT 1 UNION "
                            "ALL SELECT i + 1 FROM s WHERE i < %1) SELECT i, 'C' || i FROM s")
                 .arg(kRows));
    LongReads reads(*db);
    EXPECT_THROW(db->stream(QStringLiteral("SELECT nope FROM big")).step(), StoreError);
    Statement outer = db->stream(QStringLiteral("SELECT n, code FROM big ORDER BY n"));
    qint64 n = 0;
    while (outer.step()) {
        ++n;
        ASSERT_EQ(outer.integer(0), n);
        ASSERT_EQ(outer.text(1), QStringLiteral("C%1").arg(n));
        if (n != 1) continue;
        {
            Transaction change(*db);
            db->exec(QStringLiteral("UPDATE big SET code = 'X' WHERE n > 1"));
            db->exec(QStringLiteral("DELETE FROM big WHERE n > ?"), {kRows - 10});
            change.commit();
        }
        Statement inner = db->stream(QStringLiteral("SELECT count(*) FROM big WHERE code = 'X'"));
        ASSERT_TRUE(inner.step());
        EXPECT_EQ(inner.integer(0), kRows - 11);
    }
    EXPECT_EQ(n, kRows);
    EXPECT_FALSE(db->inTransaction());
    Statement after = db->stream(QStringLiteral("SELECT count(*) FROM big"));
    ASSERT_TRUE(after.step());
    EXPECT_EQ(after.integer(0), kRows - 10);
}
