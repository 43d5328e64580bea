#include "core/transactions/collectees.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/collection_list.h"

#include "core/masters/master_book.h"
#include "core/masters/master_checks.h"
#include "core/store/rebuild.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

const QString kYear = QStringLiteral("2026-27");
const QString kCcode = QStringLiteral("C0001");

struct Company : test::CompanyStore {
    Company() : CompanyStore(kCcode) {}
    CollectionBook book{t, kCcode, kYear, QStringLiteral("E")};

    void master(const QString& code, const QString& name, const QString& section = "E") {
        masters::MasterEntry e;
        e.ocode = code;
        e.name = name;
        e.section = section;
        e.panno = QStringLiteral("ABCPK1234L");
        e.trate = Rate::fromPercent(1);
        masters::MasterBook(t, kCcode, kYear).add(e);
    }
    // Writes through a book made for the given section, so a test can store collections outside
    // the fixture's own E book. The collectee code is the first two letters of the name, Kiran
    // Metals giving KI, and the tax is an integer division by 100, 1000 giving 10.
    qint64 collection(const QString& dno, const QString& name, QDate date,
                      const QString& section = "E", qint64 rupees = 1000) {
        CollectionEntry e;
        e.dno = dno;
        e.ocode = name.left(2).toUpper();
        e.oname = name;
        e.date = date;
        e.amount = Money::fromRupees(rupees);
        e.amounts.tax = Money::fromRupees(rupees / 100);
        return CollectionBook(t, kCcode, kYear, section).add(e);
    }
    CollectionList list;
    QStringList dnos(CollectionOrder order, const QString& ocode = {}) {
        list.load(book, order, ocode);
        return listed();
    }
    QStringList listed() const {
        QStringList out;
        for (const CollectionLine& l : list.lines())
            out << l.dno;
        return out;
    }
};

// The plan SQLite follows for a read of payment under the condition, in the key's order.
QString planOf(store::Database& db, const store::Where& w, const QString& key) {
    // EXPLAIN QUERY PLAN puts the readable text of each step in its fourth column, hence text(3).
    // The two-argument arg() fills both places in one pass, so nothing inside the condition is
    // taken for a placeholder.
    store::Statement st =
        db.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM \"payment\" WHERE %1 "
                                  "ORDER BY %2")
                       .arg(w.condition, key),
                   w.params);
    QStringList steps;
    while (st.step())
        steps << st.text(3);
    return steps.join(QStringLiteral("; "));
}
} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
struct Collections : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Collections, test::kBothBackends, test::backendName);

struct CollecteeList : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, CollecteeList, test::kBothBackends, test::backendName);

TEST_P(Collections, documentNumbersAreWholeUpperCaseAndUniqueInTheYear) {
    Company c;
    c.collection(QStringLiteral("D10"), QStringLiteral("Kiran Metals"), QDate(2025, 6, 1),
                 QStringLiteral("L"));
    EXPECT_FALSE(c.book.dnoExists(QStringLiteral("D1")));
    EXPECT_TRUE(c.book.dnoExists(QStringLiteral("d10 "))) << "another code's number counts";
    EXPECT_FALSE(CollectionBook(c.t, kCcode, QStringLiteral("2025-26"), QStringLiteral("E"))
                     .dnoExists(QStringLiteral("D10")));
    // The last number stored is this code's, not the last of the year.
    EXPECT_TRUE(c.book.lastDno().isEmpty());
    c.collection(QStringLiteral("d7"), QStringLiteral("Kiran Metals"), QDate(2025, 6, 1));
    c.collection(QStringLiteral("D2"), QStringLiteral("Kiran Metals"), QDate(2025, 5, 1));
    c.collection(QStringLiteral("D11"), QStringLiteral("Kiran Metals"), QDate(2025, 7, 1),
                 QStringLiteral("L"));
    EXPECT_EQ(c.book.lastDno(), QStringLiteral("D2"));
    EXPECT_EQ(c.book.previousPayments(QStringLiteral("KI")), Money::fromRupees(4000))
        << "every code's collections from the collectee";
}

