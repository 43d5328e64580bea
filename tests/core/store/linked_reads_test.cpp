// Reads that look at other rows than the one read: a row with the sum of its linked rows, the
// last row added, the rows sharing a value with another row. On both backends.
#include "core/store/company_tables.h"
#include "core/store/rebuild.h"
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

const QString kHead = QStringLiteral("head");
const QString kLink = QStringLiteral("link");

struct Fixture {
    test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend) : stores(backend) {
        // Both tables have "year" and "code", so a link must tell them apart.
        t.create({kHead,
                  {{QStringLiteral("year"), FieldType::Text, 7, 0},
                   {QStringLiteral("code"), FieldType::Text, 6, 0},
                   {QStringLiteral("kind"), FieldType::Text, 1, 0},
                   {QStringLiteral("day"), FieldType::Date, 8, 0}}});
        t.create({kLink,
                  {{QStringLiteral("year"), FieldType::Text, 7, 0},
                   {QStringLiteral("code"), FieldType::Text, 6, 0},
                   {QStringLiteral("kind"), FieldType::Text, 1, 0},
                   {QStringLiteral("amt"), FieldType::Number, 13, 2}}});
    }
    qint64 head(const QString& year, const QString& code, const QString& kind, int day) {
        return t.append(kHead, {{QStringLiteral("year"), year},
                                {QStringLiteral("code"), code},
                                {QStringLiteral("kind"), kind},
                                {QStringLiteral("day"), QDate(2025, 4, day)}});
    }
    void link(const QString& year, const QString& code, const QString& kind, qint64 amt) {
        t.append(kLink, {{QStringLiteral("year"), year},
                         {QStringLiteral("code"), code},
                         {QStringLiteral("kind"), kind},
                         {QStringLiteral("amt"), amt}});
    }
    // "code=sum" per row read, in the order read.
    QStringList sums(const Where& where, const Where& linkWhere = {}) {
        QStringList out;
        const LinkedSum sum{kLink,
                            QStringLiteral("amt"),
                            {{QStringLiteral("year"), QStringLiteral("year")},
                             {QStringLiteral("code"), QStringLiteral("code")}},
                            linkWhere};
        t.forEachWithSum(
            kHead, where, Order{QStringLiteral("day")}, {QStringLiteral("code")}, sum,
            [&](const Row& r, qint64 s) {
                out << QStringLiteral("%1=%2").arg(r.text(QStringLiteral("code"))).arg(s);
            });
        return out;
    }
};

const QString kYear1 = QStringLiteral("2025-26");
const QString kYear2 = QStringLiteral("2026-27");

} // namespace

class LinkedReads : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LinkedReads, test::kBothBackends, test::backendName);

TEST_P(LinkedReads, eachRowGetsTheSumOfItsOwnLinksOnly) {
    Fixture f(GetParam());
    f.head(kYear1, QStringLiteral("D2"), QStringLiteral("A"), 9);
    f.head(kYear1, QStringLiteral("D1"), QStringLiteral("B"), 3);
    f.head(kYear1, QStringLiteral("D3"), QStringLiteral("A"), 5); // no links
    f.head(kYear2, QStringLiteral("D1"), QStringLiteral("A"), 1); // same code, other year
    f.link(kYear1, QStringLiteral("D1"), QStringLiteral("A"), 1000);
    f.link(kYear1, QStringLiteral("D1"), QStringLiteral("B"), 250);
    f.link(kYear1, QStringLiteral("D2"), QStringLiteral("A"), 75);
    f.link(kYear2, QStringLiteral("D1"), QStringLiteral("A"), 9);
    const Where ofY1 = Where::equals({{QStringLiteral("year"), kYear1}});
    EXPECT_EQ(f.sums(ofY1), (QStringList{"D1=1250", "D3=0", "D2=75"}));
    // A filter on the links names their own fields, though the rows read have the same ones; the
    // rows' filter picks by the rows' fields, whatever the links hold.
    EXPECT_EQ(f.sums(ofY1, Where::equals({{QStringLiteral("kind"), QStringLiteral("B")}})),
              (QStringList{"D1=250", "D3=0", "D2=0"}));
    EXPECT_EQ(
        f.sums(Where::both(ofY1, Where::equals({{QStringLiteral("kind"), QStringLiteral("A")}})),
               Where::equals({{QStringLiteral("kind"), QStringLiteral("A")}})),
        (QStringList{"D3=0", "D2=75"}));
    // A deleted link counts no more.
    f.t.removeWhere(kLink, Where::equals({{QStringLiteral("year"), kYear1},
                                          {QStringLiteral("kind"), QStringLiteral("B")}}));
    EXPECT_EQ(f.sums(ofY1), (QStringList{"D1=1000", "D3=0", "D2=75"}));
}

