// Every book refuses inside its write unit, whoever calls it: a refused write leaves the table
// as it was and announces nothing; a committed one names the rows it wrote.
#include "core/company/bank_master.h"
#include "core/masters/master_book.h"
#include "core/transactions/adjustment.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/deposit_book.h"

#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

const QString kYear = QStringLiteral("2026-27");
const QString kCcode = QStringLiteral("C0001");
const QString kCode = QStringLiteral("E");

struct Office : test::CompanyStore {
    explicit Office(test::Backend backend) : CompanyStore(kCcode, backend) {
        collections.announceTo(&changes);
        deposits.announceTo(&changes);
        masterBook.announceTo(&changes);
        banks.announceTo(&changes);
        changes.listen([this](const Change& c) { heard << c; });
    }
    Changes changes;
    QList<Change> heard;
    CollectionBook collections{t, kCcode, kYear, kCode};
    DepositBook deposits{t, kCcode, kYear, kCode};
    masters::MasterBook masterBook{t, kCcode, kYear};
    company::BankMaster banks{global};

    static CollectionEntry collection(const QString& dno, qint64 taxRupees = 1000) {
        CollectionEntry e;
        e.dno = dno;
        e.ocode = QStringLiteral("A1");
        e.oname = QStringLiteral("Arun Scrap Co");
        e.date = QDate(2025, 4, 3);
        e.amount = Money::fromRupees(taxRupees * 100);
        e.amounts.tax = Money::fromRupees(taxRupees);
        return e;
    }
    static DepositEntry deposit(const QString& dno, qint64 tds = 1000) {
        DepositEntry e;
        e.dno = dno;
        e.month = 1;
        e.dpDate = QDate(2025, 5, 7);
        e.bankcode = QStringLiteral("0510001");
        e.challan = QStringLiteral("11");
        e.amounts.tds = Money::fromRupees(tds);
        return e;
    }
    // A collection and a deposit, the collection adjusted against it in full.
    std::pair<qint64, qint64> adjustedPair() {
        const qint64 c = collections.add(collection(QStringLiteral("P1")));
        const qint64 d = deposits.add(deposit(QStringLiteral("D1")));
        Adjustment a(t, kCcode, kYear, AdjustScope::perCode(kCode));
        EXPECT_TRUE(a.adjust(QStringLiteral("D1"), c));
        EXPECT_TRUE(collections.get(c)->adjusted());
        return {c, d};
    }
    void changeBehind(const QString& table, qint64 recno, const QString& field,
                      const QString& value) {
        t.update(table, recno, {{field, value}});
    }
    // Every live row of a table, to see that a refused write left it alone.
    QList<QVariantMap> rows(const QString& table) {
        store::Tables& in = table == u"bankmast" ? global : t;
        QList<QVariantMap> out;
        for (const store::Row& r : in.select(table))
            out << r.values();
        return out;
    }
};

class BookRefusals : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, BookRefusals, test::kBothBackends, test::backendName);

using Write = std::function<Refusal()>;

struct Case {
    const char* name;
    QString table;
    // Makes the rows and returns the write that must be refused.
    std::function<Write(Office&)> setup;
    Refusal expected;
};

const QString kPayment = QStringLiteral("payment");
const QString kDpTrans = QStringLiteral("dp_trans");
const QString kOtMast = QStringLiteral("ot_mast");
const QString kBankmast = QStringLiteral("bankmast");

masters::MasterEntry masterA1() {
    masters::MasterEntry m;
    m.ocode = QStringLiteral("A1");
    m.name = QStringLiteral("Arun Scrap Co");
    m.section = kCode;
    return m;
}

const company::Bank kBank{QStringLiteral("0510001"), QStringLiteral("State Bank"),
                          QStringLiteral("Fort")};

} // namespace

