#include "core/reports/summary.h"

#include "core/base/release_calendar.h"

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

TEST_P(QuarterSummary, quarterFourOfALeapYearWithTheSplitAndTheMixedChallans) {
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

TEST(SummaryQuarter, defaultQuarterStaysAMonthAfterItEnds) {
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
    // The same days in every year of the calendar, whichever law's due dates it has.
    for (const calendar::YearRules& row : calendar::years()) {
        SCOPED_TRACE(row.year.toStdString());
        const FinancialYear year(row.year);
        const int shift = year.fydate().year() - fy.fydate().year();
        for (const auto& k : cases)
            EXPECT_EQ(summaryQuarter(year, k.today.addYears(shift)), k.quarter)
                << qPrintable(k.today.addYears(shift).toString());
    }
}

struct SummaryClosing : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, SummaryClosing, test::kBothBackends, test::backendName);

// Under the 2025 Act the summary names the quarter's Form 143 statement with its due date and
// the interest and fee of the quarter's challans under their sections; the 1961 Act's summary
// has no such lines.
TEST_P(SummaryClosing, everyYearGivesItsFormDueDateAndSections) {
    for (const calendar::YearRules& row : calendar::years()) {
        SCOPED_TRACE(row.year.toStdString());
        Summary s(GetParam(), row.year);
        const auto challan = [&](int month, qint64 interest, qint64 fee) {
            s.t.append(QStringLiteral("dp_trans"),
                       {{"ccode", s.ccode},
                        {"year", s.year},
                        {"section", "E"},
                        {"dno", "C"},
                        {"month", month},
                        {"interest", QVariant::fromValue(Money::fromRupees(interest))},
                        {"fee", QVariant::fromValue(Money::fromRupees(fee))}});
        };
        challan(7, 100, 0);
        challan(9, 25, 400);
        challan(10, 999, 999); // quarter 4
        const QStringList got = summaryClosing(s.t, s.year, 3);
        if (row.law == calendar::Law::Act1961) {
            EXPECT_TRUE(got.isEmpty()) << qPrintable(got.join(u'\n'));
            continue;
        }
        const int y = FinancialYear(row.year).fcdate().year();
        EXPECT_EQ(got, (QStringList{
                           QStringLiteral("Statement of Quarter 3 in Form 143 due 31/01/%1").arg(y),
                           QStringLiteral("Paid with the challans of the quarter: interest u/s "
                                          "398 125.00, fee u/s 427 400.00")}));
    }
}

} // namespace
