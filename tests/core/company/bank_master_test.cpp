#include "core/company/bank_master.h"
#include "core/company/last_date.h"

#include "core/store/global_db.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

namespace {
// The order of the members matters: each is built from the one before it, and on destruction the
// tables go first, then the database, then the folder it lies in.
struct Global {
    test::TempWorkFolder folder;
    std::unique_ptr<store::Database> db =
        store::openGlobalDatabase(store::WorkFolder(folder.path()));
    store::Tables tables{*db};
};
} // namespace

TEST(BankMaster, additionCollectsItsLinesWithTheFirstFailingBox) {
    Global g;
    BankMaster banks(g.tables);
    banks.add({QStringLiteral("0510001"), QStringLiteral("State Bank"), QStringLiteral("Fort")});
    struct Case {
        Bank bank;
        QStringList lines;
        const char* field;
    };
    const QList<Case> cases = {
        {{"", "", ""},
         {"=> Bank Code can't be Blank ", "=> Name of Bank can't be Blank"},
         "bankcode"},
        {{"051000", "", ""},
         {"=> Check Code, minimum 7 no(s) ", "=> Name of Bank can't be Blank"},
         "bankcode"},
        {{"0510001", "Other", ""}, {"=> This Code already entered "}, "bankcode"},
        {{"0510002", " ", ""}, {"=> Name of Bank can't be Blank"}, "bank_name"},
        {{"0510002", "Other", ""}, {}, ""},
    };
    for (const Case& c : cases) {
        const Checks r = banks.checkAdd(c.bank);
        EXPECT_EQ(r.lines, c.lines) << c.bank.bankcode.toStdString();
        EXPECT_EQ(r.firstField, QString::fromLatin1(c.field)) << c.bank.bankcode.toStdString();
    }
}

TEST(BankMaster, modifyAndDeleteWorkOnEveryRecordOfTheCode) {
    Global g;
    BankMaster banks(g.tables);
    banks.add({QStringLiteral("0510002"), QStringLiteral("Union Bank"), QString()});
    banks.add({QStringLiteral("0510001"), QStringLiteral("State Bank"), QStringLiteral("Fort")});
    EXPECT_EQ(banks.list().first().bankcode, QStringLiteral("0510001")); // in code order
    const Checks blank = BankMaster::checkModify({QStringLiteral("0510001"), QString(), QString()});
    EXPECT_EQ(blank.text(), QStringLiteral("=> Name of Bank can't be Blank"));
    EXPECT_EQ(blank.firstField, QStringLiteral("bank_name"));

    banks.modify({QStringLiteral("0510001"), QStringLiteral("State Bank Of India"),
                  QStringLiteral("Nariman Point")});
    EXPECT_EQ(banks.list().first().bank_name, QStringLiteral("State Bank Of India"));
    EXPECT_EQ(banks.list().first().bank_add1, QStringLiteral("Nariman Point"));
    banks.remove(QStringLiteral("0510001"));
    ASSERT_EQ(banks.list().size(), 1);
    EXPECT_FALSE(banks.has(QStringLiteral("0510001")));
    EXPECT_TRUE(
        banks.checkAdd({QStringLiteral("0510001"), QStringLiteral("Again"), QString()}).ok());
}

TEST(LastDate, mustLieInTheFinancialYear) {
    const QString year = QStringLiteral("2026-27");
    // No value means the day is accepted. A null date gets a message of its own, apart from the
    // one for a day outside the year.
    EXPECT_FALSE(checkLastDate(QDate(2026, 3, 31), year));
    EXPECT_FALSE(checkLastDate(QDate(2025, 4, 1), year));
    EXPECT_EQ(checkLastDate(QDate(2026, 4, 1), year), QStringLiteral("Previous Year is 2025-26"));
    EXPECT_EQ(checkLastDate(QDate(2025, 3, 31), year), QStringLiteral("Previous Year is 2025-26"));
    EXPECT_EQ(checkLastDate(QDate(), year),
              QStringLiteral("Last Date of Financial Year cannot be Blank !"));
}

TEST(LastDate, isKeptInTheCompanyRecordOfTheYear) {
    Global g;
    g.tables.append(QStringLiteral("company"), {{QStringLiteral("ccode"), QStringLiteral("ABC12")},
                                                {QStringLiteral("year"), QStringLiteral("2026-27")},
                                                {QStringLiteral("l_date"), QDate(2026, 3, 31)}});
    EXPECT_EQ(lastDate(g.tables, QStringLiteral("ABC12"), QStringLiteral("2026-27")),
              QDate(2026, 3, 31));
    // True tells that a matching record was found and written.
    EXPECT_TRUE(saveLastDate(g.tables, QStringLiteral("ABC12"), QStringLiteral("2026-27"),
                             QDate(2026, 2, 28)));
    EXPECT_EQ(lastDate(g.tables, QStringLiteral("ABC12"), QStringLiteral("2026-27")),
              QDate(2026, 2, 28));
    // No company open: nothing found, nothing written.
    EXPECT_FALSE(lastDate(g.tables, QString(), QStringLiteral("2026-27")));
    EXPECT_FALSE(saveLastDate(g.tables, QString(), QStringLiteral("2026-27"), QDate(2026, 2, 28)));
    // The code has a record for 2026-27 but none for 2025-26; one year's date must not be given
    // for another.
    EXPECT_FALSE(lastDate(g.tables, QStringLiteral("ABC12"), QStringLiteral("2025-26")));
}

// The bank as the list showed it, changed or deleted by another user before Modify or Delete.
TEST(BankMaster, aBankChangedOrDeletedSinceItWasPickedIsNotWrittenOver) {
    Global g;
    BankMaster banks(g.tables);
    const Bank picked{QStringLiteral("0510001"), QStringLiteral("State Bank"),
                      QStringLiteral("Fort")};
    banks.add(picked);
    EXPECT_THROW(banks.add({QStringLiteral("0510001"), QStringLiteral("Other"), QString()}),
                 store::TakenMeanwhile);

    const Bank mine{picked.bankcode, QStringLiteral("SBI"), QStringLiteral("Fort")};
    EXPECT_EQ(banks.modify(mine, &picked), Refusal::None);
    EXPECT_EQ(banks.modify(picked, &picked), Refusal::Changed) << "the last Modify";
    EXPECT_EQ(banks.remove(picked.bankcode, &picked), Refusal::Changed);
    EXPECT_EQ(banks.list(), QList<Bank>{mine});

    EXPECT_EQ(banks.remove(mine.bankcode, &mine), Refusal::None);
    EXPECT_EQ(banks.modify(mine, &mine), Refusal::Gone);
    EXPECT_TRUE(banks.list().isEmpty());
}