TEST_P(BookRefusals, eachBookRefusesInsideItsUnitAndLeavesTheRowsAsTheyWere) {
    const QList<Case> cases = {
        // The adjusted collection: before, only the collection screen refused it.
        {"adjusted collection, modify with the row as read", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.adjustedPair().first;
             const auto read = o.collections.get(c);
             return [&o, c, read] {
                 return o.collections.modify(c, Office::collection("P1", 900), &read->row);
             };
         },
         Refusal::Adjusted},
        {"adjusted collection, modify by a caller that read nothing", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.adjustedPair().first;
             return [&o, c] { return o.collections.modify(c, Office::collection("P1", 900)); };
         },
         Refusal::Adjusted},
        {"adjusted collection, remove", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.adjustedPair().first;
             return [&o, c] { return o.collections.remove(c); };
         },
         Refusal::Adjusted},
        {"adjusted collection also changed meanwhile: adjusted is what it says", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.adjustedPair().first;
             const auto read = o.collections.get(c);
             o.changeBehind(kPayment, c, QStringLiteral("narr"), QStringLiteral("theirs"));
             return [&o, c, read] { return o.collections.remove(c, &read->row); };
         },
         Refusal::Adjusted},
        {"collection changed since read, modify", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.collections.add(Office::collection("P1"));
             const auto read = o.collections.get(c);
             o.changeBehind(kPayment, c, QStringLiteral("narr"), QStringLiteral("theirs"));
             return [&o, c, read] {
                 return o.collections.modify(c, Office::collection("P1", 5), &read->row);
             };
         },
         Refusal::Changed},
        {"collection changed since read, remove", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.collections.add(Office::collection("P1"));
             const auto read = o.collections.get(c);
             o.changeBehind(kPayment, c, QStringLiteral("narr"), QStringLiteral("theirs"));
             return [&o, c, read] { return o.collections.remove(c, &read->row); };
         },
         Refusal::Changed},
        {"collection gone", kPayment,
         [](Office& o) -> Write {
             const qint64 c = o.collections.add(Office::collection("P1"));
             o.t.remove(kPayment, c);
             return [&o, c] { return o.collections.modify(c, Office::collection("P1", 5)); };
         },
         Refusal::Gone},
        {"adjusted deposit, amounts changed", kDpTrans,
         [](Office& o) -> Write {
             const qint64 d = o.adjustedPair().second;
             return [&o, d] { return o.deposits.modify(d, Office::deposit("D1", 1200)); };
         },
         Refusal::Adjusted},
        {"adjusted deposit, month changed", kDpTrans,
         [](Office& o) -> Write {
             const qint64 d = o.adjustedPair().second;
             DepositEntry e = Office::deposit("D1");
             e.month = 2;
             return [&o, d, e] { return o.deposits.modify(d, e); };
         },
         Refusal::Adjusted},
        {"adjusted deposit, remove", kDpTrans,
         [](Office& o) -> Write {
             const qint64 d = o.adjustedPair().second;
             return [&o, d] { return o.deposits.remove(d); };
         },
         Refusal::Adjusted},
        {"deposit total below the stored one", kDpTrans,
         [](Office& o) -> Write {
             const qint64 d = o.deposits.add(Office::deposit("D1"));
             return [&o, d] { return o.deposits.modify(d, Office::deposit("D1", 999)); };
         },
         Refusal::BelowPrevious},
        {"deposit changed since read", kDpTrans,
         [](Office& o) -> Write {
             const qint64 d = o.deposits.add(Office::deposit("D1"));
             const auto read = o.deposits.get(d);
             o.changeBehind(kDpTrans, d, QStringLiteral("challan"), QStringLiteral("99"));
             return [&o, d, read] { return o.deposits.remove(d, &read->row); };
         },
         Refusal::Changed},
        {"master with collections of the year, remove", kOtMast,
         [](Office& o) -> Write {
             o.masterBook.add(masterA1());
             o.collections.add(Office::collection("P1"));
             return [&o] { return o.masterBook.remove(QStringLiteral("A1")); };
         },
         Refusal::InUse},
        {"master changed since read, modify", kOtMast,
         [](Office& o) -> Write {
             const qint64 m = o.masterBook.add(masterA1());
             const auto read = o.masterBook.get(m);
             o.changeBehind(kOtMast, m, QStringLiteral("name"), QStringLiteral("Theirs"));
             return [&o, m, read] {
                 masters::MasterEntry mine = masterA1();
                 mine.name = QStringLiteral("Mine");
                 return o.masterBook.modify(m, mine, &*read);
             };
         },
         Refusal::Changed},
        {"master changed since read, remove", kOtMast,
         [](Office& o) -> Write {
             const qint64 m = o.masterBook.add(masterA1());
             const auto read = o.masterBook.get(m);
             o.changeBehind(kOtMast, m, QStringLiteral("name"), QStringLiteral("Theirs"));
             return [&o, read] { return o.masterBook.remove(QStringLiteral("A1"), &*read); };
         },
         Refusal::Changed},
        {"bank changed since picked", kBankmast,
         [](Office& o) -> Write {
             o.banks.add(kBank);
             o.global.updateWhere(kBankmast, {{QStringLiteral("bank_name"), QStringLiteral("SBI")}},
                                  {});
             return [&o] { return o.banks.remove(kBank.bankcode, &kBank); };
         },
         Refusal::Changed},
        {"bank gone", kBankmast,
         [](Office& o) -> Write {
             o.banks.add(kBank);
             o.global.removeWhere(kBankmast, {});
             return [&o] { return o.banks.modify(kBank, &kBank); };
         },
         Refusal::Gone},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Office office(GetParam());
        const Write write = c.setup(office);
        const QList<QVariantMap> before = office.rows(c.table);
        const qsizetype told = office.heard.size();
        EXPECT_EQ(write(), c.expected);
        EXPECT_EQ(office.rows(c.table), before);
        EXPECT_EQ(office.heard.size(), told) << "a refused write announces nothing";
    }
}

