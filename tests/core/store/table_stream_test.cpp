// Cached layouts and statements, the bulk inserter, streaming reads, aggregates, order by tag,
// growing record numbers (old databases too), and write units under a second writer.
#include "core/base/money.h"
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <thread>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

const QString kSample = QStringLiteral("sample");

// Amounts have two decimals and are held as whole hundredths, so 1.5 is stored as 150 and the
// whole numbers used in these tests are hundredths already.
TableDef sample() {
    return {kSample,
            {{QStringLiteral("code"), FieldType::Text, 5, 0},
             {QStringLiteral("amount"), FieldType::Number, 8, 2},
             {QStringLiteral("date"), FieldType::Date, 8, 0}}};
}

struct Fixture {
    test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend,
                     const QList<std::tuple<const char*, qint64, QDate>>& rows = {})
        : stores(backend) {
        t.create(sample());
        Inserter ins(t, kSample);
        for (const auto& [code, amount, date] : rows)
            ins.append(QVariantMap{{QStringLiteral("code"), QString::fromLatin1(code)},
                                   {QStringLiteral("amount"), amount},
                                   {QStringLiteral("date"), date}});
    }
    QStringList codes(const Order& order = {}, const Where& where = {}) {
        QStringList out;
        t.forEach(kSample, where, order,
                  [&](const Row& r) { out << r.text(QStringLiteral("code")); });
        return out;
    }
    QList<qint64> recnos() {
        QList<qint64> out;
        t.forEach(kSample, {}, {}, [&](const Row& r) { out << r.recno(); });
        return out;
    }
};

const QDate d1(2025, 4, 1), d2(2025, 5, 1);

} // namespace

// Every case runs on the embedded store and on a PostgreSQL server, unless it says otherwise.
class TableStream : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, TableStream, test::kBothBackends, test::backendName);
class DatabaseUnits : public TableStream {};
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseUnits, test::kBothBackends, test::backendName);

TEST_P(TableStream, layoutChangesReachCachedLayoutsAndStatements) {
    Fixture f(GetParam(), {{"A", 100, d1}});
    f.t.append(kSample, {{QStringLiteral("code"), QStringLiteral("B")}});
    f.t.addField(kSample, {QStringLiteral("user"), FieldType::Text, 4, 0});
    const qint64 rec = f.t.append(kSample, {{QStringLiteral("user"), QStringLiteral("ana")}});
    EXPECT_EQ(f.t.get(kSample, rec)->text(QStringLiteral("user")), QStringLiteral("ana"));
    f.t.changeField(kSample, {QStringLiteral("user"), FieldType::Text, 3, 0});
    // The narrower width holds at once: no stale layout lets four characters in.
    EXPECT_THROW(f.t.append(kSample, {{QStringLiteral("user"), QStringLiteral("abcd")}}),
                 StoreError);
    EXPECT_EQ(f.t.fieldWidth(kSample, QStringLiteral("user")), 3);
    {
        Transaction tx(*f.db); // a layout change undone with its unit is forgotten too
        f.t.addField(kSample, {QStringLiteral("extra"), FieldType::Text, 4, 0});
        EXPECT_TRUE(f.t.layout(kSample).field(QStringLiteral("extra")));
    }
    EXPECT_FALSE(f.t.layout(kSample).field(QStringLiteral("extra")));
    EXPECT_THROW(f.t.append(kSample, {{QStringLiteral("extra"), QStringLiteral("x")}}), StoreError);
}

TEST_P(TableStream, anotherConnectionsLayoutChangeIsSeen) {
    test::TestStores stores(GetParam());
    auto a = stores.open();
    auto b = stores.open();
    Tables ta(*a), tb(*b);
    ta.create(sample());
    EXPECT_EQ(tb.fieldCount(kSample), 3);
    ta.addField(kSample, {QStringLiteral("user"), FieldType::Text, 4, 0});
    EXPECT_EQ(tb.fieldCount(kSample), 4);
    tb.append(kSample, {{QStringLiteral("user"), QStringLiteral("ana")}});
    EXPECT_EQ(ta.select(kSample)[0].text(QStringLiteral("user")), QStringLiteral("ana"));
}