TEST_P(Collections, listsInEachOrderWithEqualKeysInStoredOrder) {
    Company c;
    const QDate june(2025, 6, 1);
    c.collection(QStringLiteral("B2"), QStringLiteral("Zeta Works"), june);
    c.collection(QStringLiteral("A9"), QStringLiteral("Alpha Steel"), june.addDays(3));
    c.collection(QStringLiteral("C1"), QStringLiteral("Zeta Works"), june);
    c.collection(QStringLiteral("A10"), QStringLiteral("Alpha Steel"), june.addDays(-9));
    c.collection(QStringLiteral("X1"), QStringLiteral("Alpha Steel"), june, QStringLiteral("L"));
    const qint64 last =
        c.collection(QStringLiteral("B1"), QStringLiteral("Alpha Steel"), june.addDays(3));

    EXPECT_EQ(c.dnos(CollectionOrder::Date), (QStringList{"A10", "B2", "C1", "A9", "B1"}));
    EXPECT_EQ(c.dnos(CollectionOrder::DocumentNo), (QStringList{"A10", "A9", "B1", "B2", "C1"}));
    EXPECT_EQ(c.dnos(CollectionOrder::PartyName), (QStringList{"A9", "A10", "B1", "B2", "C1"}));
    EXPECT_EQ(c.dnos(CollectionOrder::Date, QStringLiteral("AL")),
              (QStringList{"A10", "A9", "B1"}));

    // Sorting again needs no read; a line put in goes to its place, equal keys after.
    c.list.load(c.book, CollectionOrder::Date);
    c.list.sortBy(CollectionOrder::DocumentNo);
    EXPECT_EQ(c.listed(), (QStringList{"A10", "A9", "B1", "B2", "C1"}));
    c.list.sortBy(CollectionOrder::Date);
    const qint64 added = c.collection(QStringLiteral("A1"), QStringLiteral("Beta Alloys"), june);
    const auto line0 = c.book.line(added);
    ASSERT_TRUE(line0);
    c.list.insertAt(c.list.placeFor(*line0), *line0);
    EXPECT_EQ(c.listed(), (QStringList{"A10", "B2", "C1", "A1", "A9", "B1"}));
    EXPECT_EQ(c.list.indexOf(added), 3);
    c.list.sortBy(CollectionOrder::PartyName);
    EXPECT_EQ(c.listed(), (QStringList{"A9", "A10", "B1", "A1", "B2", "C1"}));
    EXPECT_EQ(c.list.indexOf(12345), -1);
    const auto line = c.book.line(last);
    ASSERT_TRUE(line);
    EXPECT_EQ(line->total, Money::fromRupees(10));
}

TEST_P(Collections, storesWhatTheEntryHoldsAndRewritesAllButYearAndNumber) {
    Company c;
    CollectionEntry e;
    e.dno = QStringLiteral(" x5 ");
    e.ocode = QStringLiteral("K1");
    e.oname = QStringLiteral("Kiran Metals");
    e.date = QDate(2026, 3, 15);
    e.narr = QStringLiteral("ACK 1");
    e.amount = Money::fromRupees(100000);
    e.rates = {*Rate::parse("1"), *Rate::parse("0.1"), *Rate::parse("0.044")};
    e.amounts = amountsFor(e.amount, e.rates);
    const qint64 recno = c.book.add(e);
    auto row = c.t.get(QStringLiteral("payment"), recno);
    ASSERT_TRUE(row);
    EXPECT_EQ(row->text("dno"), QStringLiteral("X5"));
    EXPECT_EQ(row->text("year"), kYear);
    EXPECT_EQ(row->text("section"), QStringLiteral("E"));
    EXPECT_TRUE(row->text("ccode").isEmpty());
    EXPECT_EQ(row->money("total_tds"), Money::fromRupees(1144));
    EXPECT_EQ(row->rate("total_rat"), *Rate::parse("1.144"));
    EXPECT_EQ(row->date("due_date"), QDate(2026, 4, 7));
    EXPECT_EQ(row->money("adj_amt"), Money());
    EXPECT_TRUE(row->text("ddno").isEmpty());

    // The late-deposit report moves March's due date; storing it again sets it back.
    c.t.update(QStringLiteral("payment"), recno, {{"due_date", QDate(2026, 4, 30)}});
    e.dno = QStringLiteral("OTHER");
    e.amount = Money::fromRupees(0);
    e.amounts = {};
    c.book.modify(recno, e);
    const auto stored = c.book.get(recno);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->entry.dno, QStringLiteral("X5"));
    EXPECT_EQ(stored->entry.dueDate, QDate(2026, 4, 7));
    EXPECT_EQ(stored->totalTds, Money());
    EXPECT_FALSE(stored->adjusted());

    c.book.remove(recno);
    EXPECT_FALSE(c.book.get(recno));
}

