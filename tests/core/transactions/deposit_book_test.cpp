#include "core/transactions/deposit_book.h"

#include "core/transactions/adjustment.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

const QString kYear = QStringLiteral("2026-27");
const QString kCcode = QStringLiteral("C0001");
const QDate kToday(2025, 6, 10);

struct Company : test::CompanyStore {
    Company() : CompanyStore(kCcode) {}
    DepositBook book{t, kCcode, kYear, QStringLiteral("E")};

    // Only tds is set among the amounts, so the total equals the tds argument. The section is not
    // part of an entry and comes from the book.
    static DepositEntry entry(const QString& dno, QDate date, qint64 tds = 1000) {
        DepositEntry e;
        e.dno = dno;
        e.month = 3;
        e.dpDate = date;
        e.bankName = QStringLiteral("State Bank Camp");
        e.bankAdd1 = QStringLiteral("Camp, Pune");
        e.bankcode = QStringLiteral("0510001");
        e.challan = QStringLiteral("12");
        e.amounts.tds = Money::fromRupees(tds);
        return e;
    }
    qint64 deposit(const QString& dno, QDate date, const QString& section = "E") {
        return DepositBook(t, kCcode, kYear, section).add(entry(dno, date));
    }
    // A collection of the code adjusted against the deposit, as a single challan does it.
    void adjust(const QString& ddno, const QString& section) {
        // The payment row is written straight to the table with 5 of tax and nothing adjusted, and
        // its record number is what adjust takes. The mixed scope is used because the collection's
        // section may differ from the deposit's.
        const qint64 p = t.append(QStringLiteral("payment"),
                                  {{"ccode", kCcode},
                                   {"year", kYear},
                                   {"dno", QStringLiteral("P1")},
                                   {"date", kToday},
                                   {"section", section},
                                   {"total_tds", QVariant::fromValue(Money::fromRupees(5))},
                                   {"adj_amt", QVariant::fromValue(Money())}});
        // A failed ASSERT leaves only this helper; the test that called it goes on.
        ASSERT_TRUE(Adjustment(t, kCcode, kYear, AdjustScope::mixed()).adjust(ddno, p));
    }
    store::Row row(qint64 recno) { return *t.get(QStringLiteral("dp_trans"), recno); }
};
} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
struct Deposits : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Deposits, test::kBothBackends, test::backendName);

TEST_P(Deposits, storesWholeRupeesAndFindsNumbersAcrossCodes) {
    Company c;
    DepositEntry e = Company::entry(QStringLiteral(" d7 "), kToday);
    e.amounts = {Money::fromRupees(1000), Money(), Money::fromRupees(40), Money::fromRupees(200),
                 Money::fromRupees(15),   Money()};
    e.cheque = 4711;
    const qint64 recno = c.book.add(e);
    const store::Row r = c.row(recno);
    EXPECT_EQ(r.text("dno"), QStringLiteral("D7"));
    EXPECT_EQ(r.text("year"), kYear);
    EXPECT_EQ(r.text("section"), QStringLiteral("E"));
    EXPECT_EQ(r.number("month"), 3);
    EXPECT_EQ(r.number("tds"), 1000); // stored as rupees, not paise
    EXPECT_EQ(r.money("amount"), Money::fromRupees(1255));
    EXPECT_EQ(r.number("cheque"), 0);
    EXPECT_EQ(r.text("bank_add1"), QStringLiteral("Camp, Pune"));
    EXPECT_EQ(c.book.get(recno)->entry.amounts, e.amounts);

    c.deposit(QStringLiteral("D10"), kToday, QStringLiteral("L"));
    EXPECT_EQ(c.book.dnoSection(QStringLiteral("d10 ")), QStringLiteral("L"));
    EXPECT_EQ(c.book.dnoSection(QStringLiteral("D1")), std::nullopt);
    EXPECT_EQ(c.book.checkAdd(Company::entry(QStringLiteral("D10"), kToday), 3, kToday).lines,
              QStringList{"=> This document already exists in section L"});
    EXPECT_TRUE(c.book.checkAdd(Company::entry(QStringLiteral("D1"), kToday), 3, kToday).ok());
    // The last number is the code's own, not the year's.
    EXPECT_EQ(c.book.lastDno(), QStringLiteral("D7"));
}

TEST_P(Deposits, bookEntryIsStoredWithItsReceiptNumberAndReadBack) {
    Company c;
    DepositEntry e = Company::entry(QStringLiteral("G1"), kToday);
    e.bookEntry = true;
    e.bankName.clear();
    e.bankAdd1.clear();
    e.bankcode = QStringLiteral("7654321");
    ASSERT_TRUE(c.book.checkAdd(e, 2, kToday).ok());
    const qint64 recno = c.book.add(e);
    EXPECT_TRUE(c.row(recno).logical("book_entry"));
    EXPECT_EQ(c.row(recno).text("bankcode"), QStringLiteral("7654321"));
    EXPECT_TRUE(c.book.get(recno)->entry.bookEntry);
    // Turned back into a bank deposit, the mark goes.
    DepositEntry bank = Company::entry(QStringLiteral("G1"), kToday);
    EXPECT_EQ(c.book.modify(recno, bank), DepositRefusal::None);
    EXPECT_FALSE(c.row(recno).logical("book_entry"));
    EXPECT_FALSE(c.book.get(recno)->entry.bookEntry);
    // An ordinary deposit is no book entry.
    EXPECT_FALSE(c.row(c.deposit(QStringLiteral("G2"), kToday)).logical("book_entry"));
}

