// Streamed reads with other statements between their rows: nested reads and writes inside a
// forEach, inside and outside a unit, and cursors left half read by a unit that fails. On the
// server the rows come through cursors a batch at a time, so these cross the batch size.
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <optional>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

const QString kSample = QStringLiteral("sample");
const QString kCode = QStringLiteral("code");
constexpr int kRows = 4500; // more than two of the server's batches

struct Fixture {
    test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend) : stores(backend) {
        t.create(
            {kSample,
             {{kCode, FieldType::Text, 6, 0}, {QStringLiteral("n"), FieldType::Number, 8, 0}}});
        t.create({QStringLiteral("seen"), {{kCode, FieldType::Text, 6, 0}}});
        Transaction tx(*db);
        Inserter ins(t, kSample);
        for (int i = 0; i < kRows; ++i)
            ins.append(
                QVariantMap{{kCode, QStringLiteral("C%1").arg(i)}, {QStringLiteral("n"), i}});
        tx.commit();
    }
    // Cursors still open on the server (none on SQLite).
    qint64 openCursors() {
        if (!db->onServer()) return 0;
        Statement st = db->prepare(
            QStringLiteral("SELECT count(*) FROM pg_cursors WHERE name LIKE 'nimbral_c%'"));
        return st.step() ? st.integer(0) : -1;
    }
};

} // namespace

class StreamNesting : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, StreamNesting, test::kBothBackends, test::backendName);

TEST_P(StreamNesting, readsAndWritesBetweenTheRowsOfAStreamedRead) {
    for (const bool inUnit : {false, true}) {
        SCOPED_TRACE(inUnit ? "inside a unit" : "outside a unit");
        Fixture f(GetParam());
        std::optional<Transaction> tx;
        if (inUnit) tx.emplace(*f.db);
        qint64 expected = 0, seen = 0, nestedRows = 0;
        f.t.forEach(kSample, {}, {}, [&](const Row& r) {
            EXPECT_EQ(r.number(QStringLiteral("n")), expected++);
            if (r.number(QStringLiteral("n")) % 1000 == 0) {
                // A second streamed read of the same table, to its end, then a write.
                f.t.forEach(kSample, Where::equals({{kCode, QStringLiteral("C7")}}), {},
                            [&](const Row&) { ++nestedRows; });
                f.t.append(QStringLiteral("seen"), {{kCode, r.text(kCode)}});
            }
            ++seen;
        });
        if (tx) tx->commit();
        EXPECT_EQ(seen, kRows);
        EXPECT_EQ(nestedRows, 5);
        EXPECT_EQ(f.t.count(QStringLiteral("seen")), 5);
        EXPECT_EQ(f.openCursors(), 0);
    }
}

TEST_P(StreamNesting, aCursorLeftHalfReadByAFailedUnitLeavesTheNextUnitsWhole) {
    Fixture f(GetParam());
    // Held open before any unit, then read on inside one that fails.
    Cursor outer = f.t.cursor(kSample);
    ASSERT_TRUE(outer.next());
    try {
        Transaction tx(*f.db);
        Cursor inner = f.t.cursor(kSample);
        for (int i = 0; i < 2500 && inner.next();)
            ++i;
        ASSERT_TRUE(outer.next());
        f.t.append(QStringLiteral("seen"), {{kCode, QStringLiteral("X")}});
        f.db->exec(QStringLiteral("SELECT nosuch FROM sample")); // fails the unit on the server
        tx.commit();
        FAIL() << "a missing column was read";
    } catch (const StoreError&) {
    }
    {
        // A cursor of a unit that ended with it, and then one outliving a committed unit.
        Transaction tx(*f.db);
        f.t.append(QStringLiteral("seen"), {{kCode, QStringLiteral("Y")}});
        Cursor c = f.t.cursor(kSample);
        ASSERT_TRUE(c.next());
        tx.commit();
    }
    EXPECT_EQ(f.t.count(QStringLiteral("seen")), 1);
    int rest = 0;
    while (outer.next())
        ++rest;
    EXPECT_EQ(rest, kRows - 2);
    EXPECT_EQ(f.openCursors(), 0);
}
