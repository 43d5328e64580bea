#include "core/reports/summary.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}

struct Summary : test::ReportCompany {
    Summary(test::Backend backend, const QString& y) : ReportCompany(backend) { year = y; }
    void collection(const QString& ocode, QDate date, const QString& section, qint64 amount,
                    qint64 tax) {
        t.append(QStringLiteral("payment"), {{"ccode", ccode},
                                             {"year", year},
                                             {"dno", "D"},
                                             {"ocode", ocode},
                                             {"date", date},
                                             {"section", section},
                                             {"amount", paise(amount)},
                                             {"total_tds", paise(tax)}});
    }
    void challan(const QString& section, int month, qint64 tds, qint64 surcharge, qint64 cess) {
        t.append(QStringLiteral("dp_trans"),
                 {{"ccode", ccode},
                  {"year", year},
                  {"section", section},
                  {"dno", "C"},
                  {"month", month},
                  {"tds", QVariant::fromValue(Money::fromRupees(tds))},
                  {"surcharge", QVariant::fromValue(Money::fromRupees(surcharge))},
                  {"cess", QVariant::fromValue(Money::fromRupees(cess))}});
    }
    QMap<QString, SummaryLine> lines(int quarter) {
        QMap<QString, SummaryLine> out;
        for (const SummaryLine& l : quarterSummary(global, t, year, quarter))
            out.insert(l.secc, l);
        return out;
    }
};

Money rs(qint64 r) {
    return Money::fromRupees(r);
}

struct QuarterSummary : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, QuarterSummary, test::kBothBackends, test::backendName);

TEST_P(QuarterSummary, QuarterFourOfALeapYearWithTheSplitAndTheMixedChallans) {
    Summary s(GetParam(), QStringLiteral("2024-25")); // January to March 2024: February has 29 days
    s.master("CORP", "A", "ABCDE1234F", 1);
    s.master("IND", "B", "ABCDE1234F", 2);
    s.master("HUF", "C", "ABCDE1234F", 3);
    s.collection("CORP", {2024, 1, 31}, "E", 100000, 1000);
    s.collection("IND", {2024, 2, 29}, "E", 200000, 2000);
    s.collection("HUF", {2024, 3, 1}, "E", 300000, 3000);
    s.collection("GONE", {2024, 3, 31}, "E", 400000, 4000);  // master missing
    s.collection("CORP", {2023, 12, 31}, "E", 999900, 9999); // quarter 3
    s.collection("CORP", {2024, 2, 10}, "L", 50000, 0);      // no tax and no deposit: dropped
    s.challan("E", 10, 10, 0, 1);
    s.challan("E", 12, 60, 2, 3);
    s.challan("E", 9, 77, 0, 0); // quarter 3
    s.challan("A", 11, 5, 0, 0); // deposits only: stays
    s.challan("X", 11, 40, 0, 0);
    s.challan("X", 12, 2, 0, 0);

    const auto got = s.lines(4);
    EXPECT_EQ(got.keys(), (QStringList{"A", "E", "MIX"}));
    const SummaryLine& e = got["E"];
    EXPECT_EQ(e.month, (std::array<int, 3>{10, 11, 12}));
    EXPECT_EQ(e.amt, (std::array<Money, 3>{rs(1000), rs(2000), rs(7000)}));
    EXPECT_EQ(e.tds, (std::array<Money, 3>{rs(10), rs(20), rs(70)}));
    EXPECT_EQ(e.tax, (std::array<Money, 3>{rs(11), rs(0), rs(65)}));
    // Corporate is status 1; statuses 2 and 3 are not; the missing master is in neither.
    EXPECT_EQ(e.amtCorp, rs(1000));
    EXPECT_EQ(e.tdsCorp, rs(10));
    EXPECT_EQ(e.amtNonCorp, rs(5000));
    EXPECT_EQ(e.tdsNonCorp, rs(50));
    EXPECT_EQ(e.amtNoMaster, rs(4000));
    EXPECT_EQ(e.tdsNoMaster, rs(40));
    EXPECT_EQ(e.tdsCorp + e.tdsNonCorp + e.tdsNoMaster, e.tdsQuarter());
    EXPECT_EQ(e.amtCorp + e.amtNonCorp + e.amtNoMaster, e.amtQuarter());

    EXPECT_EQ(got["A"].tax, (std::array<Money, 3>{rs(0), rs(5), rs(0)}));
    EXPECT_TRUE(got["A"].tdsQuarter().isZero());
    EXPECT_TRUE(got["MIX"].mix);
    EXPECT_EQ(got["MIX"].tax, (std::array<Money, 3>{rs(0), rs(40), rs(2)}));

    // Quarter 3: E only, and no mixed challan there.
    EXPECT_EQ(s.lines(3).keys(), QStringList{"E"});
    EXPECT_TRUE(s.lines(1).isEmpty());
}

TEST(SummaryQuarter, DefaultQuarterStaysAMonthAfterItEnds) {
    const FinancialYear fy(QStringLiteral("2026-27"));
    const struct {
        QDate today;
        int quarter;
    } cases[] = {{{2025, 3, 1}, 1},  {{2025, 7, 31}, 1}, {{2025, 8, 1}, 2}, {{2025, 10, 31}, 2},
                 {{2025, 11, 1}, 3}, {{2026, 1, 31}, 3}, {{2026, 2, 1}, 4}, {{2026, 9, 1}, 4}};
    for (const auto& k : cases) {
        SCOPED_TRACE(qPrintable(k.today.toString()));
        EXPECT_EQ(summaryQuarter(fy, k.today), k.quarter);
    }
}

} // namespace