TEST_P(Deposits, changeMayRaiseTheTotalButNeverLowerIt) {
    Company c;
    const qint64 recno = c.deposit(QStringLiteral("D1"), kToday);
    EXPECT_EQ(c.book.modify(recno, Company::entry(QStringLiteral("D1"), kToday, 900)),
              DepositRefusal::BelowPrevious);
    EXPECT_EQ(c.row(recno).number("tds"), 1000);

    DepositEntry more = Company::entry(QStringLiteral("D1"), QDate(2025, 5, 2), 1100);
    more.month = 2;
    more.cheque = 99; // the cheque is never changed here
    EXPECT_EQ(c.book.modify(recno, more), DepositRefusal::None);
    const store::Row r = c.row(recno);
    EXPECT_EQ(r.number("tds"), 1100);
    EXPECT_EQ(r.number("amount"), 1100);
    EXPECT_EQ(r.number("month"), 2);
    EXPECT_EQ(r.date("dp_date"), QDate(2025, 5, 2));
    EXPECT_EQ(r.number("cheque"), 0);
    EXPECT_EQ(c.book.modify(recno + 100, more), DepositRefusal::Gone);
}

TEST_P(Deposits, adjustedDepositKeepsMonthAndAmountsAndCannotBeDeleted) {
    Company c;
    const qint64 recno = c.deposit(QStringLiteral("D1"), kToday);
    // Adjusted under another code of a single challan still counts.
    c.adjust(QStringLiteral("D1"), QStringLiteral("L"));
    EXPECT_TRUE(c.book.adjusted(QStringLiteral("d1")));

    DepositEntry moved = Company::entry(QStringLiteral("D1"), QDate(2025, 6, 1));
    moved.bankcode = QStringLiteral("0510002");
    moved.challan = QStringLiteral("77");
    EXPECT_EQ(c.book.modify(recno, moved), DepositRefusal::None);
    EXPECT_EQ(c.row(recno).text("challan"), QStringLiteral("77"));

    struct Case {
        const char* what;
        DepositEntry entry;
    };
    DepositEntry raised = moved;
    raised.amounts.interest = Money::fromRupees(10);
    DepositEntry otherMonth = moved;
    otherMonth.month = 4;
    for (const Case& k : {Case{"raised interest", raised}, Case{"other month", otherMonth}}) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(c.book.modify(recno, k.entry), DepositRefusal::Adjusted);
    }
    EXPECT_EQ(c.row(recno).number("amount"), 1000);
    EXPECT_EQ(c.row(recno).number("month"), 3);

    EXPECT_EQ(c.book.remove(recno), DepositRefusal::Adjusted);
    EXPECT_TRUE(c.t.get(QStringLiteral("dp_trans"), recno));
    Adjustment(c.t, kCcode, kYear, AdjustScope::perCode(QStringLiteral("L")))
        .cancelDocument(QStringLiteral("D1"));
    EXPECT_EQ(c.book.remove(recno), DepositRefusal::None);
    EXPECT_FALSE(c.t.get(QStringLiteral("dp_trans"), recno));
}

TEST_P(Deposits, listIsInDateOrderWithEqualDatesAsStored) {
    Company c;
    c.deposit(QStringLiteral("B"), QDate(2025, 5, 9));
    c.deposit(QStringLiteral("A"), QDate(2025, 4, 30));
    c.deposit(QStringLiteral("C"), QDate(2025, 5, 9));
    c.deposit(QStringLiteral("X"), QDate(2025, 4, 1), QStringLiteral("L"));
    DepositList list;
    list.load(c.book);
    QStringList dnos;
    for (const DepositLine& l : list.lines())
        dnos << l.dno;
    EXPECT_EQ(dnos, (QStringList{"A", "B", "C"}));

    // A later deposit of an earlier date goes in its place; one of the same date after it.
    const qint64 d = c.deposit(QStringLiteral("D"), QDate(2025, 5, 9));
    EXPECT_EQ(list.placeFor(*c.book.line(d)), 3);
    const qint64 e = c.deposit(QStringLiteral("E2"), QDate(2025, 5, 1));
    EXPECT_EQ(list.placeFor(*c.book.line(e)), 1);
}

TEST_P(Deposits, banksAreOfferedInTheOrderStored) {
    Company c;
    company::BankMaster master(c.global);
    master.add({QStringLiteral("0510009"), QStringLiteral("Zenith Bank"), QStringLiteral("Fort")});
    master.add({QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp")});
    const auto banks = depositBanks(c.global);
    ASSERT_EQ(banks.size(), 2);
    EXPECT_EQ(banks[0].bank_name, QStringLiteral("Zenith Bank"));
    EXPECT_EQ(banks[0].bankcode, QStringLiteral("0510009"));
    EXPECT_EQ(banks[1].bank_add1, QStringLiteral("Camp"));
}
