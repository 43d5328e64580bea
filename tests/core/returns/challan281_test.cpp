/*
 * Covers a challan from typed entry to finished record. The check functions look at a ChallanEntry
 * as the user moves between boxes and when the challan is viewed, makeChallan turns the entry into
 * a Challan with its total and wording, and challanCompany supplies the company's details for the
 * open session. Most tests start from filled(), which passes the view checks, and change just the
 * fields in question, so an outcome can be traced to that change.
 */
#include "core/returns/challan281.h"

#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <functional>

using namespace nimbral;
using namespace nimbral::returns;

namespace {

// A challan that passes every check, paid by cheque.
ChallanEntry filled() {
    ChallanEntry e;
    e.date = QDate(2026, 7, 7);
    e.tax = 1000;
    e.cheque = QStringLiteral("123456");
    e.drawn = QStringLiteral("State Bank of India, Pune");
    e.ch_date = QDate(2026, 7, 6);
    return e;
}

} // namespace

TEST(Challan281, totalIsWorkedOutAgainAndWordedWholeAndPlaceByPlace) {
    ChallanEntry e = filled();
    e.tax = 12500000;
    e.sur = 5000;
    e.cess = 2000;
    e.int_ = 7;
    e.pen = 3;
    const Challan c = makeChallan({}, e);
    // 12500000 + 5000 + 2000 + 7 + 3 = 12507010. The places read off as 1 crore, 25 lac, 07
    // thousand, 0 hundred, 1 ten and 0 units.
    EXPECT_EQ(c.total, Money::fromRupees(12507010));
    EXPECT_EQ(c.tax + c.sur + c.cess + c.int_ + c.pen, c.total);
    EXPECT_EQ(c.crore, QStringLiteral("One"));
    EXPECT_EQ(c.lac, QStringLiteral("Twenty Five"));
    EXPECT_EQ(c.thousand, QStringLiteral("Seven"));
    // A place holding zero is left empty and not worded as zero.
    EXPECT_EQ(c.hundred, QString());
    // The ten box carries the digit of its place, so 10 gives "One" here, while the running words
    // below say "Ten".
    EXPECT_EQ(c.ten, QStringLiteral("One"));
    EXPECT_EQ(c.units, QString());
    // simplified() folds runs of spaces, so the test fixes the wording but not the spacing between
    // the parts.
    EXPECT_EQ(c.words.simplified(),
              QStringLiteral("One Crore Twenty Five Lacs Seven Thousand Ten"));
}

TEST(Challan281, recordCarriesTheChoicesAndTheCodeAtTheSectionsPosition) {
    ChallanEntry e = filled();
    e.section = 11;
    e.type_py = false;
    e.co_deducte = false;
    e.cash = WayOfPayment::Debited;
    const Challan c = makeChallan({}, e);
    // The section is a position in a list and py_code is the code found there: 11 gives 6CR, and
    // an entry left at its defaults gives 6CA.
    EXPECT_EQ(c.py_code, QStringLiteral("6CR"));
    EXPECT_FALSE(c.type_py);
    EXPECT_FALSE(c.co_deducte);
    EXPECT_EQ(c.cash, WayOfPayment::Debited);
    EXPECT_EQ(c.cheque, 123456);
    EXPECT_EQ(c.ch_date, QDate(2026, 7, 6));
    EXPECT_EQ(makeChallan({}, ChallanEntry{}).py_code, QStringLiteral("6CA"));
}

TEST(Challan281, cashAfterATypedNumberKeepsTheNumberAndAsksForNothing) {
    ChallanEntry e = filled();
    // The typed text is longer than the number in it: the leading zeros go and 4512345 is stored,
    // even though payment in cash does not ask for a cheque number.
    e.cheque = QStringLiteral("000000004512345");
    e.cash = WayOfPayment::Cash;
    e.ch_date = QDate();
    e.drawn.clear();
    EXPECT_TRUE(checkView(e).ok());
    EXPECT_EQ(makeChallan({}, e).cheque, 4512345);
    e.cheque.clear();
    EXPECT_TRUE(checkView(e).ok());
}

