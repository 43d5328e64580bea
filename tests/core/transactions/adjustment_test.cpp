#include "core/transactions/adjustment.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

const QString kCcode = QStringLiteral("C0001");
const QString kPayment = QStringLiteral("payment");
const QString kDepAdj = QStringLiteral("dep_adj");

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Company : test::CompanyStore {
    Company() : CompanyStore(kCcode) {}
    QString year = QStringLiteral("2026-27"); // 1 April 2025 to 31 March 2026

    // Reads the year when it is called, so a test that changes year must do so before asking for
    // an Adjustment.
    Adjustment of(const QString& code) { return {t, kCcode, year, AdjustScope::perCode(code)}; }
    Adjustment mixed() { return {t, kCcode, year, AdjustScope::mixed()}; }

    // The month counts from April, so 4 is July. The deposit date is the same for every deposit
    // here, which leaves the month number to decide which collections belong to it. The amount is
    // tax, interest and fee added up.
    void deposit(const QString& dno, int month, qint64 tds, const QString& section = "E",
                 qint64 interest = 0, qint64 fee = 0) {
        t.append(QStringLiteral("dp_trans"), {{"ccode", kCcode},
                                              {"year", year},
                                              {"section", section},
                                              {"dno", dno},
                                              {"month", month},
                                              {"dp_date", QDate(2025, 12, 1)},
                                              {"bank_name", QStringLiteral("Apex Bank")},
                                              {"bank_add1", QStringLiteral("Camp")},
                                              {"bankcode", QStringLiteral("0510001")},
                                              {"challan", QStringLiteral("11")},
                                              {"cheque", 4711},
                                              {"tds", rupees(tds)},
                                              {"interest", rupees(interest)},
                                              {"fee", rupees(fee)},
                                              {"amount", rupees(tds + interest + fee)}});
    }
    // Returns the record number, which is what adjust() expects as its second argument. The
    // collection starts unlinked, with no ddno and nothing adjusted.
    qint64 collection(const QString& dno, QDate date, Money total, const QString& section = "E") {
        return t.append(kPayment, {{"ccode", kCcode},
                                   {"year", year},
                                   {"dno", dno},
                                   {"oname", QStringLiteral("Party ") + dno},
                                   {"date", date},
                                   {"section", section},
                                   {"total_tds", QVariant::fromValue(total)},
                                   {"adj_amt", rupees(0)}});
    }
    qint64 collection(const QString& dno, QDate date, qint64 total, const QString& section = "E") {
        return collection(dno, date, Money::fromRupees(total), section);
    }
    // The result is dereferenced unchecked, so the collection must have been stored under the
    // current year.
    store::Row payment(const QString& dno) {
        return *t.first(kPayment, store::Where::equals({{"year", year}, {"dno", dno}}));
    }
    QString ddnoOf(const QString& dno) { return payment(dno).text("ddno"); }
    QStringList dnos(const QList<CandidateLine>& lines) {
        QStringList out;
        for (const CandidateLine& l : lines)
            out << l.dno;
        return out;
    }
    Money unadjusted(Adjustment& a, const QString& dno) { return a.deposit(dno)->unadjusted(); }
};
} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
struct Adjusting : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Adjusting, test::kBothBackends, test::backendName);

