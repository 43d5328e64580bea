// The e-return of a large collector's quarter: 300 challans with 200,000 adjusted collections
// of 20,000 collectees. The generator is measured into memory and as the whole run to both
// files with the self-check, beside a plain export of the same joined rows through sqlite3
// (the same SELECT stepped and every column read as text) for the ratio. NIMBRAL_BENCH_SERVER
// (see bench_company.h) runs it on a PostgreSQL server.
#include "core/returns/ereturn.h"
#include "core/returns/statement.h"
#include "core/store/rebuild.h"

#include "ereturn_quarter.h"

#include <QBuffer>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <map>
#include <sqlite3.h>

using namespace nimbral;

namespace {

using bench::kCollections;
using bench::kYear;
using bench::Quarter;

Quarter& quarter() {
    static Quarter q;
    return q;
}

void BM_EReturnIntoMemory(benchmark::State& state) {
    Quarter& q = quarter();
    qint64 bytes = 0;
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QList<returns::EReturnMessage> stop;
        const returns::EReturnTotals t =
            returns::writeEReturn(*q.global, *q.t, q.request(), buf, &stop);
        if (!stop.isEmpty() || t.deducteeRecords != kCollections)
            state.SkipWithError("the statement is not whole");
        bytes = buf.size();
    }
    state.counters["MB"] = double(bytes) / 1e6;
}
BENCHMARK(BM_EReturnIntoMemory)->Unit(benchmark::kMillisecond)->Iterations(3);

// Best wall seconds of each side, for the ratio printed at the end.
std::map<std::string, double> best;
void record(const std::string& name, double seconds) {
    if (!best.count(name) || seconds < best[name]) best[name] = seconds;
}
template <typename Fn> double timed(Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// The generator into memory again, timed by hand beside the plain export.
void BM_EReturnTimed(benchmark::State& state) {
    Quarter& q = quarter();
    for (auto _ : state) {
        QBuffer buf;
        buf.open(QIODevice::WriteOnly);
        QList<returns::EReturnMessage> stop;
        returns::EReturnTotals t;
        const double s =
            timed([&] { t = returns::writeEReturn(*q.global, *q.t, q.request(), buf, &stop); });
        state.SetIterationTime(s);
        if (!stop.isEmpty() || t.deducteeRecords != kCollections) {
            state.SkipWithError("the statement is not whole");
            break;
        }
        record("ereturn", s);
        state.counters["rows"] = double(t.deducteeRecords);
    }
}

// Both files written whole, then the first read back by the self-check.
void BM_EReturnFilesAndSelfCheck(benchmark::State& state) {
    Quarter& q = quarter();
    for (auto _ : state) {
        const returns::EReturnResult r = returns::makeEReturn(*q.global, *q.t, q.request());
        if (!r.written || !r.problems.isEmpty()) state.SkipWithError("not written cleanly");
    }
}
BENCHMARK(BM_EReturnFilesAndSelfCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The self-check alone over the written file.
void BM_SelfCheck(benchmark::State& state) {
    Quarter& q = quarter();
    QBuffer buf;
    buf.open(QIODevice::WriteOnly);
    QList<returns::EReturnMessage> stop;
    returns::writeEReturn(*q.global, *q.t, q.request(), buf, &stop);
    QByteArray bytes = buf.data();
    for (auto _ : state) {
        QBuffer in(&bytes);
        in.open(QIODevice::ReadOnly);
        if (!returns::checkEReturn(in).isEmpty()) state.SkipWithError("problems found");
    }
}
BENCHMARK(BM_SelfCheck)->Unit(benchmark::kMillisecond)->Iterations(3);

// The generator's joined read through sqlite3 alone (its joins and order, which the quarter's
// unique numbers and codes keep to one row a link): every column read as text.
void BM_PlainSqliteExport(benchmark::State& state) {
    Quarter& q = quarter();
    const char* sql =
        "SELECT c.recno, a.\"adj_amt\", a.\"section\", p.\"dno\", p.\"ocode\", p.\"section\", "
        "p.\"date\", p.\"amount\", p.\"tax\", p.\"sur\", p.\"cess\", p.\"total_tds\", "
        "p.\"total_rat\", m.recno, m.\"name\", m.\"panno\", m.\"cert_no\", m.\"bac\", "
        "m.\"status\", m.\"tds_r_at\" FROM \"dp_trans\" c "
        "JOIN \"dep_adj\" a ON a.\"year\" = c.\"year\" AND a.\"ddno\" = c.\"dno\" "
        "JOIN \"payment\" p ON p.\"year\" = a.\"year\" AND p.\"dno\" = a.\"pdno\" "
        "LEFT JOIN \"ot_mast\" m ON m.\"year\" = ?1 AND m.\"ocode\" = p.\"ocode\" "
        "WHERE c.\"year\" = ?1 AND c.\"month\" BETWEEN 4 AND 6 AND c.\"amount\" <> 0 "
        "ORDER BY c.\"dp_date\", c.recno, a.recno, p.recno, m.recno";
    sqlite3* h = q.db->handle();
    if (!h) {
        state.SkipWithError("the plain export is of SQLite alone");
        return;
    }
    const QByteArray year = kYear.toUtf8();
    for (auto _ : state) {
        qint64 rows = 0;
        QByteArray out;
        const double s = timed([&] {
            // The read settings the statement's reader takes (see store::LongReads).
            sqlite3_exec(h, "PRAGMA mmap_size=1073741824", nullptr, nullptr, nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(h, sql, -1, &st, nullptr);
            sqlite3_bind_text(st, 1, year.constData(), int(year.size()), SQLITE_STATIC);
            while (sqlite3_step(st) == SQLITE_ROW) {
                const int n = sqlite3_column_count(st);
                for (int i = 0; i < n; ++i) {
                    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, i));
                    if (text) out.append(text, sqlite3_column_bytes(st, i));
                    out += '^';
                }
                out += "\r\n";
                ++rows;
            }
            sqlite3_finalize(st);
            sqlite3_exec(h, "PRAGMA mmap_size=0", nullptr, nullptr, nullptr);
        });
        state.SetIterationTime(s);
        if (rows != kCollections) {
            state.SkipWithError("unexpected row count");
            break;
        }
        record("plain", s);
        state.counters["rows"] = double(rows);
        benchmark::DoNotOptimize(out);
    }
}
// Interleaved, so that a slower spell of the machine falls on both sides alike.
BENCHMARK(BM_PlainSqliteExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EReturnTimed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_PlainSqliteExport)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();
BENCHMARK(BM_EReturnTimed)->Unit(benchmark::kMillisecond)->Iterations(3)->UseManualTime();

} // namespace

int main(int argc, char** argv) {
    // How SQLite runs the quarter's two reads (NIMBRAL_BENCH_PLANS=1).
    if (qEnvironmentVariableIsSet("NIMBRAL_BENCH_PLANS")) {
        Quarter& q = quarter();
        returns::StatementReader reader(*q.t, FinancialYear(kYear), q.request().quarter);
        for (const QString& plan : reader.queryPlans())
            std::printf("plan: %s\n", qPrintable(plan));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (best.count("ereturn") && best.count("plain"))
        std::printf("e-return of %d collections / plain export of the same %d joined rows, both "
                    "reading the file mapped: %.2fx (%.3f s / %.3f s)\n",
                    kCollections, kCollections, best["ereturn"] / best["plain"], best["ereturn"],
                    best["plain"]);
    return 0;
}
