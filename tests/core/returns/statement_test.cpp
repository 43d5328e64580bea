#include "core/returns/statement.h"

#include "core/store/rebuild.h"
#include "core/store/upgrade.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

namespace {

const QString kCcode = QStringLiteral("ST001");
const QString kYear = QStringLiteral("2026-27");

struct Tables : test::CompanyStore {
    Tables() : CompanyStore(kCcode) {}

    void deposit(const QString& dno, int month, QDate date, qint64 rupees) {
        t.append(QStringLiteral("dp_trans"),
                 {{"year", kYear},
                  {"dno", dno},
                  {"month", month},
                  {"dp_date", date},
                  {"amount", QVariant::fromValue(Money::fromRupees(rupees))}});
    }
    void collection(const QString& dno, const QString& ocode, QDate date, qint64 taxPaise) {
        t.append(QStringLiteral("payment"),
                 {{"year", kYear},
                  {"dno", dno},
                  {"ocode", ocode},
                  {"date", date},
                  {"total_tds", QVariant::fromValue(Money::fromPaise(taxPaise))}});
    }
    void master(const QString& ocode, const QString& name) {
        t.append(QStringLiteral("ot_mast"), {{"year", kYear}, {"ocode", ocode}, {"name", name}});
    }
    void link(const QString& ddno, const QString& pdno, qint64 paise) {
        t.append(QStringLiteral("dep_adj"),
                 {{"year", kYear},
                  {"ddno", ddno},
                  {"pdno", pdno},
                  {"adj_amt", QVariant::fromValue(Money::fromPaise(paise))}});
    }
};

} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
struct StatementRead : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, StatementRead, test::kBothBackends, test::backendName);

TEST(Statement, quartersTheirDefaultsAndAcknowledgementPlaces) {
    const FinancialYear y(kYear);
    const Quarter q1 = quarterOf(y, 1), q4 = quarterOf(y, 4);
    EXPECT_EQ(q1.from, QDate(2025, 4, 1));
    EXPECT_EQ(q1.to, QDate(2025, 6, 30));
    EXPECT_EQ(q1.earliestReturn, QDate(2025, 7, 1));
    EXPECT_EQ(q1.endText, QStringLiteral("June 2025"));
    EXPECT_EQ(q4.firstMonth, 10);
    EXPECT_EQ(q4.lastMonth, 12);
    EXPECT_EQ(q4.from, QDate(2026, 1, 1));
    EXPECT_EQ(q4.earliestReturn, QDate(2026, 4, 1));
    EXPECT_EQ(q4.periodCode, QStringLiteral("Q4"));
    EXPECT_EQ(q4.screenText, QStringLiteral("01-01 TO 31-03"));
    EXPECT_EQ(q4.endText, QStringLiteral("March 2026"));

    const struct {
        QDate today;
        int quarter;
    } days[] = {{QDate(2025, 5, 1), 1},  {QDate(2025, 7, 1), 1},   {QDate(2025, 9, 30), 1},
                {QDate(2025, 10, 1), 2}, {QDate(2025, 12, 31), 2}, {QDate(2026, 1, 1), 3},
                {QDate(2026, 3, 31), 3}, {QDate(2026, 4, 1), 4},   {QDate(2027, 1, 1), 4}};
    for (const auto& d : days)
        EXPECT_EQ(defaultQuarter(y, d.today), d.quarter) << d.today.toString().toStdString();

    EXPECT_EQ(ackPlace(y, 1).year, QStringLiteral("2025-26"));
    EXPECT_EQ(ackPlace(y, 1).field, QStringLiteral("P26Q4"));
    EXPECT_EQ(ackPlace(y, 3).year, kYear);
    EXPECT_EQ(ackPlace(y, 3).field, QStringLiteral("P26Q2"));
    EXPECT_TRUE(isNoAcknowledgement(QStringLiteral("000000000000000")));
    EXPECT_FALSE(isNoAcknowledgement(QStringLiteral("000000000000001")));
}

