// The late-deposit report of a large collector's year: 200,000 collections over 5,000
// collectees, one in four deposited after its due date, one in twenty not deposited at all,
// one in fifty without a master. The selection with its interest read through once, its
// count (what the screen asks first), the dues on a day, and the tds_ldw.xls export.
#include "core/reports/late.h"
#include "core/store/rebuild.h"

#include "bench_company.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

constexpr int kCollections = 200000;
constexpr int kCollectees = 5000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");
const QDate kToday(2026, 3, 31);

QString codeOf(int i) {
    return QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0'));
}

struct Company : bench::BenchCompany {
    Company() : BenchCompany(kCode, kYear) {
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        for (int i = 0; i < kCollectees; ++i)
            masters.append(QVariantMap{{QStringLiteral("ccode"), kCode},
                                       {QStringLiteral("year"), kYear},
                                       {QStringLiteral("ocode"), codeOf(i)},
                                       {QStringLiteral("name"), QStringLiteral("Party %1").arg(i)},
                                       {QStringLiteral("section"), QStringLiteral("E")},
                                       {QStringLiteral("status"), 1 + i % 3}});
        for (int i = 0; i < kCollections; ++i) {
            const int who = i % (kCollectees + kCollectees / 50); // past the last: no master
            const QDate date = QDate(2025, 4, 1).addDays(i * 37 % 365);
            const QDate due = QDate(date.year(), date.month(), 1).addMonths(1).addDays(6);
            const QDate paid = i % 20 == 0 ? QDate() : due.addDays(i % 4 == 0 ? 10 + i % 60 : -1);
            const qint64 tax = 100000 + i % 977;
            payments.append(
                QVariantMap{{QStringLiteral("ccode"), kCode},
                            {QStringLiteral("year"), kYear},
                            {QStringLiteral("dno"), QStringLiteral("D%1").arg(i)},
                            {QStringLiteral("ocode"), codeOf(who)},
                            {QStringLiteral("oname"), QStringLiteral("Party %1 Traders").arg(who)},
                            {QStringLiteral("section"), i % 20 ? "E" : "L"},
                            {QStringLiteral("date"), date},
                            {QStringLiteral("due_date"), due},
                            {QStringLiteral("dp_date"), paid},
                            {QStringLiteral("amount"), 10000000 + i},
                            {QStringLiteral("total_tds"), tax},
                            {QStringLiteral("adj_amt"), paid.isValid() ? tax : 0},
                            {QStringLiteral("bankcode"), QStringLiteral("0510001")},
                            {QStringLiteral("challan"), QStringLiteral("00042")}});
        }
        tx.commit();
        store::ncindex(*global, *t);
        const QStringList plan = selectLate(*t, kYear, wholeYear(), kToday).plan();
        std::fprintf(stderr, "plan: %s\n", qPrintable(plan.join(QStringLiteral(" | "))));
    }
    static LateFilter wholeYear() {
        LateFilter f;
        f.from = QDate(2025, 4, 1);
        f.to = QDate(2026, 3, 31);
        return f;
    }
};

Company& company() {
    static Company c;
    return c;
}

void BM_LateSelection(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state) {
        const RowSet set = selectLate(*c.t, kYear, Company::wholeYear(), kToday);
        const int intr = set.indexOf(QStringLiteral("INTR"));
        qint64 rows = 0;
        Money total;
        set.forEach([&](const ReportRow& r) {
            total += r.money(intr);
            benchmark::DoNotOptimize(r.text(4));
            ++rows;
        });
        state.counters["rows"] = double(rows);
        benchmark::DoNotOptimize(total);
    }
}
BENCHMARK(BM_LateSelection)->Unit(benchmark::kMillisecond);

void BM_LateSelectionCorporate(benchmark::State& state) {
    Company& c = company();
    LateFilter f = Company::wholeYear();
    f.category = Category::Corporate;
    for (auto _ : state)
        benchmark::DoNotOptimize(selectLate(*c.t, kYear, f, kToday).count());
}
BENCHMARK(BM_LateSelectionCorporate)->Unit(benchmark::kMillisecond);

void BM_LateDues(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state) {
        const LateDues d = lateDues(*c.global, *c.t, kCode, kYear, Company::wholeYear(), kToday);
        state.counters["rows"] = double(d.collections);
        benchmark::DoNotOptimize(d.interestToPay());
    }
}
BENCHMARK(BM_LateDues)->Unit(benchmark::kMillisecond);

void BM_LateXlsExport(benchmark::State& state) {
    Company& c = company();
    const QString path = c.work.file(kLateFile);
    for (auto _ : state) {
        const FileResult r =
            writeLateFile(selectLate(*c.t, kYear, Company::wholeYear(), kToday), path);
        if (!r.ok) state.SkipWithError(qPrintable(r.message));
        state.counters["rows"] = double(r.rows);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_LateXlsExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