TEST_P(LinkedReads, aLinkedSumRefusesFieldsTheTablesLack) {
    Fixture f(GetParam());
    f.head(kYear1, QStringLiteral("D1"), QStringLiteral("A"), 1);
    const auto none = [](const Row&, qint64) {};
    const QList<std::pair<QString, QString>> links{
        {QStringLiteral("code"), QStringLiteral("code")}};
    struct Case {
        const char* what;
        LinkedSum sum;
        QStringList fields;
    };
    const Case cases[] = {
        {"a summed field the links lack", {kLink, QStringLiteral("nosuch"), links, {}}, {}},
        {"a summed text field", {kLink, QStringLiteral("kind"), links, {}}, {}},
        {"a link field the links lack",
         {kLink, QStringLiteral("amt"), {{QStringLiteral("nosuch"), QStringLiteral("code")}}, {}},
         {}},
        {"a link field the rows lack",
         {kLink, QStringLiteral("amt"), {{QStringLiteral("code"), QStringLiteral("nosuch")}}, {}},
         {}},
        {"a field read the rows lack",
         {kLink, QStringLiteral("amt"), links, {}},
         {QStringLiteral("amt")}},
        {"a table that is not there",
         {QStringLiteral("nosuch"), QStringLiteral("amt"), links, {}},
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_THROW(f.t.forEachWithSum(kHead, {}, {}, c.fields, c.sum, none), StoreError);
    }
}

TEST_P(LinkedReads, lastIsTheHighestRecordNumberThatTheFilterPicks) {
    Fixture f(GetParam());
    EXPECT_FALSE(f.t.last(kHead, {}));
    f.head(kYear1, QStringLiteral("E9"), QStringLiteral("A"), 1);
    const qint64 wanted = f.head(kYear1, QStringLiteral("E1"), QStringLiteral("A"), 2);
    const qint64 other = f.head(kYear1, QStringLiteral("E5"), QStringLiteral("B"), 3);
    const qint64 gone = f.head(kYear1, QStringLiteral("E7"), QStringLiteral("A"), 4);
    f.t.remove(kHead, gone); // deleted rows are not the last one
    const auto last =
        f.t.last(kHead, Where::equals({{QStringLiteral("kind"), QStringLiteral("A")}}));
    ASSERT_TRUE(last);
    EXPECT_EQ(last->recno(), wanted); // by record number, not by code
    EXPECT_EQ(f.t.last(kHead, {})->recno(), other);
    EXPECT_FALSE(f.t.last(kHead, Where::equals({{QStringLiteral("kind"), QStringLiteral("C")}})));
}

TEST_P(LinkedReads, heldMoreThanOncePicksTheSharedValuesWithinTheFilter) {
    Fixture f(GetParam());
    f.head(kYear1, QStringLiteral("C1"), QStringLiteral("A"), 1);
    f.head(kYear1, QStringLiteral("C2"), QStringLiteral("A"), 2);
    f.head(kYear1, QStringLiteral("C1"), QStringLiteral("B"), 3);
    f.head(kYear2, QStringLiteral("C2"), QStringLiteral("A"), 4); // C2 twice, but over two years
    f.head(kYear2, QStringLiteral("C3"), QStringLiteral("A"), 5);
    f.head(kYear2, QStringLiteral("C3"), QStringLiteral("A"), 6);
    const auto codes = [&](const Where& w) {
        QStringList out;
        for (const Row& r : f.t.select(kHead, w))
            out << r.text(QStringLiteral("code")) + r.text(QStringLiteral("kind"));
        return out;
    };
    const Where ofY1 = Where::equals({{QStringLiteral("year"), kYear1}});
    const Where ofY2 = Where::equals({{QStringLiteral("year"), kYear2}});
    const QString code = QStringLiteral("code");
    EXPECT_EQ(codes(Where::both(ofY1, f.t.heldMoreThanOnce(kHead, code, ofY1))),
              (QStringList{"C1A", "C1B"}));
    EXPECT_EQ(codes(Where::both(ofY2, f.t.heldMoreThanOnce(kHead, code, ofY2))),
              (QStringList{"C3A", "C3A"}));
    // Over the whole table C2 is shared too.
    EXPECT_EQ(codes(f.t.heldMoreThanOnce(kHead, code, {})),
              (QStringList{"C1A", "C2A", "C1B", "C2A", "C3A", "C3A"}));
    EXPECT_THROW(f.t.heldMoreThanOnce(kHead, QStringLiteral("nosuch"), ofY1), StoreError);
}

// The duplicate-code check at every opening reads the shared codes from the year+ocode index
// alone, not from the masters' rows.
TEST(LinkedReadPlans, sharedCodesOfAYearComeFromTheIndexAlone) {
    test::TempWorkFolder folder;
    const WorkFolder work(folder.path());
    createCompanyTables(work, QStringLiteral("AB001"));
    auto db = Database::open(work.companyDatabase(QStringLiteral("AB001")));
    Tables company(*db);
    auto globalDb = Database::openMemory();
    Tables global(*globalDb);
    for (const auto& def : {catalogue::company(), catalogue::company2(), catalogue::trate()})
        global.create(def);
    {
        Transaction tx(*db);
        Inserter masters(company, QStringLiteral("ot_mast"));
        for (int i = 0; i < 2000; ++i)
            masters.append(QVariantMap{{QStringLiteral("year"), i % 2 ? kYear1 : kYear2},
                                       {QStringLiteral("ocode"), QStringLiteral("C%1").arg(i / 3)},
                                       {QStringLiteral("name"), QStringLiteral("NAME %1").arg(i)}});
        tx.commit();
    }
    ncindex(global, company);
    const Where ofYear = Where::equals({{QStringLiteral("year"), kYear2}});
    const Where held =
        company.heldMoreThanOnce(QStringLiteral("ot_mast"), QStringLiteral("ocode"), ofYear);
    const Where w = Where::both(ofYear, held);
    Statement st = db->prepare(
        QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM \"ot_mast\" WHERE ") + w.condition,
        w.params);
    QStringList steps;
    while (st.step())
        steps << st.text(3);
    const QString plan = steps.join(QStringLiteral("; "));
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX ot_mast_yearocod")))
        << plan.toStdString();
}