TEST_P(Adjusting, manualListTakesTheQuarterAndAutoAdjustmentOnlyTheMonth) {
    Company c;
    c.deposit(QStringLiteral("D1"), 4, 3000);
    c.collection(QStringLiteral("P1"), QDate(2025, 7, 10), 1000);
    c.collection(QStringLiteral("P2"), QDate(2025, 8, 12), 2500);
    c.collection(QStringLiteral("P3"), QDate(2025, 9, 15), 900);
    c.collection(QStringLiteral("P4"), QDate(2025, 7, 20), 1500);
    c.collection(QStringLiteral("P5"), QDate(2025, 6, 30), 100);  // the quarter before
    c.collection(QStringLiteral("P6"), QDate(2025, 7, 11), 3001); // more than the deposit
    Adjustment a = c.of(QStringLiteral("E"));
    const DepositState d = *a.deposit(QStringLiteral("D1"));
    EXPECT_EQ(c.dnos(a.candidates(d)), (QStringList{"P1", "P4", "P2", "P3"}));

    EXPECT_EQ(a.autoAdjust(QStringLiteral("D1")), 2);
    EXPECT_EQ(c.unadjusted(a, QStringLiteral("D1")), Money::fromRupees(500));
    for (const char* dno : {"P2", "P3", "P5", "P6"})
        EXPECT_TRUE(c.ddnoOf(QString::fromLatin1(dno)).isEmpty()) << dno;

    // Both copies of the link carry the deposit's bank details.
    const store::Row p = c.payment(QStringLiteral("P4"));
    EXPECT_EQ(p.text("ddno"), QStringLiteral("D1"));
    EXPECT_EQ(p.money("adj_amt"), Money::fromRupees(1500));
    EXPECT_EQ(p.date("dp_date"), QDate(2025, 12, 1));
    EXPECT_EQ(p.text("challan"), QStringLiteral("11"));
    EXPECT_EQ(p.text("bankcode"), QStringLiteral("0510001"));
    EXPECT_EQ(p.number("chq"), 4711);
    const auto link = c.t.first(kDepAdj, store::Where::equals({{"pdno", QStringLiteral("P4")}}));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->text("ddno"), QStringLiteral("D1"));
    EXPECT_EQ(link->text("section"), QStringLiteral("E"));
    EXPECT_EQ(link->text("ccode"), kCcode);
    EXPECT_EQ(link->money("adj_amt"), Money::fromRupees(1500));
    EXPECT_EQ(link->text("bank_name"), QStringLiteral("Apex Bank"));

    // What is left of the deposit is offered only what still fits.
    EXPECT_TRUE(a.candidates(*a.deposit(QStringLiteral("D1"))).isEmpty());
}

TEST_P(Adjusting, autoAdjustmentIsFirstFitInDateOrderWithStoredOrderForEqualDates) {
    Company c;
    c.deposit(QStringLiteral("D1"), 4, 1000);
    // Stored out of date order; the 800 and 600 share a date and keep their stored order.
    c.collection(QStringLiteral("P3"), QDate(2025, 7, 6), 200);
    c.collection(QStringLiteral("P1"), QDate(2025, 7, 5), 800);
    c.collection(QStringLiteral("P2"), QDate(2025, 7, 5), 600);
    Adjustment a = c.of(QStringLiteral("E"));
    EXPECT_EQ(a.autoAdjust(QStringLiteral("D1")), 2);
    EXPECT_EQ(c.ddnoOf(QStringLiteral("P1")), QStringLiteral("D1"));
    EXPECT_EQ(c.ddnoOf(QStringLiteral("P3")), QStringLiteral("D1"));
    EXPECT_TRUE(c.ddnoOf(QStringLiteral("P2")).isEmpty());
    EXPECT_TRUE(a.pending().isEmpty());
}

TEST_P(Adjusting, aDepositUsedUpLeavesTheListWhateverItsInterestOrFee) {
    Company c;
    c.deposit(QStringLiteral("D1"), 1, 1000, QStringLiteral("E"), 50, 20);
    c.deposit(QStringLiteral("D2"), 1, 400);
    const qint64 p = c.collection(QStringLiteral("P1"), QDate(2025, 4, 3), 1000);
    Adjustment a = c.of(QStringLiteral("E"));
    ASSERT_EQ(a.pending().size(), 2);
    EXPECT_EQ(a.pending().first().deposited(), Money::fromRupees(1050));
    EXPECT_TRUE(a.adjust(QStringLiteral("D1"), p));
    ASSERT_EQ(a.pending().size(), 1);
    EXPECT_EQ(a.pending().first().dno, QStringLiteral("D2"));
    EXPECT_EQ(a.deposits().first().adjusted, Money::fromRupees(1000));
    // Adjusted already: a second link is refused.
    EXPECT_FALSE(a.adjust(QStringLiteral("D2"), p));
}

