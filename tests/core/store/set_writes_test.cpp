// Writes over many rows in one statement: updateWhere, appendFrom and record-number sets, on
// both backends. What they store must be what single updates and appends would store: checked
// values, copies that fit, record numbers past every number used.
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

const QString kFrom = QStringLiteral("src");
const QString kTo = QStringLiteral("dst");

struct Fixture {
    test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend) : stores(backend) {
        t.create({kFrom,
                  {{QStringLiteral("code"), FieldType::Text, 6, 0},
                   {QStringLiteral("total"), FieldType::Number, 15, 2},
                   {QStringLiteral("done"), FieldType::Number, 13, 2},
                   {QStringLiteral("day"), FieldType::Date, 8, 0},
                   {QStringLiteral("note"), FieldType::Text, 4, 0}}});
        t.create({kTo,
                  {{QStringLiteral("code"), FieldType::Text, 6, 0},
                   {QStringLiteral("amount"), FieldType::Number, 13, 2},
                   {QStringLiteral("tag"), FieldType::Text, 3, 0}}});
    }
    qint64 add(const QString& code, qint64 total, const QDate& day) {
        return t.append(kFrom, {{QStringLiteral("code"), code},
                                {QStringLiteral("total"), total},
                                {QStringLiteral("day"), day}});
    }
};

} // namespace

class SetWrites : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, SetWrites, test::kBothBackends, test::backendName);

TEST_P(SetWrites, updateWhereSetsValuesAndCopiesFieldsOfThePickedRowsOnly) {
    Fixture f(GetParam());
    const qint64 a = f.add(QStringLiteral("A"), 1050, QDate(2025, 5, 1));
    const qint64 b = f.add(QStringLiteral("B"), 2000, QDate(2025, 4, 1));
    const qint64 c = f.add(QStringLiteral("C"), 3000, QDate(2025, 6, 1));
    Transaction tx(*f.db);
    const RecnoSet picked(f.t, {a, c});
    EXPECT_EQ(f.t.updateWhere(kFrom, {{QStringLiteral("note"), QStringLiteral("x  ")}},
                              picked.where(), {{QStringLiteral("done"), QStringLiteral("total")}}),
              2);
    tx.commit();
    const auto ra = f.t.get(kFrom, a), rb = f.t.get(kFrom, b), rc = f.t.get(kFrom, c);
    EXPECT_EQ(ra->number(QStringLiteral("done")), 1050);
    EXPECT_EQ(ra->text(QStringLiteral("note")), QStringLiteral("x")); // stored trimmed
    EXPECT_EQ(rc->number(QStringLiteral("done")), 3000);
    EXPECT_EQ(rb->number(QStringLiteral("done")), 0);
    EXPECT_TRUE(rb->text(QStringLiteral("note")).isEmpty());
}

TEST_P(SetWrites, updateWhereRefusesWhatASingleUpdateRefuses) {
    Fixture f(GetParam());
    const qint64 a = f.add(QStringLiteral("A"), 1000, QDate(2025, 5, 1));
    // A total wider than the field it is copied into, among the rows picked.
    const qint64 wide = f.add(QStringLiteral("W"), qint64(5'000'000'000'000), QDate(2025, 5, 1));
    const Where onlyA(QStringLiteral("recno = ?"), {a});
    const Where both(QStringLiteral("recno IN (?, ?)"), {a, wide});
    const QMap<QString, QString> copyTotal{{QStringLiteral("done"), QStringLiteral("total")}};
    EXPECT_THROW(
        f.t.updateWhere(kFrom, {{QStringLiteral("note"), QStringLiteral("toolong")}}, onlyA),
        StoreError);
    EXPECT_THROW(f.t.updateWhere(kFrom, {{QStringLiteral("nofield"), 1}}, onlyA), StoreError);
    EXPECT_THROW(
        f.t.updateWhere(kFrom, {}, onlyA, {{QStringLiteral("done"), QStringLiteral("day")}}),
        StoreError); // a date is no amount
    EXPECT_THROW(f.t.updateWhere(kFrom, {}, both, copyTotal), StoreError);
    EXPECT_EQ(f.t.get(kFrom, a)->number(QStringLiteral("done")), 0);
    // The same copy of the row that fits is taken.
    EXPECT_EQ(f.t.updateWhere(kFrom, {}, onlyA, copyTotal), 1);
    EXPECT_EQ(f.t.get(kFrom, a)->number(QStringLiteral("done")), 1000);
}