TEST(Challan281, viewChecksRunInOrderAndNameTheirField) {
    struct Case {
        const char* label;
        std::function<void(ChallanEntry&)> change;
        QString line;
        QString field;
    };
    // The cases fix the order of the checks: date, then amount, then cheque date, then cheque
    // number. Several blank more than one field, so a changed order would show up as a different
    // message. Payment by debit skips the cheque date and asks for an account number in the cheque
    // field. The trailing spaces in some messages are part of the comparison.
    const QList<Case> cases = {
        {"all filled", [](ChallanEntry&) {}, {}, {}},
        {"no date before no amount",
         [](ChallanEntry& e) {
             e.date = QDate();
             e.tax = 0;
             e.ch_date = QDate();
         },
         QStringLiteral("Please Enter Date "), QStringLiteral("date")},
        {"no amount before the cheque",
         [](ChallanEntry& e) {
             e.tax = 0;
             e.ch_date = QDate();
             e.cheque.clear();
         },
         QStringLiteral("Please Enter Amount "), QStringLiteral("tax")},
        {"any one amount will do",
         [](ChallanEntry& e) {
             e.tax = 0;
             e.pen = 1;
         },
         {},
         {}},
        {"cheque date before cheque number",
         [](ChallanEntry& e) {
             e.ch_date = QDate();
             e.cheque.clear();
         },
         QStringLiteral("Please Enter Date "), QStringLiteral("ch_date")},
        {"cheque number", [](ChallanEntry& e) { e.cheque = QStringLiteral("   "); },
         QStringLiteral("Please Enter Cheque No. "), QStringLiteral("cheque")},
        {"debit needs no cheque date",
         [](ChallanEntry& e) {
             e.cash = WayOfPayment::Debited;
             e.ch_date = QDate();
         },
         {},
         {}},
        {"debit needs the account number",
         [](ChallanEntry& e) {
             e.cash = WayOfPayment::Debited;
             e.ch_date = QDate();
             e.cheque.clear();
         },
         QStringLiteral("Please Enter Account No."), QStringLiteral("cheque")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        // A fresh entry for each case keeps the changes of one case out of the next.
        ChallanEntry e = filled();
        c.change(e);
        const Checks checks = checkView(e);
        EXPECT_EQ(checks.text(), c.line);
        EXPECT_EQ(checks.firstField, c.field);
        // Checking stops at the first fault, so there is at most one line, and firstField belongs
        // to that line.
        EXPECT_LE(checks.lines.size(), 1);
    }
}

TEST(Challan281, checksWhileMovingThroughTheBoxes) {
    ChallanEntry e = filled();
    EXPECT_EQ(checkEnterTax(e), std::nullopt);
    e.date = QDate();
    EXPECT_EQ(checkEnterTax(e), QStringLiteral("Please Enter Date "));

    e = filled();
    e.cheque.clear();
    EXPECT_EQ(checkEnterDrawn(e), std::nullopt); // a cheque is asked for at View
    e.cash = WayOfPayment::Debited;
    // The same empty box is a fault only when the payment is a debit, where it has to hold the
    // account number.
    EXPECT_EQ(checkEnterDrawn(e), QStringLiteral("Please Enter Account No."));

    e = filled();
    EXPECT_TRUE(checkLeaveChequeDate(e).ok());
    e.drawn = QStringLiteral("  ");
    EXPECT_EQ(checkLeaveChequeDate(e).text(), QStringLiteral("Please Enter Bank Name"));
    EXPECT_EQ(checkLeaveChequeDate(e).firstField, QStringLiteral("drawn"));
    // The bank name is still blank at this point, so both fields are at fault. The date is the one
    // reported, which shows that it is checked first.
    e.ch_date = QDate();
    EXPECT_EQ(checkLeaveChequeDate(e).text(), QStringLiteral("Please Enter Date No."));
    EXPECT_EQ(checkLeaveChequeDate(e).firstField, QStringLiteral("ch_date"));
}

TEST(Challan281, companyComesFromTheRecordOfTheOpenCompanyAndYear) {
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    auto global = store::openGlobalDatabase(work);
    store::Tables tables(*global);
    platform::MemoryKeyStore keys;
    company::Credentials credentials{keys};
    company::CompanyDetails d;
    d.ccode = QStringLiteral("C0001");
    d.cname = QStringLiteral("Zenith Traders");
    d.cadd1 = QStringLiteral("12 Main Road");
    d.ccity = QStringLiteral("Pune");
    d.cpin = QStringLiteral("411001");
    d.cstate = QStringLiteral("MAHARASHTRA");
    d.cstatecode = QStringLiteral("19");
    d.tan_no = QStringLiteral("PNEA12345B");
    d.cpan_no = QStringLiteral("AAACA1234F");
    // The record is created for 2026-27, and it is this year together with the company code that
    // the lookup below has to match.
    company::CompanyRegister(tables, work, credentials)
        .createCompany(d, QStringLiteral("2026-27"), company::NewStart::Afresh);

    Session s;
    s.xyear = QStringLiteral("2026-27");
    s.xccode = QStringLiteral("C0001");
    s.xcname = QStringLiteral("ZENITH TRADERS");
    const ChallanCompany c = challanCompany(tables, s);
    // The details were entered as "Zenith Traders" and the session holds the name in capitals; the
    // challan is expected to show the capitals.
    EXPECT_EQ(c.cname, QStringLiteral("ZENITH TRADERS"));
    EXPECT_EQ(c.year, QStringLiteral("2026-27"));
    EXPECT_EQ(c.cadd1, QStringLiteral("12 Main Road"));
    EXPECT_EQ(c.ccity, QStringLiteral("Pune"));
    EXPECT_EQ(c.cpin, QStringLiteral("411001"));
    EXPECT_EQ(c.cstate, QStringLiteral("MAHARASHTRA"));
    EXPECT_EQ(c.tan_no, QStringLiteral("PNEA12345B"));
    EXPECT_EQ(c.cpan_no, QStringLiteral("AAACA1234F"));

    s.xyear = QStringLiteral("2030-31"); // no record that year: the names only
    // The code still matches but the year does not, and that is not an error: the call returns
    // with the tax number empty instead of borrowing it from another year's record.
    EXPECT_TRUE(challanCompany(tables, s).tan_no.isEmpty());
}
