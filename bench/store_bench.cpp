// The store layer against plain SQLite on the real payment layout: bulk appends through the
// inserter, a streamed sum through rows against SQL sum(), and the heap a streamed read needs.
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QTemporaryDir>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <sqlite3.h>

using namespace nimbral;
using namespace nimbral::store;
namespace F = nimbral::fld::payment;

namespace {

constexpr int kRows = 200000;

// What one payment row carries in these runs.
struct Sample {
    QString ccode, year, dno, ocode, oname, section;
    QDate date;
    qint64 amount, tax;
};

// Built on the first call and kept, so each way of inserting stores the same rows. The insert
// benchmarks call it once before their loop to keep the building out of the measured time.
const std::vector<Sample>& samples() {
    static const std::vector<Sample> rows = [] {
        std::vector<Sample> out;
        out.reserve(kRows);
        for (int i = 0; i < kRows; ++i)
            out.push_back({QStringLiteral("ABCDE"), QStringLiteral("2025-26"),
                           QString::number(i % 99999), QStringLiteral("OC%1").arg(i % 5000),
                           QStringLiteral("Collectee number %1").arg(i % 5000),
                           QStringLiteral("A%1").arg(i % 9), QDate(2025, 4, 1).addDays(i % 365),
                           qint64(100000 + i), qint64(1000 + i % 100)});
        return out;
    }();
    return rows;
}

// Builds a map for one row. This runs inside the timed fill, so the by-name figure includes making
// the map as well as looking up its names.
QVariantMap valuesOf(const Sample& s) {
    return {{F::ccode, s.ccode}, {F::year, s.year},     {F::dno, s.dno},
            {F::ocode, s.ocode}, {F::oname, s.oname},   {F::section, s.section},
            {F::date, s.date},   {F::amount, s.amount}, {F::tax, s.tax}};
}

// An empty payment table in a database file of its own. The members are destroyed in reverse
// order, tables, then database, then folder, so the file is closed before its folder is removed.
struct Scratch {
    QTemporaryDir dir;
    std::unique_ptr<Database> db;
    std::unique_ptr<Tables> tables;
    Scratch() {
        db = Database::open(dir.filePath(QStringLiteral("bench.db")));
        tables = std::make_unique<Tables>(*db);
        tables->create(catalogue::payment());
    }
};

// Best seconds per run of each benchmark, for the ratios printed at the end.
std::map<std::string, double> best;

// Reports the seconds to the library, which UseManualTime requires in every pass, and keeps the
// lowest figure under the name. main() looks the names up again, so they must match there.
void record(benchmark::State& state, const std::string& name, double seconds) {
    state.SetIterationTime(seconds);
    auto it = best.find(name);
    if (it == best.end() || seconds < it->second) best[name] = seconds;
}

// Uses the steady clock, which a change of the system time cannot move, so a duration is never
// negative.
template <typename Fn> double timed(Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// One transaction covers all the rows, and its commit falls inside the measured time, just as
// COMMIT does in the raw version.
void fillWithInserter(Tables& t, bool byName) {
    Transaction tx(t.db());
    Inserter ins(t, QStringLiteral("payment"));
    for (const Sample& s : samples()) {
        if (byName) {
            ins.append(valuesOf(s));
        } else {
            // Layout order: ccode, year, dno, ocode, oname, date, narr, amount, tax.
            ins.append(QVariantList{s.ccode, s.year, s.dno, s.ocode, s.oname, s.date, QString(),
                                    s.amount, s.tax});
        }
    }
    tx.commit();
}

void BM_InserterByName(benchmark::State& state) {
    samples();
    for (auto _ : state) {
        // Each pass starts with an empty table. Creating it lies outside timed(), so it is not
        // counted.
        Scratch s;
        record(state, "inserter_map", timed([&] { fillWithInserter(*s.tables, true); }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InserterByPosition(benchmark::State& state) {
    samples();
    for (auto _ : state) {
        Scratch s;
        record(state, "inserter_list", timed([&] { fillWithInserter(*s.tables, false); }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqlite(benchmark::State& state) {
    samples();
    for (auto _ : state) {
        Scratch s;
        // Uses the connection the store opened, so both sides of the comparison run with the same
        // table and the same database settings.
        sqlite3* db = s.db->handle();
        record(state, "raw_insert", timed([&] {
                   sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
                   sqlite3_stmt* st = nullptr;
                   // Prepared once and used again for each row; parsing the SQL 200,000 times
                   // would swamp the insert being measured.
                   sqlite3_prepare_v2(db,
                                      "INSERT INTO payment (ccode, year, dno, ocode, oname, "
                                      "section, date, amount, tax) VALUES (?,?,?,?,?,?,?,?,?)",
                                      -1, &st, nullptr);
                   const auto text = [&](int at, const QString& v) {
                       const QByteArray b = v.toUtf8();
                       // SQLite must take its own copy, because the UTF-8 bytes are gone when this
                       // lambda returns, before the statement is stepped.
                       sqlite3_bind_text(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                   };
                   for (const Sample& r : samples()) {
                       text(1, r.ccode);
                       text(2, r.year);
                       text(3, r.dno);
                       text(4, r.ocode);
                       text(5, r.oname);
                       text(6, r.section);
                       text(7, r.date.toString(Qt::ISODate));
                       sqlite3_bind_int64(st, 8, r.amount);
                       sqlite3_bind_int64(st, 9, r.tax);
                       sqlite3_step(st);
                       // A statement that has been stepped must be reset before new values can be
                       // bound to it. The old values stay bound, but all nine are replaced for the
                       // next row.
                       sqlite3_reset(st);
                   }
                   sqlite3_finalize(st);
                   sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
               }));
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The read benchmarks share this filled table, so none of them may change it. Moving the scratch
// out of the lambda is harmless: the tables refer to the database object on the heap, and that
// stays where it is.
Scratch& filled() {
    static Scratch s = [] {
        Scratch x;
        fillWithInserter(*x.tables, false);
        return x;
    }();
    return s;
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    // glibc counts blocks obtained by mmap apart from the ordinary heap. Large buffers come that
    // way, so both figures are needed.
    return m.uordblks + m.hblkhd;
}

// Hold the figures of the last pass for main() to print, and stay 0 when their benchmark was not
// run.
double peakStreamMb = 0, selectMb = 0;

void BM_StreamedSum(benchmark::State& state) {
    Tables& t = *filled().tables;
    for (auto _ : state) {
        Money total;
        const size_t before = heapInUse();
        // Starts at the level before the read, so the growth worked out below cannot go under
        // zero.
        size_t peak = before;
        int n = 0;
        record(state, "streamed_sum", timed([&] {
                   t.forEach(QStringLiteral("payment"), {}, {}, [&](const Row& r) {
                       total += r.money(F::amount);
                       // Looking at the heap is itself slow, so it is done once in 4096 rows: 48
                       // times for 200,000 rows. A short peak between two looks goes unseen.
                       if (++n % 4096 == 0) peak = std::max(peak, heapInUse());
                   });
               }));
        benchmark::DoNotOptimize(total);
        peakStreamMb = double(peak - before) / (1024.0 * 1024.0);
        state.counters["peak_heap_MB"] = peakStreamMb;
    }
}

// The same through a read of the one field the sum needs.
void BM_StreamedSumOneField(benchmark::State& state) {
    Tables& t = *filled().tables;
    for (auto _ : state) {
        Money total;
        record(state, "streamed_sum_field", timed([&] {
                   // The field list limits the read to amount. The difference from BM_StreamedSum
                   // is what fetching the other columns costs.
                   t.forEach(QStringLiteral("payment"), {}, {}, {F::amount},
                             [&](const Row& r) { total += r.money(F::amount); });
               }));
        benchmark::DoNotOptimize(total);
    }
}

// SQLite's own floor for stepping through the rows one at a time.
void BM_RawStep(benchmark::State& state) {
    sqlite3* db = filled().db->handle();
    for (auto _ : state) {
        qint64 total = 0;
        record(state, "raw_step", timed([&] {
                   sqlite3_stmt* st = nullptr;
                   // Ordered by record number, with amount as column 1 because SQLite counts
                   // result columns from 0.
                   sqlite3_prepare_v2(db, "SELECT recno, amount FROM payment ORDER BY recno", -1,
                                      &st, nullptr);
                   while (sqlite3_step(st) == SQLITE_ROW)
                       total += sqlite3_column_int64(st, 1);
                   sqlite3_finalize(st);
               }));
        benchmark::DoNotOptimize(total);
    }
}

// The floor for a whole-row read: SQLite producing every column of each row.
void BM_RawStepAllColumns(benchmark::State& state) {
    sqlite3* db = filled().db->handle();
    // The record number comes first and the fields follow in layout order, which makes amount
    // column 8: recno 0, ccode 1, year 2, dno 3, ocode 4, oname 5, date 6, narr 7. A field added
    // before amount would shift it.
    QStringList cols{QStringLiteral("recno")};
    for (const FieldDef& f : catalogue::payment().fields)
        cols << quoted(f.name);
    const QByteArray sql =
        QStringLiteral("SELECT %1 FROM payment ORDER BY recno").arg(cols.join(u", ")).toUtf8();
    for (auto _ : state) {
        qint64 total = 0;
        record(state, "raw_step_all", timed([&] {
                   sqlite3_stmt* st = nullptr;
                   sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
                   while (sqlite3_step(st) == SQLITE_ROW)
                       total += sqlite3_column_int64(st, 8);
                   sqlite3_finalize(st);
               }));
        benchmark::DoNotOptimize(total);
    }
}

void BM_SqlSum(benchmark::State& state) {
    Tables& t = *filled().tables;
    for (auto _ : state) {
        qint64 total = 0;
        // The adding happens inside SQLite and a single number comes back, which makes this the
        // base for the read ratios in main().
        record(state, "sql_sum",
               timed([&] { total = t.sum(QStringLiteral("payment"), F::amount); }));
        benchmark::DoNotOptimize(total);
    }
}

void BM_SelectList(benchmark::State& state) {
    Tables& t = *filled().tables;
    for (auto _ : state) {
        const size_t before = heapInUse();
        size_t after = before;
        record(state, "select_list", timed([&] {
                   const QList<Row> rows = t.select(QStringLiteral("payment"));
                   // Measured while the list is still alive; after the lambda returns, its memory
                   // would already be freed.
                   after = heapInUse();
                   benchmark::DoNotOptimize(rows.size());
               }));
        selectMb = double(after - before) / (1024.0 * 1024.0);
        state.counters["list_heap_MB"] = selectMb;
    }
}

// The pass counts are fixed because each pass handles the whole table. With manual time only the
// seconds given to record() count, not the setup around them.
BENCHMARK(BM_RawSqlite)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByPosition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByName)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlSum)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSum)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSumOneField)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStepAllColumns)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectList)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

// Written out instead of BENCHMARK_MAIN because the ratios can be printed only after all the runs
// are over.
int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // Divides best time by best time: 0.30 s against 0.20 s prints 1.50x, so above 1 means the
    // first is slower. If either did not run, for example because of a filter, the result is 0.00.
    // The counts are checked first because indexing the map would add an empty entry.
    const auto ratio = [](const char* a, const char* b) {
        return best.count(a) && best.count(b) ? best[a] / best[b] : 0.0;
    };
    std::printf("inserter (by position) / raw sqlite insert: %.2fx\n",
                ratio("inserter_list", "raw_insert"));
    std::printf("inserter (by name) / raw sqlite insert:     %.2fx\n",
                ratio("inserter_map", "raw_insert"));
    std::printf("streamed sum / SQL sum():                   %.2fx\n",
                ratio("streamed_sum", "sql_sum"));
    std::printf("streamed sum, amount read only / SQL sum(): %.2fx\n",
                ratio("streamed_sum_field", "sql_sum"));
    std::printf("raw sqlite3_step loop / SQL sum():         %.2fx\n", ratio("raw_step", "sql_sum"));
    std::printf("streamed sum, whole rows / raw whole-row step: %.2fx\n",
                ratio("streamed_sum", "raw_step_all"));
    std::printf("streamed read peak heap growth:             %.1f MB\n", peakStreamMb);
    std::printf("select() list heap for %d rows:         %.1f MB\n", kRows, selectMb);
    return 0;
}
