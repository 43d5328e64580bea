#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

TableDef sample() {
    return {QStringLiteral("sample"),
            {{QStringLiteral("code"), FieldType::Text, 5, 0},
             {QStringLiteral("amount"), FieldType::Number, 8, 2},
             {QStringLiteral("date"), FieldType::Date, 8, 0},
             {QStringLiteral("flag"), FieldType::Logical, 1, 0}}};
}

struct Fixture {
    nimbral::test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend) : stores(backend) {
        t.create(sample());
        for (const char* c : {"C", "A", "B", "A"})
            t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QString::fromLatin1(c)}});
    }
    QStringList codes(const QStringList& order = {}) {
        QStringList out;
        for (const Row& r : t.select(QStringLiteral("sample"), {}, order))
            out << r.text(QStringLiteral("code"));
        return out;
    }
};

} // namespace

// Every case runs on the embedded store and on a PostgreSQL server.
class Table : public nimbral::test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Table, nimbral::test::kBothBackends, nimbral::test::backendName);
class DatabaseUse : public Table {};
INSTANTIATE_TEST_SUITE_P(Backends, DatabaseUse, nimbral::test::kBothBackends,
                         nimbral::test::backendName);

TEST_P(Table, equalKeysKeepStoredOrderAndPackKeepsRecordOrder) {
    Fixture f(GetParam());
    const auto rows = f.t.select(QStringLiteral("sample"));
    f.t.remove(QStringLiteral("sample"), rows[1].recno());
    f.t.pack(QStringLiteral("sample"));
    f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("A")}});
    EXPECT_EQ(f.codes(), (QStringList{"C", "B", "A", "A"}));
    const auto sorted = f.t.select(QStringLiteral("sample"), {}, {QStringLiteral("code")});
    ASSERT_EQ(sorted.size(), 4);
    EXPECT_LT(sorted[0].recno(), sorted[1].recno()); // the two A's in the order stored
}

TEST_P(Table, deletedRowsAreInvisibleToEveryReadAndRestorableUntilPack) {
    Fixture f(GetParam());
    const qint64 gone = f.t.select(QStringLiteral("sample"))[1].recno(); // "A"
    f.t.remove(QStringLiteral("sample"), gone);
    const Where a = Where::equals({{QStringLiteral("code"), QStringLiteral("A")}});
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 3);
    EXPECT_EQ(f.t.count(QStringLiteral("sample"), a), 1);
    EXPECT_FALSE(f.t.get(QStringLiteral("sample"), gone));
    EXPECT_EQ(f.t.deletedCount(QStringLiteral("sample")), 1);
    f.t.create({QStringLiteral("copy"), sample().fields});
    f.t.copyRows(QStringLiteral("sample"), QStringLiteral("copy"));
    EXPECT_EQ(f.t.count(QStringLiteral("copy")), 3);

    f.t.restore(QStringLiteral("sample"), gone);
    EXPECT_EQ(f.codes(), (QStringList{"C", "A", "B", "A"}));

    f.t.remove(QStringLiteral("sample"), gone);
    f.t.pack(QStringLiteral("sample"));
    EXPECT_EQ(f.t.deletedCount(QStringLiteral("sample")), 0);
    EXPECT_THROW(f.t.restore(QStringLiteral("sample"), gone), StoreError);
    // A new row never takes the number of one that was deleted.
    EXPECT_GT(f.t.append(QStringLiteral("sample"), {}), gone);
}

TEST_P(Table, zapEmptiesWithoutKeepingCopies) {
    Fixture f(GetParam());
    f.t.remove(QStringLiteral("sample"), f.t.select(QStringLiteral("sample"))[0].recno());
    f.t.zap(QStringLiteral("sample"));
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 0);
    EXPECT_EQ(f.t.deletedCount(QStringLiteral("sample")), 0);
}