// Deposit-date order with record order for equal dates; a zero deposit keeps no serial and
// takes no lines; links in record order; a link without its collection gives nothing; of two
// masters of one code, and of two collections of one number, the first is read.
TEST_P(StatementRead, readsChallansAndTheirCollectionsInFileOrder) {
    Tables s;
    s.deposit(QStringLiteral("D3"), 3, QDate(2025, 6, 20), 300);
    s.deposit(QStringLiteral("D1"), 1, QDate(2025, 4, 20), 100);
    s.deposit(QStringLiteral("DZ"), 2, QDate(2025, 5, 20), 0);
    s.deposit(QStringLiteral("D2"), 2, QDate(2025, 5, 20), 200);
    s.deposit(QStringLiteral("Q2"), 4, QDate(2025, 7, 20), 400);
    s.master(QStringLiteral("A"), QStringLiteral("First A"));
    s.master(QStringLiteral("A"), QStringLiteral("Second A"));
    s.collection(QStringLiteral("P1"), QStringLiteral("A"), QDate(2025, 4, 2), 1000);
    s.collection(QStringLiteral("P2"), QStringLiteral("A"), QDate(2025, 4, 3), 2000);
    s.collection(QStringLiteral("P3"), QStringLiteral("B"), QDate(2025, 5, 3), 3000);
    s.collection(QStringLiteral("N2"), QStringLiteral("A"), QDate(2025, 6, 30), 0);
    s.collection(QStringLiteral("N1"), QStringLiteral("B"), QDate(2025, 4, 1), 0);
    s.collection(QStringLiteral("N0"), QStringLiteral("A"), QDate(2025, 7, 1), 0);
    // A later collection of an existing number: links read the first, of code A.
    s.collection(QStringLiteral("P1"), QStringLiteral("B"), QDate(2025, 4, 4), 1500);
    s.link(QStringLiteral("D3"), QStringLiteral("P2"), 2000);
    s.link(QStringLiteral("D1"), QStringLiteral("P2"), 500);
    s.link(QStringLiteral("D3"), QStringLiteral("P1"), 1000);
    s.link(QStringLiteral("D1"), QStringLiteral("PX"), 700);
    s.link(QStringLiteral("D2"), QStringLiteral("P3"), 3000);
    s.link(QStringLiteral("DZ"), QStringLiteral("P1"), 10);

    StatementReader r(s.t, FinancialYear(kYear), 1);
    QStringList order;
    for (const StatementChallan& c : r.challans())
        order << QStringLiteral("%1:%2").arg(c.dno).arg(c.serial);
    EXPECT_EQ(order, (QStringList{"D1:1", "DZ:0", "D2:2", "D3:3"}));
    EXPECT_EQ(r.challanCount(), 3);
    EXPECT_EQ(r.totalDeposited(), Money::fromRupees(600));

    QStringList lines;
    r.forEachAdjusted([&](const StatementChallan& c, const StatementLine& l) {
        lines << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(c.dno, l.dno, l.adjAmt.toString(), l.collectee.name)
                     .arg(l.collectee.found);
    });
    EXPECT_EQ(lines, (QStringList{"D1 P2 5.00 First A 1", "D2 P3 30.00  0", "D3 P2 20.00 First A 1",
                                  "D3 P1 10.00 First A 1"}));
    QStringList noTax;
    r.forEachNoTax([&](const StatementLine& l) { noTax << l.dno; });
    EXPECT_EQ(noTax, (QStringList{"N1", "N2"}));
    EXPECT_EQ(r.missingMasters(), (QStringList{"P3", "N1"}));
    EXPECT_EQ(r.adjustedCount(), 4);
    EXPECT_EQ(r.noTaxCount(), 2);
    EXPECT_EQ(r.linkedTotal(QStringLiteral("D1")), Money::fromPaise(1200));
}

// After the rebuilds the statement's joins look rows up through the indexes and read the
// deposits in list order without sorting the joined rows.
TEST(Statement, readsThroughTheIndexes) {
    Tables s;
    store::trindex(s.global, s.t, kCcode, kYear);
    store::ncindex(s.global, s.t);
    const QStringList plans = StatementReader(s.t, FinancialYear(kYear), 2).queryPlans();
    ASSERT_EQ(plans.size(), 2);
    for (const QString& plan : plans) {
        SCOPED_TRACE(plan.toStdString());
        for (const char* table : {"a", "p", "m", "payment", "ot_mast", "dep_adj"})
            EXPECT_FALSE(plan.contains(QStringLiteral("SCAN %1 ").arg(QLatin1String(table))) ||
                         plan.endsWith(QStringLiteral("SCAN %1").arg(QLatin1String(table))));
    }
    EXPECT_TRUE(plans[0].contains(QStringLiteral("dp_trans_yeardate"))) << plans[0].toStdString();
    EXPECT_TRUE(plans[0].contains(QStringLiteral("dep_adj_yearddno"))) << plans[0].toStdString();
    EXPECT_FALSE(plans[0].contains(QStringLiteral("TEMP B-TREE"))) << plans[0].toStdString();
    EXPECT_TRUE(plans[0].contains(QStringLiteral("ot_mast_yearocod"))) << plans[0].toStdString();
    EXPECT_TRUE(plans[1].contains(QStringLiteral("payment_notax"))) << plans[1].toStdString();
}

// A store made before the no-tax index gets it at its next opening, and only once; the
// collections without tax then come from that index alone.
TEST_P(StatementRead, anOpeningGivesAnOlderStoreTheNoTaxIndex) {
    Tables s;
    s.collection(QStringLiteral("N1"), QStringLiteral("A"), QDate(2025, 4, 9), 0);
    s.collection(QStringLiteral("P1"), QStringLiteral("A"), QDate(2025, 4, 9), 1000);
    s.collection(QStringLiteral("N2"), QStringLiteral("A"), QDate(2025, 7, 9), 0);
    const auto withoutTax = [&] {
        QStringList out;
        StatementReader(s.t, FinancialYear(kYear), 1).forEachNoTax([&](const StatementLine& l) {
            out << l.dno;
        });
        return out;
    };
    EXPECT_EQ(withoutTax(), QStringList{"N1"});
    store::upgradeCompanyTables(s.t);
    store::upgradeCompanyTables(s.t);
    // Rows written after it are in it.
    s.collection(QStringLiteral("N3"), QStringLiteral("B"), QDate(2025, 6, 9), 0);
    EXPECT_EQ(withoutTax(), (QStringList{"N1", "N3"}));
    if (!s.db->onServer()) {
        const QStringList plans = StatementReader(s.t, FinancialYear(kYear), 1).queryPlans();
        EXPECT_TRUE(plans[1].contains(QStringLiteral("payment_notax"))) << plans[1].toStdString();
    }
}
