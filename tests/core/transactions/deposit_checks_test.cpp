#include "core/transactions/deposit_checks.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {
const QDate kToday(2025, 6, 10);

DepositEntry good() {
    DepositEntry e;
    e.dno = QStringLiteral("D1");
    e.dpDate = kToday;
    e.bankName = QStringLiteral("State Bank Camp");
    e.bankcode = QStringLiteral("0510001");
    e.challan = QStringLiteral("12");
    e.amounts.tds = Money::fromRupees(100);
    return e;
}
} // namespace

TEST(DepositChecks, addCollectsEveryFailureInOrderWithTheFirstLineVariants) {
    struct Case {
        const char* what;
        DepositEntry entry;
        std::optional<QString> usedIn;
        int xcat;
        QStringList lines;
        QString field;
    };
    DepositEntry noBank = good();
    noBank.bankName.clear();
    noBank.bankcode.clear();
    DepositEntry sixDigits = good();
    // The spaces around the six digits must not make up the length; the seven digits in good()
    // pass.
    sixDigits.bankcode = QStringLiteral(" 051000 ");
    DepositEntry tomorrow = good();
    tomorrow.dpDate = kToday.addDays(1);
    DepositEntry yearsBack = good();
    yearsBack.dpDate = QDate(2019, 4, 1);
    DepositEntry undated = good();
    undated.dpDate = QDate();
    DepositEntry blank;
    // Dated today, so the date check passes and the five expected lines come from the other
    // fields.
    blank.dpDate = kToday;
    // The fourth value is the category: with 1 a missing bank is accepted, with 2 and 3 it is not.
    // The bank name line ends in a space when it comes first and has none after another line; the
    // BSR line has two spaces after Empty when first, and a trailing space instead when later. The
    // date has only a latest limit, so 2019 passes and tomorrow fails.
    const Case cases[] = {
        {"a good deposit", good(), std::nullopt, 3, {}, {}},
        {"central government, no bank", noBank, std::nullopt, 1, {}, {}},
        {"state government, no bank",
         noBank,
         std::nullopt,
         2,
         {"=> Name of Bank Empty ", "=> BSR code of Bank Empty or not proper "},
         "bank_name"},
        {"six-digit BSR code first",
         sixDigits,
         std::nullopt,
         3,
         {"=> BSR code of Bank Empty  or not proper"},
         "bankcode"},
        {"dated tomorrow", tomorrow, std::nullopt, 3, {"=> Check Date of Tax Deposit"}, "dp_date"},
        {"dated years back", yearsBack, std::nullopt, 3, {}, {}},
        {"no date", undated, std::nullopt, 3, {"=> Check Date of Tax Deposit"}, "dp_date"},
        {"number used under another code",
         noBank,
         QStringLiteral("L"),
         3,
         {"=> This document already exists in section L", "=> Name of Bank Empty",
          "=> BSR code of Bank Empty or not proper "},
         "dno"},
        {"nothing typed",
         blank,
         std::nullopt,
         3,
         {"=> Document no. can't be blank", "=> Name of Bank Empty",
          "=> BSR code of Bank Empty or not proper ", "=> Bank Challan no can't be Blank ",
          "=> Amount can't be less than or equal to Zero "},
         "dno"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Checks got = checkDepositAdd(c.entry, c.usedIn, c.xcat, kToday);
        EXPECT_EQ(got.lines, c.lines);
        EXPECT_EQ(got.firstField, c.field);
    }
}

TEST(DepositChecks, modifyStartsAtTheBankSoItsLineOpensTheMessage) {
    DepositEntry e = good();
    // The blank number brings no line, because the check for a change does not look at it.
    e.dno.clear();
    e.bankName.clear();
    e.amounts = {};
    const Checks c = checkDepositModify(e, 3, kToday);
    EXPECT_EQ(c.lines, (QStringList{"=> Name of Bank Empty ",
                                    "=> Amount can't be less than or equal to Zero "}));
    EXPECT_EQ(c.firstField, QStringLiteral("bank_name"));
    EXPECT_TRUE(checkDepositModify(good(), 3, kToday).ok());
}

TEST(DepositChecks, totalHasAllSixPartsButOnlyTaxSurchargeAndCessAreAdjustable) {
    DepositAmounts a;
    a.tds = Money::fromRupees(1000);
    a.cess = Money::fromRupees(40);
    a.interest = Money::fromRupees(15);
    a.fee = Money::fromRupees(200);
    // 1000 + 40 + 15 + 200 = 1255; interest and fee drop out of the adjustable 1040.
    EXPECT_EQ(a.total(), Money::fromRupees(1255));
    EXPECT_EQ(a.adjustable(), Money::fromRupees(1040));
}

TEST(DepositChecks, bookEntryIsForGovernmentCollectorsAndTakesTheForm24gReceipt) {
    DepositEntry book = good();
    book.bookEntry = true;
    book.bankName.clear();
    book.bankAdd1.clear();
    book.bankcode = QStringLiteral("1234567");
    DepositEntry shortReceipt = book;
    shortReceipt.bankcode = QStringLiteral("123456");
    DepositEntry lettered = book;
    lettered.bankcode = QStringLiteral("12345A7");
    struct Case {
        const char* what;
        DepositEntry entry;
        int xcat;
        QStringList lines;
        QString field;
    };
    const Case cases[] = {
        // Positions 1..8 are the types A, S, D, E, G, H, L and N.
        {"central government", book, 1, {}, {}},
        {"state government, no bank needed", book, 2, {}, {}},
        {"local authority of a state", book, 8, {}, {}},
        {"company",
         book,
         9,
         {"=> Book entry (Form 24G) is only for a government collector"},
         "book_entry"},
        {"firm",
         book,
         16,
         {"=> Book entry (Form 24G) is only for a government collector"},
         "book_entry"},
        {"six-digit receipt",
         shortReceipt,
         2,
         {"=> Enter the 7 digit Form 24G receipt number"},
         "bankcode"},
        {"receipt with a letter",
         lettered,
         4,
         {"=> Enter the 7 digit Form 24G receipt number"},
         "bankcode"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const Checks& r : {checkDepositAdd(c.entry, std::nullopt, c.xcat, kToday),
                                checkDepositModify(c.entry, c.xcat, kToday)}) {
            EXPECT_EQ(r.lines, c.lines);
            EXPECT_EQ(r.firstField, c.field);
        }
    }
    for (int xcat = 0; xcat <= 17; ++xcat)
        EXPECT_EQ(bookEntryOffered(xcat), xcat >= 1 && xcat <= 8) << xcat;
}
