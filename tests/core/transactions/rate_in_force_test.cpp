// A rate that changes inside a year: the collection takes the rate in force on its date.
#include "core/transactions/collectees.h"
#include "core/transactions/collection_amounts.h"

#include "core/masters/master_rules.h"
#include "support/rated_master.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

Rate pct(const char* text) {
    return *Rate::parse(QString::fromLatin1(text));
}

const QString kYear = QStringLiteral("2024-25"); // 1 April 2023 to 31 March 2024

TEST(RateInForce, aLaterRateStartsOnItsDay) {
    MasterRates m;
    m.status = 2;
    m.trate = pct("5");
    m.changes = {{QDate(2023, 10, 1), pct("20"), {}, {}}};
    MasterRates lower = m;
    lower.tdsRAt = 2;
    lower.lrate = pct("0.5");
    MasterRates nonResident = m;
    nonResident.status = 7;
    nonResident.trate = pct("5");
    nonResident.cess = pct("0.2");
    nonResident.changes = {{QDate(2023, 10, 1), pct("20"), {}, pct("0.8")}};
    const struct {
        const char* what;
        MasterRates master;
        QDate date;
        CollectionRates expected;
    } cases[] = {
        {"on 30/09/2023", m, {2023, 9, 30}, {pct("5"), {}, {}}},
        {"on 01/10/2023", m, {2023, 10, 1}, {pct("20"), {}, {}}},
        {"at the year's start", m, {2023, 4, 1}, {pct("5"), {}, {}}},
        {"at the year's end", m, {2024, 3, 31}, {pct("20"), {}, {}}},
        {"without a date: the master's rate", m, QDate(), {pct("5"), {}, {}}},
        {"with its cess, on 30/09/2023", nonResident, {2023, 9, 30}, {pct("5"), {}, pct("0.2")}},
        {"with its cess, on 01/10/2023", nonResident, {2023, 10, 1}, {pct("20"), {}, pct("0.8")}},
        {"a certificate keeps its rate", lower, {2023, 10, 1}, {pct("0.5"), {}, {}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ratesFor(c.master, c.date), c.expected);
    }
}

struct Company : test::CompanyStore {
    Company() : CompanyStore(QStringLiteral("C0001"), test::Backend::Sqlite) {}
    void master(const QString& code, const QString& pan, int sno, masters::RateChoice choice,
                const QString& section = QStringLiteral("Q")) {
        test::addRatedMaster(*this, kYear, code, pan, sno, choice, section);
    }
};

// The shipped table: LRS other than education and medical, 5% until 30/09/2023, then 20%.
TEST(RateInForce, collecteesOfCodeQTakeTheShippedRateOfTheDay) {
    Company c;
    c.master(QStringLiteral("R1"), QStringLiteral("ABCPK1234L"), 1, masters::RateChoice::Full);
    c.master(QStringLiteral("N1"), QStringLiteral("ABCFK1234M"), 2, masters::RateChoice::Full);
    c.master(QStringLiteral("E1"), QStringLiteral("ABCPK1234N"), 3, masters::RateChoice::Full);
    c.master(QStringLiteral("X1"), masters::kPanNotAvailable, 1, masters::RateChoice::Full);
    c.master(QStringLiteral("L1"), QStringLiteral("ABCPK1234P"), 1, masters::RateChoice::Lower);
    const Totmast t = Totmast::build(c.t, *c.globalDb, kYear, QStringLiteral("Q"));
    ASSERT_EQ(t.size(), 5);
    const struct {
        const char* ocode;
        QDate date;
        const char* total;
    } cases[] = {
        {"R1", {2023, 9, 30}, "5"},   {"R1", {2023, 10, 1}, "20"},
        {"N1", {2023, 9, 30}, "5.2"}, {"N1", {2023, 10, 1}, "20.8"}, // a firm: with cess
        {"E1", {2023, 9, 30}, "5"},   {"E1", {2023, 10, 1}, "5"},    // education/medical
        {"X1", {2023, 9, 30}, "10"},  {"X1", {2023, 10, 1}, "20"},   // no PAN: twice, at most 20
        {"L1", {2023, 9, 30}, "1"},   {"L1", {2023, 10, 1}, "1"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(std::string(k.ocode) + " " + k.date.toString(Qt::ISODate).toStdString());
        const Collectee* m = t.byCode(QString::fromLatin1(k.ocode));
        ASSERT_TRUE(m);
        EXPECT_EQ(ratesFor(m->rates, k.date).total(), pct(k.total));
    }
    // Read without the rate table, the master's own rate stands all year.
    const Totmast plain = Totmast::build(c.t, kYear, QStringLiteral("Q"));
    EXPECT_EQ(ratesFor(plain.byCode(QStringLiteral("R1"))->rates, {2023, 10, 1}).tax, pct("5"));
}

} // namespace