TEST_P(Table, refusesValuesThatDoNotFitAndChangesNothing) {
    Fixture f(GetParam());
    const qint64 rec = f.t.select(QStringLiteral("sample"))[0].recno();
    try {
        f.t.update(QStringLiteral("sample"), rec,
                   {{QStringLiteral("code"), QStringLiteral("TOOLONG")}});
        FAIL() << "too-long text was stored";
    } catch (const StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("sample.code")))
            << e.message().toStdString();
    }
    EXPECT_THROW(
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("amount"), qint64(100000000)}}),
        StoreError);
    EXPECT_THROW(f.t.append(QStringLiteral("sample"), {{QStringLiteral("nosuch"), 1}}), StoreError);
    EXPECT_EQ(f.t.get(QStringLiteral("sample"), rec)->text(QStringLiteral("code")),
              QStringLiteral("C"));
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 4);
}

TEST_P(Table, refusesValuesOfTheWrongKindInsteadOfStoringThemEmptyOrCut) {
    Fixture f(GetParam());
    const QVariantMap bad[] = {{{QStringLiteral("date"), QStringLiteral("31/03/2026")}},
                               {{QStringLiteral("date"), QStringLiteral("2026-02-30")}},
                               {{QStringLiteral("date"), 20260331}},
                               {{QStringLiteral("amount"), 12.345}}};
    for (const auto& values : bad)
        EXPECT_THROW(f.t.append(QStringLiteral("sample"), values), StoreError)
            << values.firstKey().toStdString();
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 4);
    // The empty date may come as a null date or as blank text.
    const qint64 rec =
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("date"), QStringLiteral("  ")}});
    f.t.update(QStringLiteral("sample"), rec, {{QStringLiteral("date"), QDate()}});
    EXPECT_FALSE(f.t.get(QStringLiteral("sample"), rec)->date(QStringLiteral("date")).isValid());
}

TEST_P(Table, narrowingAFieldIsRefusedWhileAnyRowDeletedOrNotHoldsAWiderValue) {
    Fixture f(GetParam());
    const qint64 rec = f.t.append(QStringLiteral("sample"),
                                  {{QStringLiteral("amount"), qint64(123456)}}); // 1234.56
    f.t.remove(QStringLiteral("sample"), rec);
    EXPECT_THROW(f.t.changeField(QStringLiteral("sample"),
                                 {QStringLiteral("amount"), FieldType::Number, 6, 2}),
                 StoreError);
    EXPECT_THROW(
        f.t.changeField(QStringLiteral("sample"), {QStringLiteral("code"), FieldType::Text, 0, 0}),
        StoreError);
    EXPECT_EQ(f.t.fieldWidth(QStringLiteral("sample"), QStringLiteral("amount")), 8);
    f.t.pack(QStringLiteral("sample"));
    f.t.changeField(QStringLiteral("sample"), {QStringLiteral("amount"), FieldType::Number, 6, 2});
    EXPECT_EQ(f.t.fieldWidth(QStringLiteral("sample"), QStringLiteral("amount")), 6);
}

TEST_P(Table, copiedRowsNeverTakeTheNumberOfARowDeletedInTheTarget) {
    Fixture f(GetParam());
    f.t.create({QStringLiteral("copy"), sample().fields});
    for (int i = 0; i < 3; ++i)
        f.t.append(QStringLiteral("copy"), {{QStringLiteral("code"), QStringLiteral("OLD")}});
    f.t.remove(QStringLiteral("copy"), 3);
    f.t.copyRows(QStringLiteral("sample"), QStringLiteral("copy"));
    f.t.restore(QStringLiteral("copy"), 3);
    QStringList codes;
    for (const Row& r : f.t.select(QStringLiteral("copy")))
        codes << r.text(QStringLiteral("code"));
    EXPECT_EQ(codes, (QStringList{"OLD", "OLD", "OLD", "C", "A", "B", "A"}));
    // A copy into a field that means something else, or is too narrow, is refused.
    f.t.create({QStringLiteral("other"), {{QStringLiteral("amount"), FieldType::Number, 8, 3}}});
    EXPECT_THROW(f.t.copyRows(QStringLiteral("sample"), QStringLiteral("other")), StoreError);
    f.t.create({QStringLiteral("narrow"), {{QStringLiteral("code"), FieldType::Text, 0, 0}}});
    EXPECT_THROW(f.t.copyRows(QStringLiteral("sample"), QStringLiteral("narrow")), StoreError);
    EXPECT_EQ(f.t.count(QStringLiteral("narrow")), 0);
}