TEST_P(TableStream, inserterStoresByNameOrPositionAndRefusesWithoutAddingARow) {
    Fixture f(GetParam());
    Inserter ins(f.t, kSample);
    const qint64 a = ins.append(QVariantMap{{QStringLiteral("CODE"), QStringLiteral("A  ")},
                                            {QStringLiteral("amount"), QStringLiteral("1.5")}});
    const qint64 b = ins.append(QVariantList{QStringLiteral("B"), qint64(250), d2});
    EXPECT_THROW(ins.append(QVariantList{QStringLiteral("TOOLONG")}), StoreError);
    EXPECT_THROW(ins.append(QVariantList{1, 2, 3, 4}), StoreError);
    const qint64 c = ins.append(QVariantList{});
    EXPECT_LT(a, b);
    EXPECT_LT(b, c);
    const auto rows = f.t.select(kSample);
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text(QStringLiteral("code")), QStringLiteral("A"));
    EXPECT_EQ(rows[0].number(QStringLiteral("amount")), 150);
    EXPECT_EQ(rows[1].date(QStringLiteral("date")), d2);
    EXPECT_FALSE(rows[2].date(QStringLiteral("date")).isValid());
    EXPECT_EQ(rows[2].text(QStringLiteral("code")), QString());
}

// The inserter binds values straight from their types; what it stores must be what the
// general path (update, through toStored) stores, and what it refuses it must refuse in the
// same words, whatever names the rows before gave.
TEST_P(TableStream, inserterStoresAndRefusesAsTheGeneralPathDoes) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    Tables t(*db);
    const QString kinds = QStringLiteral("kinds");
    t.create({kinds,
              {{QStringLiteral("text"), FieldType::Text, 6, 0},
               {QStringLiteral("money"), FieldType::Number, 9, 2},
               {QStringLiteral("rate"), FieldType::Number, 7, 3},
               {QStringLiteral("whole"), FieldType::Number, 5, 0},
               {QStringLiteral("date"), FieldType::Date, 8, 0},
               {QStringLiteral("stamp"), FieldType::DateTime, 8, 0},
               {QStringLiteral("flag"), FieldType::Logical, 1, 0}}});
    const TableDef def = t.layout(kinds);
    const QList<QVariantMap> rows = {
        {{QStringLiteral("text"), QStringLiteral("M\u00fcller  ")},
         {QStringLiteral("money"), QVariant::fromValue(Money::fromPaise(-12345))},
         {QStringLiteral("rate"), QVariant::fromValue(Rate::fromThousandths(1500))},
         {QStringLiteral("whole"), 42},
         {QStringLiteral("date"), d1},
         {QStringLiteral("stamp"), QDateTime(d2, QTime(9, 30))},
         {QStringLiteral("flag"), true}},
        {{QStringLiteral("text"), QString()},
         {QStringLiteral("money"), QStringLiteral("12.5")},
         {QStringLiteral("whole"), qint64(-9999)},
         {QStringLiteral("date"), QStringLiteral("2025-04-01")},
         {QStringLiteral("flag"), QStringLiteral("Y")}},
        {{QStringLiteral("TEXT"), QStringLiteral("\u20b9 ab")},
         {QStringLiteral("money"), 1.25},
         {QStringLiteral("date"), QDate()},
         {QStringLiteral("whole"), true}},
        {},
        {{QStringLiteral("flag"), 0}, {QStringLiteral("text"), QStringLiteral("abcdef")}},
    };
    Inserter ins(t, kinds);
    const auto asList = [&](const QVariantMap& m) {
        QVariantList out(def.fields.size());
        for (auto it = m.cbegin(); it != m.cend(); ++it)
            out[def.indexOf(it.key())] = it.value();
        return out;
    };
    // Twice over, so that names are met both fresh and as the row before gave them.
    for (int round = 0; round < 2; ++round) {
        for (const QVariantMap& values : rows) {
            const qint64 byName = ins.append(values);
            const qint64 byPosition = ins.append(asList(values));
            const qint64 general = ins.append(QVariantMap{});
            t.update(kinds, general, values);
            const QVariantMap want = t.get(kinds, general)->values();
            EXPECT_EQ(t.get(kinds, byName)->values(), want) << round;
            EXPECT_EQ(t.get(kinds, byPosition)->values(), want) << round;
        }
    }
    EXPECT_EQ(t.get(kinds, 1)->text(QStringLiteral("text")), QStringLiteral("M\u00fcller"));

    const QList<QVariantMap> refused = {
        {{QStringLiteral("text"), QStringLiteral("seven c")}},
        {{QStringLiteral("whole"), 123456}},
        {{QStringLiteral("whole"), QVariant::fromValue(Money::fromPaise(1))}},
        {{QStringLiteral("money"), QVariant::fromValue(Money::fromPaise(100000000))}},
        {{QStringLiteral("money"), QStringLiteral("abc")}},
        {{QStringLiteral("date"), QStringLiteral("31/02/2025")}},
        {{QStringLiteral("flag"), QStringLiteral("maybe")}},
        {{QStringLiteral("text"), QStringLiteral("a")},
         {QStringLiteral("TEXT"), QStringLiteral("b")}},
        {{QStringLiteral("money"), 1}, {QStringLiteral("nosuch"), 1}},
    };
    const int before = t.count(kinds);
    const qint64 target = ins.append(QVariantMap{});
    for (const QVariantMap& values : refused) {
        QString general, inserted;
        try {
            t.update(kinds, target, values);
        } catch (const StoreError& e) {
            general = e.message();
        }
        try {
            ins.append(values);
        } catch (const StoreError& e) {
            inserted = e.message();
        }
        EXPECT_FALSE(general.isEmpty()) << qPrintable(values.keys().join(u','));
        EXPECT_EQ(inserted, general);
    }
    EXPECT_EQ(t.count(kinds), before + 1);
    // A refused row leaves nothing bound that the next row would store.
    const qint64 after = ins.append(QVariantMap{{QStringLiteral("whole"), 7}});
    EXPECT_EQ(t.get(kinds, after)->values(), [&] {
        QVariantMap m = t.get(kinds, target)->values();
        m[QStringLiteral("whole")] = qint64(7);
        return m;
    }());
}

