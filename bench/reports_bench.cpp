// The Tax Deducted register of a large collector's year: 200,000 collections over 5,000
// collectees (one in fifty collections without a master, one in ten without tax). The
// selection read through once, the same with the category and rate filters, and the whole
// tcs_ded.xls export.
#include "core/reports/register_files.h"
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

QString codeOf(int i) {
    return QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0'));
}

struct Company : bench::BenchCompany {
    Company() : BenchCompany(kCode, kYear) {
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        for (int i = 0; i < kCollectees; ++i)
            masters.append(
                QVariantMap{{QStringLiteral("ccode"), kCode},
                            {QStringLiteral("year"), kYear},
                            {QStringLiteral("ocode"), codeOf(i)},
                            {QStringLiteral("name"), QStringLiteral("Party %1").arg(i)},
                            {QStringLiteral("panno"), QStringLiteral("ABCDE1234F")},
                            {QStringLiteral("section"), QStringLiteral("E")},
                            {QStringLiteral("status"), 1 + i % 3},
                            {QStringLiteral("tds_r_at"), 1 + i % 2},
                            {QStringLiteral("cert_no"), QStringLiteral("CERT%1").arg(i)}});
        for (int i = 0; i < kCollections; ++i) {
            const int who = i % (kCollectees + kCollectees / 50); // past the last: no master
            const qint64 tax = i % 10 == 0 ? 0 : 100000 + i % 977;
            payments.append(
                QVariantMap{{QStringLiteral("ccode"), kCode},
                            {QStringLiteral("year"), kYear},
                            {QStringLiteral("dno"), QStringLiteral("D%1").arg(i)},
                            {QStringLiteral("ocode"), codeOf(who)},
                            {QStringLiteral("oname"), QStringLiteral("Party %1 Traders").arg(who)},
                            {QStringLiteral("section"), i % 20 ? "E" : "L"},
                            {QStringLiteral("date"), QDate(2025, 4, 1).addDays(i * 37 % 365)},
                            {QStringLiteral("amount"), 10000000 + i},
                            {QStringLiteral("tax"), tax},
                            {QStringLiteral("total_tds"), tax},
                            {QStringLiteral("total_rat"), 1000},
                            {QStringLiteral("adj_amt"), tax},
                            {QStringLiteral("dp_date"), QDate(2026, 1, 7)},
                            {QStringLiteral("bankcode"), QStringLiteral("0510001")},
                            {QStringLiteral("challan"), QStringLiteral("00042")}});
        }
        tx.commit();
        store::ncindex(*global, *t);
        const QStringList plan = selectCollected(*t, kYear, {}).plan();
        std::fprintf(stderr, "plan: %s\n", qPrintable(plan.join(QStringLiteral(" | "))));
    }
};

Company& company() {
    static Company c;
    return c;
}

CollectedFilter wholeYear() {
    CollectedFilter f;
    f.from = QDate(2025, 4, 1);
    f.to = QDate(2026, 3, 31);
    return f;
}

void readAll(benchmark::State& state, const CollectedFilter& f) {
    Company& c = company();
    for (auto _ : state) {
        const RowSet set = selectCollected(*c.t, kYear, f);
        qint64 rows = 0;
        Money total;
        set.forEach([&](const ReportRow& r) {
            total += r.money(8);
            benchmark::DoNotOptimize(r.text(4));
            benchmark::DoNotOptimize(r.date(1));
            ++rows;
        });
        state.counters["rows"] = double(rows);
        benchmark::DoNotOptimize(total);
    }
}

void BM_TaxDeductedSelection(benchmark::State& state) {
    readAll(state, wholeYear());
}
BENCHMARK(BM_TaxDeductedSelection)->Unit(benchmark::kMillisecond);

void BM_TaxDeductedSelectionFiltered(benchmark::State& state) {
    CollectedFilter f = wholeYear();
    f.code = QStringLiteral("E");
    f.category = Category::NonCorporate;
    f.rate = RateChoice::Full;
    readAll(state, f);
}
BENCHMARK(BM_TaxDeductedSelectionFiltered)->Unit(benchmark::kMillisecond);

void BM_TaxDeductedCount(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state)
        benchmark::DoNotOptimize(selectCollected(*c.t, kYear, wholeYear()).count());
}
BENCHMARK(BM_TaxDeductedCount)->Unit(benchmark::kMillisecond);

void BM_TaxDeductedXlsExport(benchmark::State& state) {
    Company& c = company();
    const QString path = c.work.file(kCollectedFile);
    for (auto _ : state) {
        const FileResult r = writeCollectedFile(selectCollected(*c.t, kYear, wholeYear()), path);
        if (!r.ok) state.SkipWithError(qPrintable(r.message));
        state.counters["rows"] = double(r.rows);
    }
    state.counters["MB"] = double(QFileInfo(path).size()) / 1e6;
}
BENCHMARK(BM_TaxDeductedXlsExport)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