TEST_P(Table, storesTextTrimmedAndTypedValuesBack) {
    Fixture f(GetParam());
    const qint64 rec =
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("XY   ")},
                                              {QStringLiteral("amount"), qint64(-12345)},
                                              {QStringLiteral("date"), QDate(2024, 2, 29)},
                                              {QStringLiteral("flag"), true}});
    const Row r = *f.t.get(QStringLiteral("sample"), rec);
    EXPECT_EQ(r.text(QStringLiteral("code")), QStringLiteral("XY"));
    EXPECT_EQ(r.money(QStringLiteral("amount")).toString(), QStringLiteral("-123.45"));
    EXPECT_EQ(r.date(QStringLiteral("date")), QDate(2024, 2, 29));
    EXPECT_TRUE(r.logical(QStringLiteral("flag")));
    EXPECT_FALSE(f.t.select(QStringLiteral("sample"))[0].date(QStringLiteral("date")).isValid());
}

TEST_P(Table, addAndWidenFieldsKeepData) {
    Fixture f(GetParam());
    f.t.remove(QStringLiteral("sample"), f.t.select(QStringLiteral("sample"))[0].recno());
    f.t.update(QStringLiteral("sample"), f.t.select(QStringLiteral("sample"))[0].recno(),
               {{QStringLiteral("amount"), qint64(150)}});
    f.t.addField(QStringLiteral("sample"), {QStringLiteral("user"), FieldType::Text, 10, 0});
    f.t.changeField(QStringLiteral("sample"), {QStringLiteral("code"), FieldType::Text, 8, 0});
    f.t.changeField(QStringLiteral("sample"), {QStringLiteral("amount"), FieldType::Number, 13, 3});
    EXPECT_EQ(f.t.fieldCount(QStringLiteral("sample")), 5);
    EXPECT_EQ(f.t.fieldWidth(QStringLiteral("sample"), QStringLiteral("code")), 8);
    f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("EIGHTCHR")},
                                          {QStringLiteral("user"), QStringLiteral("u")}});
    const Row first = f.t.select(QStringLiteral("sample"))[0];
    EXPECT_EQ(first.number(QStringLiteral("amount")), 1500); // 1.50 kept as 1.500
    EXPECT_EQ(first.text(QStringLiteral("user")), QString());
    // The deleted row gained the field too and comes back whole.
    f.t.restore(QStringLiteral("sample"), 1);
    EXPECT_EQ(f.t.get(QStringLiteral("sample"), 1)->text(QStringLiteral("code")),
              QStringLiteral("C"));
}

TEST_P(Table, unitOfWorkRollsBackUnlessCommitted) {
    Fixture f(GetParam());
    {
        Transaction tx(*f.db);
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("Z")}});
    }
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 4);
    try {
        Transaction tx(*f.db);
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("Z")}});
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("TOOLONG")}});
        tx.commit();
    } catch (const StoreError&) {
    }
    EXPECT_EQ(f.t.count(QStringLiteral("sample")), 4);
}

// A statement the database itself refuses inside an inner unit undoes that unit only; the
// outer one goes on and commits (on the server a failed statement spoils the whole
// transaction unless its savepoint is rolled back).
TEST_P(Table, aStatementFailingInAnInnerUnitUndoesThatUnitOnly) {
    Fixture f(GetParam());
    {
        Transaction outer(*f.db);
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("A")}});
        try {
            Transaction inner(*f.db);
            f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("X")}});
            f.db->exec(QStringLiteral("INSERT INTO missing_table (code) VALUES ('C')"));
            inner.commit();
            ADD_FAILURE() << "a missing table took a row";
        } catch (const StoreError&) {
        }
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QStringLiteral("D")}});
        outer.commit();
    }
    EXPECT_EQ(f.codes(), (QStringList{"C", "A", "B", "A", "A", "D"}));
}