TEST_P(CollecteeList, holdsTheCodesMastersByNameAndFindsByAnyPartOfTheName) {
    Company c;
    c.master(QStringLiteral("S1"), QStringLiteral("Shree Metals"));
    c.master(QStringLiteral("A1"), QStringLiteral("Arun Scrap Co"));
    c.master(QStringLiteral("M1"), QStringLiteral("Metal Mart"));
    c.master(QStringLiteral("L1"), QStringLiteral("Lal Metals"), QStringLiteral("L"));
    const Totmast t = Totmast::build(c.t, kYear, QStringLiteral("E"));
    ASSERT_EQ(t.size(), 3);
    QStringList names;
    for (int i : t.matching(QStringLiteral("META")))
        names << t.at(i).name;
    EXPECT_EQ(names, (QStringList{"Metal Mart", "Shree Metals"}));
    EXPECT_TRUE(t.matching(QString()).isEmpty());
    EXPECT_TRUE(t.matching(QStringLiteral("ZZ")).isEmpty());
    EXPECT_TRUE(t.holds(QStringLiteral("S1"), QStringLiteral("Shree Metals")));
    EXPECT_FALSE(t.holds(QStringLiteral("S1"), QStringLiteral("Shree Metal")));
    EXPECT_FALSE(t.holds(QStringLiteral("L1"), QStringLiteral("Lal Metals")));
    ASSERT_TRUE(t.byCode(QStringLiteral("A1")));
    EXPECT_EQ(t.byCode(QStringLiteral("A1"))->panno, QStringLiteral("ABCPK1234L"));
}

TEST_P(CollecteeList, noPanMasterCarriesItsRateIntoTheTax) {
    Company c;
    masters::MasterEntry e;
    e.ocode = QStringLiteral("N1");
    e.name = QStringLiteral("Nirmal Steels");
    e.section = QStringLiteral("E");
    e.panno = masters::kPanNotAvailable;
    e.status = masters::statusFromPan(e.panno);
    e.trate = Rate::fromPercent(1);
    const masters::NoPanRule rule = masters::noPanRule(e, e.trate);
    ASSERT_TRUE(rule.applies);
    e.trate = rule.rate;
    masters::MasterBook(c.t, kCcode, kYear).add(e);
    const Totmast t = Totmast::build(c.t, kYear, QStringLiteral("E"));
    ASSERT_EQ(t.size(), 1);
    const CollectionRates r = ratesFor(t.at(0).rates, QDate(2025, 6, 1));
    EXPECT_EQ(r.tax, e.trate);
    const AmountOutcome o =
        amountsOnAmount(Money::fromRupees(10000), r, true, t.at(0).rates.status);
    EXPECT_EQ(o.amounts.tax, rupeesAt(Money::fromRupees(10000), e.trate));
    EXPECT_GT(o.amounts.tax, Money::fromRupees(100));
}

TEST(CollectionBook, listReadsGoThroughAnIndexAfterTheRebuild) {
    Company c;
    {
        store::Transaction tx(*c.db);
        store::Inserter ins(c.t, QStringLiteral("payment"));
        // The mix leaves 1000 of the 2000 rows in section E of 2026-27, spread over repeating
        // collectee codes, so the list's conditions have rows to reject.
        for (int i = 0; i < 2000; ++i)
            ins.append(QVariantMap{{"year", i % 4 ? kYear : QStringLiteral("2025-26")},
                                   {"section", i % 3 ? "E" : "L"},
                                   {"dno", QStringLiteral("D%1").arg(i)},
                                   {"ocode", QStringLiteral("K%1").arg(i % 50)},
                                   {"oname", QStringLiteral("Name %1").arg(i % 50)},
                                   {"date", QDate(2025, 4, 1).addDays(i % 365)}});
        tx.commit();
    }
    store::trindex(c.global, c.t, kCcode, kYear);
    store::ncindex(c.global, c.t);
    const QString plan = planOf(*c.db, c.book.listWhere(), QStringLiteral("recno"));
    // A plain table scan would name no index in the plan. The check asks for an index whose name
    // starts with payment_ without fixing which one.
    EXPECT_TRUE(plan.contains(QStringLiteral("INDEX payment_"))) << plan.toStdString();
    const QString one = planOf(*c.db, c.book.listWhere(QStringLiteral("K7")), "recno");
    EXPECT_TRUE(one.contains(QStringLiteral("INDEX payment_"))) << one.toStdString();
}
