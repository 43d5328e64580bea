#include "core/transactions/collection_amounts.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {
Rate pct(const char* text) {
    return *Rate::parse(QString::fromLatin1(text));
}
Money rs(const char* text) {
    return *Money::parse(QString::fromLatin1(text));
}
} // namespace

TEST(CollectionRates, comeFromTheMasterByRateChoiceAndStatus) {
    struct Case {
        const char* what;
        MasterRates master;
        QDate date;
        CollectionRates expected;
    };
    const MasterRates company{1, 1, pct("1"), pct("0.5"), pct("0.1"), pct("0.044")};
    MasterRates individual = company;
    individual.status = 2;
    MasterRates other = company;
    other.status = 3;
    MasterRates lower = company;
    lower.tdsRAt = 2;
    MasterRates none = company;
    none.tdsRAt = 3;
    none.lrate = Rate();
    const Case cases[] = {
        {"company in the reduced-rate months", company, QDate(2020, 5, 20), {pct("0.75"), {}, {}}},
        {"individual on the last reduced day",
         individual,
         QDate(2021, 3, 31),
         {pct("0.75"), {}, {}}},
        {"on the day before the cut", company, QDate(2020, 5, 13), {pct("1"), {}, {}}},
        {"after the cut ended", company, QDate(2021, 4, 1), {pct("1"), {}, {}}},
        {"without a date", company, QDate(), {pct("1"), {}, {}}},
        {"other collectee: rate and low rate, surcharge and cess",
         other,
         QDate(2025, 5, 20),
         {pct("1.5"), pct("0.1"), pct("0.044")}},
        {"lower rate", lower, QDate(2025, 6, 1), {pct("0.5"), {}, {}}},
        {"no collection", none, QDate(2025, 6, 1), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(ratesFor(c.master, c.date), c.expected);
    }
    EXPECT_TRUE(ratesTyped(other));
    EXPECT_FALSE(ratesTyped(company));
    MasterRates otherLower = other;
    otherLower.tdsRAt = 2;
    EXPECT_FALSE(ratesTyped(otherLower));
    // Three quarters of a rate that does not divide evenly rounds to thousandths.
    MasterRates odd = company;
    odd.trate = pct("0.001");
    EXPECT_EQ(ratesFor(odd, QDate(2020, 6, 1)).tax, pct("0.001"));
}

TEST(CollectionRates, reducedRatesOf2020ReachEveryResidentButNotTheNoPanRate) {
    struct Case {
        const char* what;
        int status;
        bool nri;
        bool withoutPan;
        const char* rate; // stored full rate (the no-PAN rate when withoutPan)
        QDate date;
        const char* expected;
    };
    const QDate inside(2020, 10, 1);
    const Case cases[] = {
        {"corporate", 1, false, false, "1", inside, "0.75"},
        {"individual", 2, false, false, "1", inside, "0.75"},
        {"HUF", 3, false, false, "1", inside, "0.75"},
        {"firm", 7, false, false, "1", inside, "0.75"},
        {"co-operative society", 6, false, false, "0.1", inside, "0.075"},
        {"other kinds", 10, false, false, "1", inside, "0.75"},
        {"no PAN: the higher rate stays whole", 2, false, true, "5", inside, "5"},
        {"no PAN, other status", 7, false, true, "5", inside, "5"},
        {"non-resident keeps the full rate", 1, true, false, "1", inside, "1"},
        {"first reduced day", 7, false, false, "1", QDate(2020, 5, 14), "0.75"},
        {"last reduced day", 7, false, false, "1", QDate(2021, 3, 31), "0.75"},
        {"before the cut", 7, false, false, "1", QDate(2020, 5, 13), "1"},
        {"after the cut", 7, false, false, "1", QDate(2021, 4, 1), "1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        MasterRates m;
        m.tdsRAt = 1;
        m.status = c.status;
        m.trate = pct(c.rate);
        m.nri = c.nri;
        m.withoutPan = c.withoutPan;
        EXPECT_EQ(ratesFor(m, c.date).tax, pct(c.expected));
    }
    // A lower-rate certificate names its own rate: no cut.
    MasterRates lower;
    lower.tdsRAt = 2;
    lower.lrate = pct("0.5");
    EXPECT_EQ(ratesFor(lower, inside).tax, pct("0.5"));
}

TEST(CollectionAmounts, areWholeRupeesHalvesAwayFromZero) {
    const AmountOutcome o =
        amountsOnAmount(rs("100000"), {pct("1"), pct("0.1"), pct("0.044")}, true, 3);
    EXPECT_EQ(o.amounts, (CollectionAmounts{rs("1000"), rs("100"), rs("44")}));
    EXPECT_EQ(o.amounts.total(), rs("1144"));
    EXPECT_FALSE(o.straightToAdd);

    struct Case {
        const char* amount;
        const char* rate;
        const char* tax;
    };
    // 1% of 150 is 1.50 and goes up to 2, while 149.99 gives 1.4999 and stays at 1. The large case
    // works out to 1234555545.31, so the product must keep its precision until it is rounded.
    for (const Case& c : {Case{"150", "1", "2"}, Case{"149.99", "1", "1"}, Case{"50", "1", "1"},
                          Case{"49.99", "1", "0"}, Case{"1234567890.99", "99.999", "1234555545"}}) {
        SCOPED_TRACE(c.amount);
        EXPECT_EQ(rupeesAt(rs(c.amount), pct(c.rate)), rs(c.tax));
    }
}

TEST(CollectionAmounts, onTheAmountFollowTheCollecteeAndTheRate) {
    const CollectionRates rates{pct("1"), pct("0.1"), pct("0.044")};
    // Companies and individuals pay the tax alone.
    EXPECT_EQ(amountsOnAmount(rs("100000"), rates, true, 1).amounts,
              (CollectionAmounts{rs("1000"), {}, {}}));
    // With the flag false nothing is worked out, although amount and rates are present.
    EXPECT_EQ(amountsOnAmount(rs("100000"), rates, false, 3).amounts, CollectionAmounts{});
    EXPECT_EQ(amountsOnAmount(Money(), rates, true, 3).amounts, CollectionAmounts{});
    const AmountOutcome none = amountsOnAmount(rs("100000"), {}, true, 1);
    EXPECT_EQ(none.amounts, CollectionAmounts{});
    EXPECT_TRUE(none.straightToAdd);
    // Rates changed by hand work the three formulas again, whatever the status.
    EXPECT_EQ(amountsFor(rs("100000"), {pct("2"), pct("0.1"), Rate()}),
              (CollectionAmounts{rs("2000"), rs("100"), {}}));
}

TEST(CollectionDueDate, isTheSeventhOfTheNextMonthAndAprilForMarch) {
    const FinancialYear year(QStringLiteral("2026-27"));
    struct Case {
        QDate date;
        QDate due;
    };
    // A March date takes April of the year passed in, not of its own: 1 March 2025 still gives 7
    // April 2026. December rolls into January, and a null date stays null.
    for (const Case& c :
         {Case{QDate(2026, 3, 15), QDate(2026, 4, 7)}, Case{QDate(2025, 12, 31), QDate(2026, 1, 7)},
          Case{QDate(2025, 4, 30), QDate(2025, 5, 7)}, Case{QDate(2025, 3, 1), QDate(2026, 4, 7)},
          Case{QDate(), QDate()}}) {
        SCOPED_TRACE(c.date.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(dueDate(c.date, year), c.due);
    }
}
