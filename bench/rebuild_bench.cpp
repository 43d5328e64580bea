// The first opening of a year: the Indexing rebuild (trindex) over 200,000 collections with
// their links and 5,000 masters, beside SQLite making the very same indexes (the same names,
// the same columns, each dropped first) in one unit through sqlite3 alone. Both sides end with
// the same indexes, checked; the rebuild's progress is counted to show it moves.
// NIMBRAL_BENCH_COLLECTIONS=1000000 for the large year.
#include "core/store/rebuild.h"

#include "bench_company.h"

#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace nimbral;

namespace {

const int kCollections = [] {
    const int n = qEnvironmentVariableIntValue("NIMBRAL_BENCH_COLLECTIONS");
    return n > 0 ? n : 200000;
}();
constexpr int kMasters = 5000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");

struct Year : bench::BenchCompany {
    Year() : BenchCompany(kCode, kYear) {
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        store::Inserter links(*t, QStringLiteral("dep_adj"));
        for (int m = 0; m < kMasters; ++m)
            masters.append(QVariantMap{
                {QStringLiteral("year"), kYear},
                {QStringLiteral("ocode"), QStringLiteral("C%1").arg(m, 5, 10, QChar(u'0'))},
                {QStringLiteral("name"), QStringLiteral("Party %1").arg(m)},
                {QStringLiteral("section"), QStringLiteral("E")}});
        for (int p = 0; p < kCollections; ++p) {
            const QString dno = QStringLiteral("P%1").arg(p, 7, 10, QChar(u'0'));
            const QDate date = QDate(2025, 4, 1).addDays(p * 37 % 365);
            payments.append(QVariantMap{
                {QStringLiteral("year"), kYear},
                {QStringLiteral("dno"), dno},
                {QStringLiteral("ocode"),
                 QStringLiteral("C%1").arg(p % kMasters, 5, 10, QChar(u'0'))},
                {QStringLiteral("oname"), QStringLiteral("Party %1 Traders").arg(p % kMasters)},
                {QStringLiteral("date"), date},
                {QStringLiteral("due_date"), date.addDays(37)},
                {QStringLiteral("section"), QStringLiteral("E")},
                {QStringLiteral("ddno"), QStringLiteral("D%1").arg(p / 700)},
                {QStringLiteral("bank_add1"), QStringLiteral("MAIN BRANCH")},
                {QStringLiteral("amount"), 100000},
                {QStringLiteral("total_tds"), 1000}});
            links.append(QVariantMap{{QStringLiteral("year"), kYear},
                                     {QStringLiteral("section"), QStringLiteral("E")},
                                     {QStringLiteral("ddno"), QStringLiteral("D%1").arg(p / 700)},
                                     {QStringLiteral("pdno"), dno},
                                     {QStringLiteral("adj_amt"), 1000}});
        }
        tx.commit();
    }
};

Year& year() {
    static Year y;
    return y;
}

std::map<std::string, double> best;
qint64 progressSteps = 0;

template <typename Fn> double timed(Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void record(benchmark::State& state, const std::string& name, double s) {
    state.SetIterationTime(s);
    if (!best.count(name) || s < best[name]) best[name] = s;
}

// The company database's indexes as made: what both sides must end with.
QString indexesOf(store::Database& db) {
    QStringList out;
    store::Statement st = db.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL "
        "ORDER BY name"));
    while (st.step())
        out << st.text(0) + u'=' + st.text(1);
    return out.join(u'\n');
}

QString madeByRebuild;

void BM_Trindex(benchmark::State& state) {
    Year& y = year();
    for (auto _ : state) {
        qint64 steps = 0;
        const double s = timed([&] {
            store::trindex(*y.global, *y.t, kCode, kYear,
                           [&](const store::RebuildStep&) { ++steps; });
        });
        record(state, "trindex", s);
        progressSteps = steps;
        state.counters["progress_steps"] = double(steps);
        madeByRebuild = indexesOf(*y.db);
    }
}

// The company tables' indexes of the rebuild, each dropped and made again by SQLite alone.
void BM_CreateIndexAlone(benchmark::State& state) {
    Year& y = year();
    if (madeByRebuild.isEmpty()) store::trindex(*y.global, *y.t, kCode, kYear);
    QByteArray script = "BEGIN IMMEDIATE;";
    for (const QString& line : indexesOf(*y.db).split(u'\n')) {
        const QString name = line.section(u'=', 0, 0);
        const QString sql = line.section(u'=', 1);
        script += ("DROP INDEX \"" + name + "\";" + sql + ";").toUtf8();
    }
    script += "COMMIT;";
    sqlite3* h = y.db->handle();
    for (auto _ : state) {
        const double s = timed([&] {
            if (sqlite3_exec(h, script.constData(), nullptr, nullptr, nullptr) != SQLITE_OK)
                state.SkipWithError(sqlite3_errmsg(h));
        });
        record(state, "create_index", s);
        if (indexesOf(*y.db) != madeByRebuild)
            state.SkipWithError("other indexes than the rebuild's");
    }
}

// Interleaved, so that a slower spell of the machine falls on both sides alike.
BENCHMARK(BM_Trindex)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateIndexAlone)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Trindex)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CreateIndexAlone)->Iterations(2)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (best.count("trindex") && best.count("create_index"))
        std::printf(
            "first opening's rebuild of %d collections (%lld progress steps) / CREATE INDEX "
            "of the same indexes: %.2fx (%.3f s / %.3f s)\n",
            kCollections, qlonglong(progressSteps), best["trindex"] / best["create_index"],
            best["trindex"], best["create_index"]);
    return 0;
}