TEST_P(TableStream, streamedRowsFollowTheOrderAndCopiesOutliveTheCursor) {
    Fixture f(GetParam(), {{"C", 300, d2}, {"A", 100, d2}, {"B", 200, d1}, {"A", 50, d1}});
    struct Case {
        Order order;
        QStringList want;
    };
    const Case cases[] = {
        {{}, {"C", "A", "B", "A"}},
        {{QStringLiteral("code")}, {"A", "A", "B", "C"}},
        {{QStringLiteral("DATE"), QStringLiteral("code")}, {"A", "B", "A", "C"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order.fields().join(u',').toStdString());
        EXPECT_EQ(f.codes(c.order), c.want);
        QStringList listed;
        for (const Row& r : f.t.select(kSample, {}, c.order))
            listed << r.text(QStringLiteral("code"));
        EXPECT_EQ(listed, c.want);
    }
    // A kept copy holds its own values; a nested read of the same query gets its own statement.
    QList<Row> kept;
    int inner = 0;
    f.t.forEach(kSample, {}, {QStringLiteral("code")}, [&](const Row& r) {
        kept << r;
        inner += f.codes({QStringLiteral("code")}).size();
    });
    EXPECT_EQ(inner, 16);
    ASSERT_EQ(kept.size(), 4);
    EXPECT_EQ(kept[0].number(QStringLiteral("amount")), 100);
    EXPECT_EQ(kept[3].text(QStringLiteral("code")), QStringLiteral("C"));
    EXPECT_EQ(kept[3].values().value(QStringLiteral("amount")).toLongLong(), 300);

    // A read of chosen fields gives their values and nothing else.
    QList<qint64> chosen;
    f.t.forEach(kSample, {}, {QStringLiteral("code")}, {QStringLiteral("AMOUNT")},
                [&](const Row& r) { chosen << r.money(QStringLiteral("amount")).paise(); });
    EXPECT_EQ(chosen, (QList<qint64>{100, 50, 200, 300}));
    EXPECT_THROW(f.t.forEach(kSample, {}, {}, {QStringLiteral("amount")},
                             [](const Row& r) { r.text(QStringLiteral("code")); }),
                 StoreError);

    Cursor cur =
        f.t.cursor(kSample, Where::equals({{QStringLiteral("code"), QStringLiteral("A")}}));
    QList<qint64> amounts;
    while (cur.next())
        amounts << cur.row().number(QStringLiteral("amount"));
    EXPECT_EQ(amounts, (QList<qint64>{100, 50}));
}

TEST_P(TableStream, sumsCountsAndGroupSumsAreExact) {
    Fixture f(GetParam(), {{"A", 10, d1}, {"B", 1999999, d1}, {"A", -3, d2}, {"C", 7, d2}});
    f.t.remove(kSample, 4); // deleted rows count nowhere
    EXPECT_EQ(f.t.sum(kSample, QStringLiteral("amount")), 2000006);
    EXPECT_EQ(f.t.sum(kSample, QStringLiteral("AMOUNT"),
                      Where::equals({{QStringLiteral("code"), QStringLiteral("A")}})),
              7);
    EXPECT_EQ(f.t.sum(kSample, QStringLiteral("amount"),
                      Where::equals({{QStringLiteral("code"), QStringLiteral("Z")}})),
              0);
    EXPECT_EQ(f.t.count(kSample, Where::equals({{QStringLiteral("date"), d1}})), 2);
    EXPECT_THROW(f.t.sum(kSample, QStringLiteral("code")), StoreError);

    const auto groups = f.t.groupSum(kSample, {QStringLiteral("code")}, {QStringLiteral("amount")});
    ASSERT_EQ(groups.size(), 2);
    EXPECT_EQ(groups[0].keys, QVariantList{QStringLiteral("A")});
    EXPECT_EQ(groups[0].sums, QList<qint64>{7});
    EXPECT_EQ(groups[0].count, 2);
    EXPECT_EQ(groups[1].keys, QVariantList{QStringLiteral("B")});
    EXPECT_EQ(groups[1].sums, QList<qint64>{1999999});
    const auto byDate = f.t.groupSum(kSample, {QStringLiteral("date")}, {QStringLiteral("amount")},
                                     Where(QStringLiteral("\"amount\" > ?"), {0}));
    ASSERT_EQ(byDate.size(), 1);
    EXPECT_EQ(byDate[0].keys, QVariantList{QVariant(d1)});
    EXPECT_EQ(byDate[0].sums, QList<qint64>{2000009});
}

TEST_P(TableStream, orderByTagFollowsTheTagsKey) {
    Fixture f(GetParam(), {{"B", 1, d2}, {"A", 2, d2}, {"B", 3, d1}});
    f.t.makeTag({kSample,
                 QStringLiteral("codedate"),
                 QStringLiteral("code+dtos(date)"),
                 {QStringLiteral("code"), QStringLiteral("date")}});
    EXPECT_EQ(f.codes(byTag(QStringLiteral("codedate"))), (QStringList{"A", "B", "B"}));
    EXPECT_EQ(
        f.t.first(kSample, {}, byTag(QStringLiteral("CODEDATE")))->number(QStringLiteral("amount")),
        2);
    // Remade on other fields, the tag orders by its new key.
    f.t.makeTag(
        {kSample, QStringLiteral("codedate"), QStringLiteral("date"), {QStringLiteral("date")}});
    EXPECT_EQ(f.codes(byTag(QStringLiteral("codedate"))), (QStringList{"B", "B", "A"}));
    EXPECT_THROW(f.codes(byTag(QStringLiteral("nosuch"))), StoreError);

    // A catalogue tag not made yet still names its fields.
    Tables& t = f.t;
    t.create(catalogue::payment());
    Inserter pay(t, QStringLiteral("payment"));
    pay.append(
        QVariantMap{{QStringLiteral("ocode"), QStringLiteral("Z")}, {QStringLiteral("date"), d1}});
    pay.append(
        QVariantMap{{QStringLiteral("ocode"), QStringLiteral("Y")}, {QStringLiteral("date"), d2}});
    QStringList ocodes;
    t.forEach(QStringLiteral("payment"), {}, byTag(QStringLiteral("ocodedat")),
              [&](const Row& r) { ocodes << r.text(QStringLiteral("ocode")); });
    EXPECT_EQ(ocodes, (QStringList{"Y", "Z"}));
}

TEST_P(TableStream, recordNumbersOnlyGrowAcrossDeleteRestoreAndPack) {
    struct Case {
        const char* name;
        std::function<void(Tables&)> before;
        qint64 next; // the number the following append gets
    };
    const Case cases[] = {
        {"nothing", [](Tables&) {}, 4},
        {"last deleted", [](Tables& t) { t.remove(kSample, 3); }, 4},
        {"last deleted and packed",
         [](Tables& t) {
             t.remove(kSample, 3);
             t.pack(kSample);
         },
         4},
        {"deleted, restored",
         [](Tables& t) {
             t.remove(kSample, 3);
             t.restore(kSample, 3);
         },
         4},
        {"zapped: nothing left to collide with", [](Tables& t) { t.zap(kSample); }, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Fixture f(GetParam(), {{"A", 1, d1}, {"B", 2, d1}, {"C", 3, d1}});
        c.before(f.t);
        EXPECT_EQ(f.t.append(kSample, {}), c.next);
    }
}

TEST(TableStreamEmbedded, anOlderDatabaseKeepsItsNumbersRowsAndTagsWhenItFirstGrows) {
    test::TempWorkFolder folder;
    const QString path = folder.file(QStringLiteral("old.db"));
    {
        // Tables as an earlier release made them: no AUTOINCREMENT, the highest number deleted.
        auto db = Database::open(path);
        Tables t(*db);
        t.create(sample());
        db->execScript(QStringLiteral(
            "DROP TABLE sample; CREATE TABLE sample (recno INTEGER PRIMARY KEY, code TEXT NOT NULL "
            "DEFAULT '', amount INTEGER NOT NULL DEFAULT 0, date TEXT);"
            "INSERT INTO sample (recno, code) VALUES (1, 'A'), (2, 'B');"
            "INSERT INTO sample__deleted (recno, code) VALUES (7, 'GONE');"));
        t.makeTag(
            {kSample, QStringLiteral("code"), QStringLiteral("code"), {QStringLiteral("code")}});
    }
    auto db = Database::open(path);
    Tables t(*db);
    const qint64 rec = t.append(kSample, {{QStringLiteral("code"), QStringLiteral("N")}});
    EXPECT_EQ(rec, 8);
    t.restore(kSample, 7);
    t.remove(kSample, 8);
    t.pack(kSample);
    EXPECT_EQ(t.append(kSample, {}), 9);
    QStringList codes;
    t.forEach(kSample, {}, byTag(QStringLiteral("code")), [&](const Row& r) {
        codes << QStringLiteral("%1:%2").arg(r.text(QStringLiteral("code"))).arg(r.recno());
    });
    EXPECT_EQ(codes, (QStringList{":9", "A:1", "B:2", "GONE:7"}));
    EXPECT_EQ(t.tagFields(kSample, QStringLiteral("code")), QStringList{QStringLiteral("code")});
    db.reset();
    auto again = Database::open(path);
    EXPECT_EQ(Tables(*again).append(kSample, {}), 10);
}

TEST_P(DatabaseUnits, aSecondWriterWaitsForTheLockAndIsToldPlainlyWhenItOutlastsTheWait) {
    test::TestStores stores(GetParam());
    auto a = stores.open();
    auto b = stores.open();
    Tables ta(*a), tb(*b);
    ta.create(sample());
    tb.count(kSample);

    auto held = std::make_unique<Transaction>(*a);
    ta.append(kSample, {{QStringLiteral("code"), QStringLiteral("A")}});
    b->setBusyTimeout(50);
    for (int attempt = 0; attempt < 2; ++attempt) {
        SCOPED_TRACE(attempt == 0 ? "unit" : "single append");
        try {
            if (attempt == 0) {
                Transaction tx(*b);
            } else {
                tb.append(kSample, {{QStringLiteral("code"), QStringLiteral("B")}});
            }
            ADD_FAILURE() << "the second writer did not wait for the lock";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), kDataInUseMessage);
        }
    }

    // With time enough, the second writer's unit starts once the first commits.
    b->setBusyTimeout(10000);
    std::thread release([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        held->commit();
    });
    {
        Transaction tx(*b);
        tb.append(kSample, {{QStringLiteral("code"), QStringLiteral("B")}});
        tx.commit();
    }
    release.join();
    held.reset();
    EXPECT_EQ(ta.count(kSample), 2);
}

// Long reads map the file while one lives, nested ones too, and leave the connection as it was.
TEST(LongReadsTest, mapTheFileWhileALongReadLivesAndNoLonger) {
    test::TestStores stores(Backend::Sqlite);
    auto db = stores.open();
    const auto mapped = [&] {
        Statement st = db->prepare(QStringLiteral("PRAGMA mmap_size"));
        return st.step() ? st.integer(0) : -1;
    };
    const qint64 before = mapped();
    {
        LongReads outer(*db);
        EXPECT_GT(mapped(), 0);
        { LongReads inner(*db); }
        EXPECT_GT(mapped(), 0) << "an inner read's end must not end the outer one's settings";
    }
    EXPECT_EQ(mapped(), before);
}
