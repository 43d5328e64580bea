// The late report's statutory rules: a government's book entry due the day collected, and the
// penalty warning for a statement more than a year past its due date.
#include "core/reports/late.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

struct BookEntryCompany : test::ReportCompany {
    using ReportCompany::ReportCompany;
    // A collection of 100.00 tax due on the 7th, paid on `paid` by deposit `ddno`.
    void collected(const QString& dno, QDate date, QDate paid, const QString& ddno,
                   bool bookEntry) {
        t.append(QStringLiteral("payment"),
                 {{"year", year},
                  {"dno", dno},
                  {"ocode", QStringLiteral("P1")},
                  {"oname", QStringLiteral("Party")},
                  {"date", date},
                  {"due_date", QDate(date.year(), date.month(), 1).addMonths(1).addDays(6)},
                  {"dp_date", paid},
                  {"section", QStringLiteral("E")},
                  {"amount", QVariant::fromValue(Money::fromRupees(10000))},
                  {"total_tds", QVariant::fromValue(Money::fromRupees(100))},
                  {"adj_amt", QVariant::fromValue(Money::fromRupees(100))}});
        t.append(QStringLiteral("dp_trans"),
                 {{"year", year},
                  {"section", QStringLiteral("E")},
                  {"dno", ddno},
                  {"month", FinancialYear::fyMonth(date)},
                  {"dp_date", paid},
                  {"bankcode", bookEntry ? QStringLiteral("1234567") : QStringLiteral("0510001")},
                  {"book_entry", bookEntry},
                  {"tds", QVariant::fromValue(Money::fromRupees(100))},
                  {"amount", QVariant::fromValue(Money::fromRupees(100))}});
        t.append(QStringLiteral("dep_adj"),
                 {{"year", year},
                  {"section", QStringLiteral("E")},
                  {"ddno", ddno},
                  {"pdno", dno},
                  {"adj_amt", QVariant::fromValue(Money::fromRupees(100))},
                  {"dp_date", paid}});
    }
};

struct LateBookEntry : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateBookEntry, test::kBothBackends, test::backendName);

TEST_P(LateBookEntry, aGovernmentsBookEntryIsDueTheDayCollected) {
    struct Case {
        const char* what;
        int xcat; // 1 A Central Government, 2 S State Government, 3 D, 7 a company
        bool bookEntry;
        QDate paid;
        bool listed;
        const char* due;
        qint64 days, months, interestPaise; // on 100.00 tax, 1.5% a month
    };
    // Collected on 10 May 2025; the 7th rule would make it due 7 June.
    const Case cases[] = {
        {"central government, book entry a day later",
         1,
         true,
         {2025, 5, 11},
         true,
         "10/05/2025",
         1,
         1,
         150},
        {"state government, book entry in June",
         2,
         true,
         {2025, 6, 2},
         true,
         "10/05/2025",
         23,
         2,
         300},
        {"central government, book entry the same day", 1, true, {2025, 5, 10}, false, "", 0, 0, 0},
        {"central government by challan keeps the 7th", 1, false, {2025, 6, 2}, false, "", 0, 0, 0},
        {"statutory body's book entry keeps the 7th", 3, true, {2025, 6, 2}, false, "", 0, 0, 0},
        {"company keeps the 7th", 7, true, {2025, 6, 2}, false, "", 0, 0, 0},
        {"central government, challan after the 7th",
         1,
         false,
         {2025, 6, 9},
         true,
         "07/06/2025",
         2,
         2,
         300},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BookEntryCompany co(GetParam());
        co.collected(QStringLiteral("C1"), {2025, 5, 10}, c.paid, QStringLiteral("D1"),
                     c.bookEntry);
        LateFilter f;
        f.xcat = c.xcat;
        int rows = 0;
        selectLate(co.t, co.year, f, QDate(2025, 9, 1)).forEach([&](const ReportRow& r) {
            ++rows;
            EXPECT_EQ(dmy(r.date("due_date")), QString::fromLatin1(c.due));
            EXPECT_EQ(r.integer("days"), c.days);
            EXPECT_EQ(r.integer("mo"), c.months);
            EXPECT_EQ(r.money("INTR").paise(), c.interestPaise);
        });
        EXPECT_EQ(rows, c.listed ? 1 : 0);
    }
}

