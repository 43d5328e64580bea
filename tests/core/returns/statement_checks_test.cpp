#include "core/returns/statement_checks.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

// The entries the e-return screen and nimbral-cli ereturn both refuse, in one table.
TEST(StatementEntryChecks, refuseTheSameEntriesWhereverTheyComeFrom) {
    const QString good = QStringLiteral("ABCPK1234F");
    const QString ack = QStringLiteral("123456789012345");
    const QDate today(2027, 1, 20);
    const QString proper = QStringLiteral("Please provide proper PAN Number");
    const QString shape = QStringLiteral(" PAN is not in Proper Format XXXXX1111X");
    const QString person = QStringLiteral("Please provide PAN Number of the responsible Person");
    const QString token =
        QStringLiteral("Please provide proper Accepted Previous Quarter Acknowledgement Number. "
                       "When there is no earlier statement, enter fifteen zeros "
                       "(000000000000000).");
    struct Case {
        const char* what;
        const char* year;
        int quarter;
        StatementEntries e;
        QStringList lines;
        const char* first;
    };
    const Case cases[] = {
        {"all good", "2027-28", 3, {QDate(2027, 1, 10), good, ack}, {}, ""},
        {"after today",
         "2027-28",
         3,
         {QDate(2027, 1, 21), good, ack},
         {"Date of furnishing Return is Greater Then System Date According to NSDL Guidelines"},
         "c_r_date"},
        {"before the year",
         "2027-28",
         3,
         {QDate(2026, 3, 31), good, ack},
         {"Date Cannot be before financial year"},
         "c_r_date"},
        {"no date",
         "2027-28",
         3,
         {QDate(), good, ack},
         {"Date Cannot be before financial year"},
         "c_r_date"},
        {"inside the quarter",
         "2027-28",
         3,
         {QDate(2026, 12, 31), good, ack},
         {"Date Cannot be before quarter"},
         "c_r_date"},
        // A short PAN fails its length and its fourth letter (the shape check reads only the
        // letters that are there).
        {"short PAN",
         "2027-28",
         3,
         {QDate(2027, 1, 10), QStringLiteral("ABC"), ack},
         {proper, person},
         "c_r_pan"},
        {"PAN of a firm",
         "2027-28",
         3,
         {QDate(2027, 1, 10), QStringLiteral("ABCFK1234F"), ack},
         {person},
         "c_r_pan"},
        {"misshapen PAN",
         "2027-28",
         3,
         {QDate(2027, 1, 10), QStringLiteral("ABCP11234F"), ack},
         {shape, proper},
         "c_r_pan"},
        {"lower-case PAN is read in capitals",
         "2027-28",
         3,
         {QDate(2027, 1, 10), QStringLiteral("abcpk1234f"), ack},
         {},
         ""},
        {"short token",
         "2027-28",
         3,
         {QDate(2027, 1, 10), good, QStringLiteral("12345")},
         {token},
         "ack"},
        // The first Form 143 quarter has no earlier Form 143 statement.
        {"first Form 143 quarter", "2027-28", 1, {QDate(2026, 7, 20), good, QString()}, {}, ""},
        {"first 27EQ quarter still asks",
         "2026-27",
         1,
         {QDate(2025, 7, 20), good, QString()},
         {token},
         "ack"},
        {"everything at once",
         "2027-28",
         2,
         {QDate(2027, 2, 1), QString(), QString()},
         {"Date of furnishing Return is Greater Then System Date According to NSDL Guidelines",
          proper, person, token},
         "c_r_date"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Checks got =
            statementEntryChecks(c.e, FinancialYear(QString::fromLatin1(c.year)), c.quarter, today);
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.firstField, QString::fromLatin1(c.first));
    }
}