TEST_P(Adjusting, februaryRunsToItsLastDay) {
    struct Case {
        const char* year;
        QDate last;
    };
    for (const Case& k :
         {Case{"2028-29", QDate(2028, 2, 29)}, Case{"2029-30", QDate(2029, 2, 28)}}) {
        SCOPED_TRACE(k.year);
        Company c;
        c.year = QString::fromLatin1(k.year);
        c.deposit(QStringLiteral("D1"), 11, 1000);
        c.collection(QStringLiteral("P1"), k.last, 100);
        c.collection(QStringLiteral("P2"), k.last.addDays(1), 100);
        c.collection(QStringLiteral("P3"), QDate(k.last.year(), 2, 1), 100);
        c.collection(QStringLiteral("P4"), QDate(k.last.year(), 1, 31), 100);
        Adjustment a = c.of(QStringLiteral("E"));
        EXPECT_EQ(a.autoAdjust(QStringLiteral("D1")), 2);
        EXPECT_EQ(c.ddnoOf(QStringLiteral("P1")), QStringLiteral("D1"));
        EXPECT_EQ(c.ddnoOf(QStringLiteral("P3")), QStringLiteral("D1"));
        EXPECT_TRUE(c.ddnoOf(QStringLiteral("P2")).isEmpty());
        EXPECT_TRUE(c.ddnoOf(QStringLiteral("P4")).isEmpty());
    }
}

TEST_P(Adjusting, collectionsWithNothingToAdjustOrOfAnotherCodeAreNeverOffered) {
    Company c;
    c.deposit(QStringLiteral("D1"), 1, 1000);
    const qint64 zero = c.collection(QStringLiteral("P0"), QDate(2025, 4, 2), 0);
    c.collection(QStringLiteral("P1"), QDate(2025, 4, 3), 300, QStringLiteral("L"));
    Adjustment a = c.of(QStringLiteral("E"));
    EXPECT_TRUE(a.candidates(*a.deposit(QStringLiteral("D1"))).isEmpty());
    EXPECT_EQ(a.autoAdjust(QStringLiteral("D1")), 0);
    EXPECT_FALSE(a.adjust(QStringLiteral("D1"), zero));
    EXPECT_EQ(c.t.count(kDepAdj), 0);
}

TEST_P(Adjusting, theManualListStopsAtAHundredAndIsRebuiltAfterAdjustments) {
    Company c;
    c.deposit(QStringLiteral("D1"), 1, 2000);
    {
        store::Transaction tx(*c.db);
        for (int i = 0; i < 150; ++i)
            c.collection(QStringLiteral("P%1").arg(i, 3, 10, QChar(u'0')),
                         QDate(2025, 4, 1).addDays(i % 90), 10);
        tx.commit();
    }
    Adjustment a = c.of(QStringLiteral("E"));
    const QList<CandidateLine> first = a.candidates(*a.deposit(QStringLiteral("D1")));
    ASSERT_EQ(first.size(), 100);
    for (int i = 1; i < first.size(); ++i)
        ASSERT_TRUE(first[i - 1].date < first[i].date ||
                    (first[i - 1].date == first[i].date && first[i - 1].recno < first[i].recno));
    for (int i = 0; i < 60; ++i)
        ASSERT_TRUE(a.adjust(QStringLiteral("D1"), first[i].recno));
    const QList<CandidateLine> left = a.candidates(*a.deposit(QStringLiteral("D1")));
    EXPECT_EQ(left.size(), 90);
    EXPECT_EQ(c.unadjusted(a, QStringLiteral("D1")), Money::fromRupees(1400));
}

