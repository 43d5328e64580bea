// A large collector's month and year of adjustments: the automatic adjustment of one deposit
// against 100,000 collections of its month (every one of them fits and is taken), and the
// deposit list of a year of 5,000 deposits with 200,000 links.
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/transactions/adjustment.h"

#include "bench_company.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

// The dates loaded below start in April 2025, so the label "2026-27" runs one year ahead of the
// dates it covers. Rows and queries must share these three values, or the adjustment finds
// nothing.
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");
const QString kSection = QStringLiteral("E");

struct Company : bench::BenchCompany {

    Company() : BenchCompany(kCode, kYear) {}
    // Both benchmarks call this after their rows are committed and before plan(), so the printed
    // plans and the timed runs meet the tables in the same state.
    void index() {
        store::trindex(*global, *t, kCode, kYear);
        store::ncindex(*global, *t);
    }
    Adjustment adjustment() { return {*t, kCode, kYear, AdjustScope::perCode(kSection)}; }
    // Prints how SQLite would run the SQL the caller passes. Column 3 of EXPLAIN QUERY PLAN,
    // counted from 0, holds the readable step. The text is typed in here, not taken from
    // Adjustment, so a query changed in core must be changed here as well.
    void plan(const char* what, const QString& sql, const QVariantList& params) {
        store::Statement st = db->prepare(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, params);
        QStringList steps;
        while (st.step())
            steps << st.text(3);
        std::printf("plan %-14s %s\n", what, qPrintable(steps.join(QStringLiteral("; "))));
    }
};

// The month counts from April: month 4 gives 1 April plus 120 days, which is 30 July 2025, and
// month 12 gives 27 March 2026.
QVariantMap depositRow(const QString& dno, int month, qint64 tds) {
    return {{QStringLiteral("ccode"), kCode},
            {QStringLiteral("year"), kYear},
            {QStringLiteral("section"), kSection},
            {QStringLiteral("dno"), dno},
            {QStringLiteral("month"), month},
            {QStringLiteral("dp_date"), QDate(2025, 4, 1).addDays(month * 30)},
            {QStringLiteral("bank_name"), QStringLiteral("Apex Bank")},
            {QStringLiteral("bankcode"), QStringLiteral("0510001")},
            {QStringLiteral("challan"), QStringLiteral("11")},
            {QStringLiteral("tds"), tds},
            {QStringLiteral("amount"), tds}};
}

// One deposit of July with room for all 100,000 July collections; the other 100,000 of the
// year are of the first quarter.
void BM_AutoAdjustMonth(benchmark::State& state) {
    // Built before the loop, so loading and indexing stay out of the measured time.
    Company c;
    {
        store::Transaction tx(*c.db);
        store::Inserter payments(*c.t, QStringLiteral("payment"));
        for (int i = 0; i < 200000; ++i) {
            // Even rows fall on 1 to 31 July, odd ones on 1 April to 30 June (at most 90 days on),
            // giving exactly 100,000 each with no date in both groups.
            const bool july = i % 2 == 0;
            const QDate date =
                july ? QDate(2025, 7, 1).addDays(i % 31) : QDate(2025, 4, 1).addDays(i % 91);
            payments.append(
                QVariantMap{{QStringLiteral("ccode"), kCode},
                            {QStringLiteral("year"), kYear},
                            {QStringLiteral("dno"), QStringLiteral("P%1").arg(i)},
                            {QStringLiteral("oname"), QStringLiteral("Party %1").arg(i)},
                            {QStringLiteral("section"), kSection},
                            {QStringLiteral("date"), date},
                            {QStringLiteral("total_tds"), 10000},
                            {QStringLiteral("adj_amt"), 0}});
        }
        store::Inserter deposits(*c.t, QStringLiteral("dp_trans"));
        // Deposits are in rupees, collections in hundredths: 100,000 collections of 10000 make
        // 1,000,000,000 hundredths, which is this 10,000,000 exactly. A smaller deposit would
        // leave some collections out and fail the count below.
        deposits.append(depositRow(QStringLiteral("D1"), 4, 100 * 100000));
        tx.commit();
    }
    c.index();
    c.plan("candidates",
           QStringLiteral("SELECT recno FROM \"payment\" WHERE \"year\" = ? AND "
                          "\"date\" >= ? AND \"date\" <= ? AND \"section\" = ? "
                          "ORDER BY \"date\", recno"),
           {kYear, QDate(2025, 7, 1), QDate(2025, 7, 31), kSection});
    Adjustment a = c.adjustment();
    for (auto _ : state) {
        // Rolled back after each run, so every run adjusts the same month afresh.
        auto outer = std::make_unique<store::Transaction>(*c.db);
        const int taken = a.autoAdjust(QStringLiteral("D1"));
        // The clock stops here so that neither the check nor the rollback is measured; opening the
        // transaction is.
        state.PauseTiming();
        if (taken != 100000) state.SkipWithError("not every collection was taken");
        // Reset by hand while the clock is stopped. Left to the end of the scope, the rollback
        // would run after ResumeTiming and be counted.
        outer.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_AutoAdjustMonth)->Unit(benchmark::kMillisecond);

// 5,000 deposits of the year, 40 links each.
void BM_DepositListOfAYear(benchmark::State& state) {
    Company c;
    {
        store::Transaction tx(*c.db);
        store::Inserter deposits(*c.t, QStringLiteral("dp_trans"));
        store::Inserter links(*c.t, QStringLiteral("dep_adj"));
        for (int d = 0; d < 5000; ++d) {
            const QString dno = QStringLiteral("D%1").arg(d);
            deposits.append(depositRow(dno, d % 12 + 1, 5000));
            // Each deposit of 5000 rupees gets 40 links. At 10000 they cover 4000 rupees and leave
            // it pending; at 12500, for each third deposit, they cover all 5000.
            for (int k = 0; k < 40; ++k)
                links.append(QVariantMap{{QStringLiteral("ccode"), kCode},
                                         {QStringLiteral("year"), kYear},
                                         {QStringLiteral("section"), kSection},
                                         {QStringLiteral("ddno"), dno},
                                         {QStringLiteral("pdno"), QStringLiteral("P%1").arg(k)},
                                         {QStringLiteral("adj_amt"), d % 3 ? 10000 : 12500}});
        }
        tx.commit();
    }
    c.index();
    // The parameters follow the question marks in the text, so the section of the inner sum comes
    // before the year and section of the deposits.
    c.plan("deposit list",
           QStringLiteral("SELECT d.recno, (SELECT COALESCE(SUM(a.\"adj_amt\"), 0) FROM "
                          "\"dep_adj\" a WHERE a.\"year\" = d.\"year\" AND a.\"ddno\" = d.\"dno\" "
                          "AND a.\"section\" = ?) FROM \"dp_trans\" d WHERE d.\"year\" = ? AND "
                          "d.\"section\" = ? ORDER BY d.\"dp_date\", d.recno"),
           {kSection, kYear, kSection});
    Adjustment a = c.adjustment();
    for (auto _ : state) {
        const QList<DepositState> pending = a.pending();
        // Deposits 0, 3, 6 and so on are fully covered: (5000 + 2) / 3 = 1667 of them, so 3333
        // must remain.
        if (pending.size() != 5000 - (5000 + 2) / 3) state.SkipWithError("unexpected list");
        benchmark::DoNotOptimize(pending);
    }
}
BENCHMARK(BM_DepositListOfAYear)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
