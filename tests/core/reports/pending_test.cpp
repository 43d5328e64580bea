#include "core/reports/pending.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}

struct ToDeposit : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, ToDeposit, test::kBothBackends, test::backendName);
struct Unadjusted : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Unadjusted, test::kBothBackends, test::backendName);

TEST_P(ToDeposit, listsCollectionsNotWhollyCoveredWithTheCollecteesCode) {
    test::ReportCompany c(GetParam());
    c.master("M1", "A", "ABCDE1234F"); // the master's code is E
    const auto add = [&](const char* dno, const char* ocode, const char* section, qint64 tax,
                         qint64 adjusted) {
        c.t.append(QStringLiteral("payment"), {{"ccode", c.ccode},
                                               {"year", c.year},
                                               {"dno", dno},
                                               {"ocode", ocode},
                                               {"date", QDate(2025, 5, 1)},
                                               {"section", section},
                                               {"total_tds", paise(tax)},
                                               {"adj_amt", paise(adjusted)}});
    };
    add("1", "M1", "L", 1000, 0);    // the master says E
    add("2", "M1", "L", 1000, 1000); // wholly adjusted
    add("3", "GONE", "L", 1000, 400);
    add("4", "GONE", "R", 1000, 1200); // adjusted beyond: stays
    const struct {
        const char* code;
        QStringList dnos, sections, balances;
    } cases[] = {
        {"ALL", {"1", "3", "4"}, {"E", "L", "R"}, {"10.00", "6.00", "-2.00"}},
        {"L - Motor Vehicle", {"1", "3"}, {"E", "L"}, {"10.00", "6.00"}},
        {"ALL", {"1", "3", "4"}, {"E", "L", "R"}, {"10.00", "6.00", "-2.00"}}, // ALL again
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        PendingFilter f{QDate(2025, 4, 1), QDate(2026, 3, 31), QString::fromLatin1(k.code)};
        QStringList dnos, sections, balances;
        selectToDeposit(c.t, c.year, f).forEach([&](const ReportRow& r) {
            dnos << r.text("dno");
            sections << r.text("section");
            balances << r.money("balance").toString();
        });
        EXPECT_EQ(dnos, k.dnos);
        EXPECT_EQ(sections, k.sections);
        EXPECT_EQ(balances, k.balances);
    }
}

TEST_P(Unadjusted, balanceInWholeRupeesAndZeroBalancesLeftOut) {
    test::ReportCompany c(GetParam());
    const struct {
        const char* dno;
        qint64 amountRupees;
        QList<qint64> adjustedPaise;
        bool listed;
        qint64 balanceRupees;
    } cases[] = {
        {"D1", 10000, {999960}, false, 0},        // 0.40 rounds to nothing
        {"D2", 10000, {500000, 499940}, true, 1}, // 0.60
        {"D3", 10000, {1000050}, true, -1},       // adjusted beyond: half away from zero
        {"D4", 10000, {}, true, 10000},           {"D5", 10000, {1000000}, false, 0},
    };
    for (const auto& k : cases) {
        c.deposit(k.dno, QDate(2025, 6, 5), k.amountRupees - 1); // the fixture adds 1 of cess
        for (qint64 a : k.adjustedPaise)
            c.t.append(QStringLiteral("dep_adj"), {{"ccode", c.ccode},
                                                   {"year", c.year},
                                                   {"ddno", k.dno},
                                                   {"pdno", "P"},
                                                   {"adj_amt", paise(a)}});
    }
    // Another year's adjustment of the same number does not count.
    c.t.append(QStringLiteral("dep_adj"),
               {{"ccode", c.ccode}, {"year", "2025-26"}, {"ddno", "D4"}, {"adj_amt", paise(500)}});
    QMap<QString, Money> got;
    selectUnadjusted(c.t, c.year, QDate(2025, 4, 1), QDate(2025, 9, 30))
        .forEach([&](const ReportRow& r) { got.insert(r.text("dno"), r.money("bamount")); });
    for (const auto& k : cases) {
        SCOPED_TRACE(k.dno);
        ASSERT_EQ(got.contains(k.dno), k.listed);
        if (k.listed) {
            EXPECT_EQ(got[k.dno], Money::fromRupees(k.balanceRupees));
        }
    }
    EXPECT_TRUE(selectUnadjusted(c.t, c.year, QDate(2025, 7, 1), QDate(2025, 9, 30)).isEmpty());
    EXPECT_EQ(selectUnadjusted(c.t, c.year, {}, {}).count(), 3);
}

} // namespace