TEST_P(Adjusting, cancelsUndoWhatTheySayAndLeaveTheRest) {
    auto setUp = [](Company& c) {
        c.deposit(QStringLiteral("D1"), 3, 5000);
        c.deposit(QStringLiteral("D10"), 3, 5000);
        c.deposit(QStringLiteral("D2"), 4, 5000);
        Adjustment a = c.of(QStringLiteral("E"));
        EXPECT_TRUE(a.adjust("D1", c.collection(QStringLiteral("P1"), QDate(2025, 4, 5), 100)));
        EXPECT_TRUE(a.adjust("D1", c.collection(QStringLiteral("P2"), QDate(2025, 5, 6), 200)));
        EXPECT_TRUE(a.adjust("D10", c.collection(QStringLiteral("P3"), QDate(2025, 6, 7), 300)));
        EXPECT_TRUE(a.adjust("D2", c.collection(QStringLiteral("P4"), QDate(2025, 7, 8), 400)));
    };
    {
        SCOPED_TRACE("document-wise");
        Company c;
        setUp(c);
        Adjustment a = c.of(QStringLiteral("E"));
        a.cancelDocument(QStringLiteral("D1"));
        for (const char* dno : {"P1", "P2"}) {
            const store::Row p = c.payment(QString::fromLatin1(dno));
            EXPECT_TRUE(p.text("ddno").isEmpty());
            EXPECT_TRUE(p.money("adj_amt").isZero());
            EXPECT_FALSE(p.date("dp_date").isValid());
            EXPECT_EQ(p.text("challan"), QStringLiteral("11")); // left as it was
        }
        EXPECT_EQ(c.ddnoOf(QStringLiteral("P3")), QStringLiteral("D10"));
        EXPECT_EQ(a.deposit(QStringLiteral("D10"))->adjusted, Money::fromRupees(300));
        EXPECT_FALSE(a.hasLinks(QStringLiteral("D1")));
        // Released amounts are offered again.
        EXPECT_EQ(c.dnos(a.candidates(*a.deposit(QStringLiteral("D1")))),
                  (QStringList{"P1", "P2"}));
    }
    {
        SCOPED_TRACE("entry-wise");
        Company c;
        setUp(c);
        Adjustment a = c.of(QStringLiteral("E"));
        a.cancelEntry(QStringLiteral("D1"), QStringLiteral("P1"));
        EXPECT_TRUE(c.ddnoOf(QStringLiteral("P1")).isEmpty());
        EXPECT_EQ(c.ddnoOf(QStringLiteral("P2")), QStringLiteral("D1"));
        EXPECT_EQ(a.deposit(QStringLiteral("D1"))->adjusted, Money::fromRupees(200));
        EXPECT_EQ(c.dnos(a.adjustedAgainst(QStringLiteral("D1"))), QStringList{"P2"});
    }
    {
        SCOPED_TRACE("month-wise");
        Company c;
        setUp(c);
        Adjustment a = c.of(QStringLiteral("E"));
        EXPECT_EQ(a.cancelMonth(3), 2);
        for (const char* dno : {"P1", "P2", "P3"}) {
            const store::Row p = c.payment(QString::fromLatin1(dno));
            EXPECT_TRUE(p.text("ddno").isEmpty());
            EXPECT_TRUE(p.text("challan").isEmpty());
            EXPECT_EQ(p.text("bankcode"), QStringLiteral("0510001")); // left as it was
        }
        EXPECT_EQ(c.ddnoOf(QStringLiteral("P4")), QStringLiteral("D2"));
        EXPECT_EQ(c.t.count(kDepAdj), 1);
    }
}

TEST_P(Adjusting, linksOfNoAmountArePurgedForGood) {
    Company c;
    c.deposit(QStringLiteral("D1"), 1, 1000);
    Adjustment a = c.of(QStringLiteral("E"));
    ASSERT_TRUE(a.adjust("D1", c.collection(QStringLiteral("P1"), QDate(2025, 4, 5), 100)));
    c.t.append(kDepAdj, {{"year", c.year}, {"section", QStringLiteral("E")}, {"ddno", "D1"}});
    a.purgeEmptyLinks();
    EXPECT_EQ(c.t.count(kDepAdj), 1);
    EXPECT_EQ(c.t.deletedCount(kDepAdj), 0);
}