TEST_P(LateBookEntry, theDuesFindTheCollectorsCategoryInTheRegister) {
    BookEntryCompany co(GetParam());
    co.global.append(QStringLiteral("company"),
                     {{"ccode", co.ccode}, {"year", co.year}, {"cat", 1}});
    co.collected(QStringLiteral("C1"), {2025, 5, 10}, {2025, 5, 20}, QStringLiteral("D1"), true);
    co.collected(QStringLiteral("C2"), {2025, 5, 12}, {2025, 5, 20}, QStringLiteral("D2"), false);
    EXPECT_EQ(collectorCategory(co.global, co.ccode, co.year), 1);
    LateFilter q1;
    q1.from = QDate(2025, 4, 1);
    q1.to = QDate(2025, 6, 30);
    const LateDues d = lateDues(co.global, co.t, co.ccode, co.year, q1, QDate(2025, 7, 1));
    EXPECT_EQ(d.collections, 1); // the challan of C2 was in time
    EXPECT_EQ(d.interest, Money::fromRupees(1) + Money::fromPaise(50));
}

TEST(StatementPenalty, warnedOnlyAfterOneYearPastTheDueDate) {
    struct Case {
        const char* year;
        int quarter;
        QDate on;
        bool warned;
        const char* section;
    };
    const Case cases[] = {
        {"2026-27", 1, {2026, 7, 15}, false, "271H"}, // due 15/07/2025: one year exactly
        {"2026-27", 1, {2026, 7, 16}, true, "271H"},  // one year and one day
        {"2026-27", 4, {2027, 5, 15}, false, "271H"},
        {"2026-27", 4, {2027, 5, 16}, true, "271H"},
        {"2027-28", 1, {2027, 7, 31}, false, "461"}, // due 31/07/2026 under the 2025 Act
        {"2027-28", 1, {2027, 8, 1}, true, "461"},
        {"2024-25", 3, {2025, 1, 15}, false, "271H"}, // due 15/01/2024
        {"2024-25", 3, {2025, 1, 16}, true, "271H"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.year) + " Q" + std::to_string(c.quarter) + " " +
                     dmy(c.on).toStdString());
        const QString year = QString::fromLatin1(c.year);
        EXPECT_EQ(calendar::statementPenaltyRisk(year, c.quarter, c.on), c.warned);
        const QString w = statementPenaltyWarning(year, c.quarter, c.on);
        EXPECT_EQ(!w.isEmpty(), c.warned);
        if (c.warned) {
            EXPECT_TRUE(w.contains(QStringLiteral("u/s ") + QString::fromLatin1(c.section)))
                << w.toStdString();
            EXPECT_TRUE(w.contains(dmy(calendar::statementDueDate(year, c.quarter))));
        }
    }
}

struct LatePenaltyLine : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LatePenaltyLine, test::kBothBackends, test::backendName);

TEST_P(LatePenaltyLine, theDuesWarnForAQuarterNotFiledWithinAYear) {
    test::ReportCompany c(GetParam());
    c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
    LateFilter q1;
    q1.from = QDate(2025, 4, 1);
    q1.to = QDate(2025, 6, 30);
    const QDate due = calendar::statementDueDate(c.year, 1);
    const QStringList inYear =
        lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, q1, due.addYears(1)));
    const QStringList after =
        lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, q1, due.addYears(1).addDays(1)));
    ASSERT_EQ(inYear.size(), 2);
    ASSERT_EQ(after.size(), 3);
    EXPECT_EQ(after[2], statementPenaltyWarning(c.year, 1, due.addYears(1).addDays(1)));
    // A filed quarter has nothing to warn of.
    store::Tables& g = c.global;
    g.updateWhere(QStringLiteral("company"), {{"P26Q1", QStringLiteral("123456789012345")}},
                  store::Where::equals({{"ccode", c.ccode}}));
    EXPECT_EQ(
        lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, q1, due.addYears(1).addDays(1)))
            .size(),
        2);
}

} // namespace