TEST_P(SetWrites, appendFromCopiesInTheOrderGivenAndNumbersPastDeletedRows) {
    Fixture f(GetParam());
    const qint64 a = f.add(QStringLiteral("A"), 100, QDate(2025, 6, 1));
    const qint64 b = f.add(QStringLiteral("B"), 200, QDate(2025, 4, 1));
    f.add(QStringLiteral("C"), 300, QDate(2025, 5, 1));
    const qint64 d = f.add(QStringLiteral("D"), 400, QDate(2025, 4, 1));
    // A number used and deleted in the target is never given again.
    const qint64 gone = f.t.append(kTo, {{QStringLiteral("code"), QStringLiteral("OLD")}});
    f.t.remove(kTo, gone);

    Transaction tx(*f.db);
    const RecnoSet picked(f.t, {a, b, d});
    EXPECT_EQ(f.t.appendFrom(kTo, kFrom,
                             {{QStringLiteral("code"), QStringLiteral("code")},
                              {QStringLiteral("amount"), QStringLiteral("total")}},
                             {{QStringLiteral("tag"), QStringLiteral("t")}}, picked.where(),
                             Order{QStringLiteral("day")}),
              3);
    tx.commit();
    const QList<Row> rows = f.t.select(kTo);
    ASSERT_EQ(rows.size(), 3);
    // By date, equal dates in record order.
    QStringList codes;
    for (const Row& r : rows) {
        codes << r.text(QStringLiteral("code"));
        EXPECT_GT(r.recno(), gone);
        EXPECT_EQ(r.text(QStringLiteral("tag")), QStringLiteral("t"));
    }
    EXPECT_EQ(codes, (QStringList{QStringLiteral("B"), QStringLiteral("D"), QStringLiteral("A")}));
    EXPECT_EQ(rows[0].number(QStringLiteral("amount")), 200);
    // A value that does not fit is refused before anything is written.
    EXPECT_THROW(f.t.appendFrom(kTo, kFrom, {}, {{QStringLiteral("tag"), QStringLiteral("long")}}),
                 StoreError);
    EXPECT_EQ(f.t.count(kTo), 3);
}

TEST_P(SetWrites, aRecnoSetHoldsMoreNumbersThanOneStatementTakes) {
    Fixture f(GetParam());
    QList<qint64> all;
    {
        Transaction tx(*f.db);
        Inserter ins(f.t, kFrom);
        for (int i = 0; i < 1234; ++i)
            all << ins.append(QVariantMap{{QStringLiteral("total"), i}});
        tx.commit();
    }
    QList<qint64> odd;
    for (int i = 1; i < all.size(); i += 2)
        odd << all[i];
    Transaction tx(*f.db);
    {
        const RecnoSet picked(f.t, odd);
        EXPECT_EQ(f.t.count(kFrom, picked.where()), odd.size());
        EXPECT_EQ(f.t.updateWhere(kFrom, {{QStringLiteral("code"), QStringLiteral("odd")}},
                                  picked.where()),
                  odd.size());
    }
    // A set made again holds only its own numbers.
    const RecnoSet one(f.t, {all.first()});
    EXPECT_EQ(f.t.count(kFrom, one.where()), 1);
    tx.commit();
    EXPECT_EQ(f.t.count(kFrom, Where::equals({{QStringLiteral("code"), QStringLiteral("odd")}})),
              odd.size());
}