// An office server made with a language's collation still sorts names as the embedded store
// does (byte order), so every list and report comes out in the same order on both.
TEST(ServerText, sortsInByteOrderWhateverTheServersLanguage) {
    nimbral::test::PgServer* server = nimbral::test::PgServer::get();
    if (!server) GTEST_SKIP() << nimbral::test::PgServer::problem().toStdString();
    QString connection;
    try {
        connection = server->freshDatabase(
            QStringLiteral("TEMPLATE template0 LOCALE_PROVIDER icu ICU_LOCALE 'en-US' LOCALE 'C'"));
    } catch (const StoreError& e) {
        GTEST_SKIP() << "the server has no ICU collations: " << e.message().toStdString();
    }
    auto db = Database::openServer(connection, QStringLiteral("t"));
    Tables t(*db);
    t.create(sample());
    for (const char* c : {"b", "B", "a", "A", "_"})
        t.append(QStringLiteral("sample"), {{QStringLiteral("code"), QString::fromLatin1(c)}});
    QStringList codes;
    for (const Row& r : t.select(QStringLiteral("sample"), {}, {QStringLiteral("code")}))
        codes << r.text(QStringLiteral("code"));
    EXPECT_EQ(codes, (QStringList{"A", "B", "_", "a", "b"}));
}

TEST_P(Table, tagsAreReplacedByName) {
    Fixture f(GetParam());
    f.t.makeTag({QStringLiteral("sample"),
                 QStringLiteral("k"),
                 QStringLiteral("code"),
                 {QStringLiteral("code")}});
    f.t.makeTag({QStringLiteral("sample"),
                 QStringLiteral("k"),
                 QStringLiteral("code+dtos(date)"),
                 {QStringLiteral("code"), QStringLiteral("date")}});
    EXPECT_EQ(f.t.tags(QStringLiteral("sample")), QStringList{QStringLiteral("k")});
    EXPECT_EQ(f.t.tagExpression(QStringLiteral("sample"), QStringLiteral("k")),
              QStringLiteral("code+dtos(date)"));
    EXPECT_THROW(f.t.makeTag({QStringLiteral("sample"),
                              QStringLiteral("bad"),
                              QStringLiteral("x"),
                              {QStringLiteral("x")}}),
                 StoreError);
}

TEST_P(DatabaseUse, soleUseKeepsOtherConnectionsFromWriting) {
    nimbral::test::TestStores stores(GetParam());
    auto other = stores.open();
    other->setBusyTimeout(50);
    auto sole = stores.open(QStringLiteral("t"), Access::Sole);
    Tables(*sole).create(sample());
    EXPECT_THROW(other->exec(QStringLiteral("INSERT INTO sample (code) VALUES ('X')")), StoreError);
    sole.reset();
    other->exec(QStringLiteral("INSERT INTO sample (code) VALUES ('X')"));
    EXPECT_EQ(Tables(*other).count(QStringLiteral("sample")), 1);
}

TEST_P(Table, logicalTextIsReadAsItsLetterNotAsAnyText) {
    Fixture f(GetParam());
    struct Case {
        const char* in;
        bool want;
    };
    for (const Case c : {Case{"N", false}, Case{"F", false}, Case{"", false}, Case{"Y", true},
                         Case{".T.", true}}) {
        const qint64 rec = f.t.append(QStringLiteral("sample"),
                                      {{QStringLiteral("flag"), QString::fromLatin1(c.in)}});
        EXPECT_EQ(f.t.get(QStringLiteral("sample"), rec)->logical(QStringLiteral("flag")), c.want)
            << c.in;
    }
    EXPECT_THROW(
        f.t.append(QStringLiteral("sample"), {{QStringLiteral("flag"), QStringLiteral("maybe")}}),
        StoreError);
}