// What may still change on an adjusted deposit, and what every committed write tells.
TEST_P(BookRefusals, committedWritesNameTheirCompanyYearTableAndRows) {
    Office o(GetParam());
    const auto [c, d] = o.adjustedPair();
    DepositEntry dated = Office::deposit("D1");
    dated.dpDate = QDate(2025, 5, 9);
    dated.challan = QStringLiteral("12");
    o.heard.clear();
    EXPECT_EQ(o.deposits.modify(d, dated), Refusal::None) << "date and challan may change";
    const qint64 other = o.collections.add(Office::collection("P2"));
    EXPECT_EQ(o.collections.remove(other), Refusal::None);
    const qint64 m = o.masterBook.add(masterA1());
    ASSERT_EQ(o.heard.size(), 4);
    const Change& first = o.heard[0];
    EXPECT_EQ(first.table, kDpTrans);
    EXPECT_EQ(first.recnos, QList<qint64>{d});
    EXPECT_TRUE(first.concerns(kCcode, kYear, kDpTrans));
    EXPECT_FALSE(first.concerns(QStringLiteral("C0002"), kYear, kDpTrans));
    EXPECT_FALSE(first.concerns(kCcode, QStringLiteral("2025-26"), kDpTrans));
    EXPECT_EQ(first.by, &o.deposits);
    for (int i : {1, 2}) {
        EXPECT_EQ(o.heard[i].table, kPayment);
        EXPECT_EQ(o.heard[i].recnos, QList<qint64>{other});
    }
    EXPECT_EQ(o.heard[3].recnos, QList<qint64>{m});
    EXPECT_FALSE(o.heard[0].covers(d + 1));
    const Change bulk{kCcode, kYear, kPayment, {}, nullptr};
    EXPECT_TRUE(bulk.covers(c)) << "no rows named: any row";
}

// A listener that stops listening while told does not upset the others.
TEST(Changes, aListenerMayStopWhileTold) {
    Changes changes;
    int a = 0, b = 0;
    int idA = 0;
    idA = changes.listen([&](const Change&) {
        ++a;
        changes.stop(idA);
    });
    {
        Listening listening(std::shared_ptr<Changes>(&changes, [](Changes*) {}),
                            [&](const Change&) { ++b; });
        changes.announce({});
        changes.announce({});
    }
    changes.announce({});
    EXPECT_EQ(a, 1);
    EXPECT_EQ(b, 2);
}
