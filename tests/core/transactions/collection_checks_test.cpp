/*
 * Tests the checks made on a collection before it is added or changed, with no database: the
 * caller says whether the number exists and the payee is known. checkAdd and checkModify gather
 * the failing lines and name the first failing field, while refuseDno gives a single reason for a
 * document number on its own. The last test covers when a collection counts as adjusted and the
 * message that says so.
 */
#include "core/transactions/collection_checks.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {
// For these checks 2026-27 ends on 31 March 2026: that date passes, 1 April 2026 is too late and
// 31 March 2025 too early.
const FinancialYear kYear(QStringLiteral("2026-27"));

CollectionEntry good() {
    CollectionEntry e;
    e.dno = QStringLiteral("D1");
    e.ocode = QStringLiteral("K1");
    e.oname = QStringLiteral("Kiran Metals");
    e.date = QDate(2025, 6, 1);
    e.amount = Money::fromRupees(1000);
    return e;
}
} // namespace

TEST(CollectionChecks, addCollectsEveryFailureInOrderAndFocusesTheFirst) {
    struct Case {
        const char* what;
        CollectionEntry entry;
        bool dnoExists;
        bool payeeKnown;
        QStringList lines;
        QString field;
    };
    // A missing date gives just its own line and neither of the range messages, whereas a missing
    // payee gives three: name, code and selection.
    CollectionEntry blank;
    CollectionEntry noAmount = good();
    noAmount.amount = Money();
    CollectionEntry lastDay = good();
    lastDay.date = QDate(2026, 3, 31);
    CollectionEntry nextYear = good();
    nextYear.date = QDate(2026, 4, 1);
    CollectionEntry lastYear = good();
    lastYear.date = QDate(2025, 3, 31);
    const Case cases[] = {
        {"everything blank",
         blank,
         false,
         false,
         {"=> Document no can't be blank", "=> Payee name can't be Blank",
          "=> Payee code can't be Blank, Please select payee properly",
          "=> Please select payee properly", "=> Date can't be Blank", "=> Amount can't be Blank"},
         "dno"},
        {"amount zero", noAmount, false, true, {"=> Amount can't be Blank"}, "amount"},
        {"last day of the year", lastDay, false, true, {}, ""},
        {"first day of the next year",
         nextYear,
         false,
         true,
         {"=> Date can't be after Previous Year"},
         "date"},
        {"last day of the year before",
         lastYear,
         false,
         true,
         {"=> Date can't be before previous year"},
         "date"},
        {"number used and collectee renamed",
         good(),
         true,
         false,
         {"=> This document already exists", "=> Please select payee properly"},
         "dno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The lines keep the order of the checks, and firstField belongs to the first line alone:
        // with a used number and an unknown payee the focus goes to dno.
        const Checks r = checkAdd(c.entry, c.dnoExists, c.payeeKnown, kYear);
        EXPECT_EQ(r.lines, c.lines);
        EXPECT_EQ(r.firstField, c.field);
    }
    // Modify never looks at the number; a payee failure names the collectee's field.
    CollectionEntry noDno = good();
    noDno.dno.clear();
    EXPECT_TRUE(checkModify(noDno, true, kYear).ok());
    const Checks gone = checkModify(good(), false, kYear);
    EXPECT_EQ(gone.lines, QStringList{QStringLiteral("=> Please select payee properly")});
    EXPECT_EQ(gone.firstField, QStringLiteral("oname"));
}

TEST(CollectionChecks, documentNumberAsTheDateIsReached) {
    struct Case {
        const char* dno;
        bool exists;
        DnoRefusal expected;
    };
    // The order of the tests matters: E1 is both reserved and already used, and Reserved wins.
    // Case is ignored, so e12 is refused as well.
    for (const Case& c :
         {Case{"  ", false, DnoRefusal::Blank}, Case{"e12", false, DnoRefusal::Reserved},
          Case{"E1", true, DnoRefusal::Reserved}, Case{"d10", true, DnoRefusal::Exists},
          Case{"D1", false, DnoRefusal::None}}) {
        SCOPED_TRACE(c.dno);
        EXPECT_EQ(refuseDno(QString::fromLatin1(c.dno), c.exists), c.expected);
    }
    EXPECT_EQ(documentNumber(QStringLiteral(" d10 ")), QStringLiteral("D10"));
}

TEST(CollectionChecks, adjustedMeansMatchedInFullAndSaysWithWhat) {
    const Money tds = Money::fromRupees(1144);
    EXPECT_TRUE(isAdjusted(tds, tds));
    EXPECT_FALSE(isAdjusted(tds, Money::fromRupees(1000)));
    EXPECT_FALSE(isAdjusted(Money(), Money())) << "a collection without tax is never adjusted";
    // The number is trimmed and the date written as day, month and year. The line breaks differ, a
    // lone carriage return first and a carriage return with line feed later, so a change of layout
    // fails here.
    EXPECT_EQ(adjustedOnLoad(QStringLiteral("CH7  "), QDate(2025, 7, 5)),
              QStringLiteral("Amount adjusted witb Deposit Document no ( CH7 )\rDated 05/07/2025 , "
                             "document cannot modify/delete,\r\nTo modify/delete please RUN "
                             "Cancel Adjustment "));
}
