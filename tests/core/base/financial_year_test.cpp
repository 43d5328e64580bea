#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"

#include <gtest/gtest.h>

using namespace nimbral;

TEST(FinancialYear, boundsAndNeighbourYears) {
    const FinancialYear fy(QStringLiteral("2026-27"));
    EXPECT_EQ(fy.fydate(), QDate(2025, 4, 1));
    EXPECT_EQ(fy.fcdate(), QDate(2026, 3, 31));
    EXPECT_EQ(fy.prev(), QStringLiteral("2025-26"));
    EXPECT_EQ(fy.nyear(), QStringLiteral("2027-28"));
    EXPECT_EQ(fy.previousYear(), QStringLiteral("2025-26"));
    // The two-digit part wraps at the century, so 2099-00 has to be read as a year and be followed
    // by 2100-01.
    EXPECT_EQ(nextYearOf(QStringLiteral("2099-00")), QStringLiteral("2100-01"));
}

TEST(FinancialYear, pdatesAcceptsOnlyTheFinancialYear) {
    const FinancialYear fy(QStringLiteral("2026-27"));
    struct Case {
        QDate d;
        bool inside;
    };
    // Both end days belong to the year; the day before the first and the day after the last do
    // not.
    const Case cases[] = {{QDate(2025, 3, 31), false},
                          {QDate(2026, 4, 1), false},
                          {QDate(2025, 4, 1), true},
                          {QDate(2026, 3, 31), true},
                          {QDate(2025, 12, 31), true}};
    for (const auto& c : cases) {
        // No value means the date is accepted. A refused date gets the same text whether it lies
        // before or after the year.
        const auto msg = fy.pdates(c.d);
        EXPECT_EQ(!msg.has_value(), c.inside) << c.d.toString().toStdString();
        if (msg) {
            EXPECT_EQ(*msg, QStringLiteral("Previous Year is 2025-26"));
        }
    }
}

TEST(FinancialYear, quartersAndMonths) {
    const FinancialYear fy(QStringLiteral("2026-27"));
    EXPECT_EQ(fy.quarterStart(1), QDate(2025, 4, 1));
    EXPECT_EQ(fy.quarterEnd(1), QDate(2025, 6, 30));
    EXPECT_EQ(fy.quarterStart(3), QDate(2025, 10, 1));
    EXPECT_EQ(fy.quarterEnd(3), QDate(2025, 12, 31));
    EXPECT_EQ(fy.quarterStart(4), QDate(2026, 1, 1));
    EXPECT_EQ(fy.quarterEnd(4), QDate(2026, 3, 31));
    EXPECT_EQ(fy.quarterOf(QDate(2025, 9, 30)), 2);
    EXPECT_EQ(fy.quarterOf(QDate(2026, 2, 1)), 4);
    // One day past the year: 0 is the answer for a date in none of its quarters.
    EXPECT_EQ(fy.quarterOf(QDate(2026, 4, 1)), 0);
    // Months count from April, so January is 10, and month 12 is the March of the second calendar
    // year.
    EXPECT_EQ(FinancialYear::fyMonth(QDate(2026, 1, 5)), 10);
    EXPECT_EQ(FinancialYear::fyMonth(QDate(2025, 4, 5)), 1);
    EXPECT_EQ(fy.monthStart(12), QDate(2026, 3, 1));
}

TEST(DateHelpers, latedpmoCountsMonthsAcrossYearEndsAndLeapFebruaries) {
    struct Case {
        QDate due, end;
        int months;
    };
    // The expected count is the difference in calendar months plus two, whatever the days:
    // December 2024 to January 2026 is 13 apart and gives 15, and 7 June to 1 July gives 3 though
    // only 24 days pass.
    const Case cases[] = {
        {QDate(2025, 6, 7), QDate(2025, 6, 10), 2},
        {QDate(2025, 6, 7), QDate(2025, 7, 1), 3},
        {QDate(2024, 12, 7), QDate(2026, 1, 10), 15},
        {QDate(2025, 12, 7), QDate(2026, 1, 5), 3},
        {QDate(2026, 4, 30), QDate(2026, 4, 30), 2},
        {QDate(2024, 1, 31), QDate(2024, 2, 29), 3},
        {QDate(2024, 2, 29), QDate(2024, 3, 1), 3},
        {QDate(2023, 11, 30), QDate(2024, 3, 31), 6},
        // An empty date counts nothing and must not loop.
        {QDate(), QDate(2026, 1, 10), 0},
        {QDate(2025, 6, 7), QDate(), 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(latedpmo(c.due, c.end), c.months)
            << c.due.toString().toStdString() << " " << c.end.toString().toStdString();
}

TEST(DateHelpers, mondateAndDayMonthYearText) {
    EXPECT_EQ(mondate(QDate(2026, 1, 5)), QStringLiteral("05-Jan-2026"));
    EXPECT_EQ(mondate(QDate(2025, 12, 31)), QStringLiteral("31-Dec-2025"));
    EXPECT_EQ(dmy(QDate(2025, 4, 1)), QStringLiteral("01/04/2025"));
    EXPECT_EQ(dmy(QDate()), QString());
    EXPECT_EQ(parseDmy(QStringLiteral("29/02/2024")), QDate(2024, 2, 29));
    // 2025 has no 29 February and April no 31st. Such text must give an invalid date instead of
    // rolling over into the next month.
    EXPECT_FALSE(parseDmy(QStringLiteral("29/02/2025")).isValid());
    EXPECT_FALSE(parseDmy(QStringLiteral("31/04/2025")).isValid());
}