TEST_P(Adjusting, mixedDepositsAreAdjustedAcrossCodesToThePaisa) {
    Company c;
    c.deposit(QStringLiteral("X1"), 1, 5000, kMixedSection);
    c.deposit(QStringLiteral("E1"), 1, 5000);
    const qint64 e = c.collection(QStringLiteral("P1"), QDate(2025, 4, 5), 2000);
    const qint64 l = c.collection(QStringLiteral("P2"), QDate(2025, 5, 5), Money::fromPaise(150040),
                                  QStringLiteral("L"));
    // A mixed deposit is no deposit of any one code.
    Adjustment perCode = c.of(QStringLiteral("E"));
    for (const DepositState& d : perCode.deposits())
        EXPECT_NE(d.dno, QStringLiteral("X1"));
    EXPECT_FALSE(perCode.deposit(QStringLiteral("X1")));

    Adjustment m = c.mixed();
    const QList<CandidateLine> offered = m.candidates(*m.deposit(QStringLiteral("X1")));
    ASSERT_EQ(c.dnos(offered), (QStringList{"P1", "P2"}));
    ASSERT_TRUE(m.adjust(QStringLiteral("X1"), e));
    ASSERT_TRUE(m.adjust(QStringLiteral("X1"), l));
    EXPECT_EQ(c.payment(QStringLiteral("P2")).money("adj_amt"), Money::fromPaise(150040));
    const auto link = c.t.first(kDepAdj, store::Where::equals({{"pdno", QStringLiteral("P2")}}));
    EXPECT_EQ(link->text("section"), QStringLiteral("L"));
    EXPECT_EQ(link->money("adj_amt"), Money::fromPaise(150040));
    EXPECT_EQ(m.deposit(QStringLiteral("X1"))->unadjusted(), Money::fromPaise(149960));

    Adjustment mixedCancel(c.t, kCcode, c.year, AdjustScope::mixedDeposits());
    ASSERT_EQ(mixedCancel.deposits().size(), 1);
    mixedCancel.cancelMixed(QStringLiteral("X1"));
    EXPECT_EQ(c.t.count(kDepAdj), 0);
    EXPECT_TRUE(c.ddnoOf(QStringLiteral("P2")).isEmpty());
    EXPECT_TRUE(c.payment(QStringLiteral("P2")).money("adj_amt").isZero());
}

TEST_P(Adjusting, linksOfAnotherCodeOnADepositAreNotCountedByItsCode) {
    Company c;
    c.deposit(QStringLiteral("E1"), 1, 5000);
    Adjustment m = c.mixed();
    ASSERT_TRUE(m.adjust("E1", c.collection("P1", QDate(2025, 4, 5), 1000, QStringLiteral("L"))));
    EXPECT_EQ(m.deposit(QStringLiteral("E1"))->unadjusted(), Money::fromRupees(4000));
    Adjustment e = c.of(QStringLiteral("E"));
    EXPECT_EQ(e.deposit(QStringLiteral("E1"))->unadjusted(), Money::fromRupees(5000));
    EXPECT_TRUE(e.deposits().first().adjusted.isZero());
    EXPECT_TRUE(Adjustment(c.t, kCcode, c.year, AdjustScope::mixedDeposits()).deposits().isEmpty());
}

TEST_P(Adjusting, aFailureBetweenTheTwoWritesLeavesNeither) {
    Company c;
    c.deposit(QStringLiteral("D1"), 1, 1000);
    const qint64 p = c.collection(QStringLiteral("P1"), QDate(2025, 4, 5), 100);
    c.collection(QStringLiteral("P2"), QDate(2025, 4, 6), 100);
    // The collection is written first; the link after it fails.
    if (c.db->onServer())
        c.db->execScript(QStringLiteral(
            "CREATE FUNCTION fail_link() RETURNS trigger LANGUAGE plpgsql AS "
            "$$BEGIN RAISE EXCEPTION 'injected'; END$$; CREATE TRIGGER fail_link BEFORE INSERT "
            "ON dep_adj FOR EACH ROW EXECUTE FUNCTION fail_link()"));
    else
        c.db->exec(QStringLiteral("CREATE TEMP TRIGGER fail_link BEFORE INSERT ON dep_adj "
                                  "BEGIN SELECT RAISE(ABORT, 'injected'); END"));
    Adjustment a = c.of(QStringLiteral("E"));
    EXPECT_THROW(a.adjust(QStringLiteral("D1"), p), store::StoreError);
    EXPECT_THROW(a.autoAdjust(QStringLiteral("D1")), store::StoreError);
    for (const char* dno : {"P1", "P2"}) {
        EXPECT_TRUE(c.ddnoOf(QString::fromLatin1(dno)).isEmpty());
        EXPECT_TRUE(c.payment(QString::fromLatin1(dno)).money("adj_amt").isZero());
    }
    EXPECT_EQ(c.t.count(kDepAdj), 0);
}
