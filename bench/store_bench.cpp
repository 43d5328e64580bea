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
#include <string>
#include <vector>

using namespace nimbral;
using namespace nimbral::store;
namespace F = nimbral::fld::payment;

namespace {

constexpr int kRows = 200000;
// Distinct rows made before the runs and given over and over, so that building the values is
// outside every timing and both sides start from the very same values.
constexpr int kPool = 5000;

// A full collection row, every field of the layout given, as the program holds one.
QVariantList fullRow(int i) {
    const QDate date = QDate(2025, 4, 1).addDays(i % 365);
    const qint64 amount = 100000 + i;
    return {QStringLiteral("ABCDE"),
            QStringLiteral("2025-26"),
            QString::number(i % 99999),
            QStringLiteral("OC%1").arg(i % 5000),
            QStringLiteral("Collectee number %1").arg(i % 5000),
            date,
            QStringLiteral("Sale of scrap, lot %1").arg(i % 700),
            amount,
            amount / 100,
            qint64(0),
            qint64(i % 3),
            amount / 100 + i % 3,
            date.addDays(7),
            qint64(1000),
            qint64(0),
            qint64(0),
            qint64(1000),
            QStringLiteral("A%1").arg(i % 9),
            i % 4 ? QStringLiteral("D%1").arg(i % 999) : QString(),
            i % 4 ? amount / 100 : qint64(0),
            i % 4 ? date.addDays(30) : QDate(),
            QStringLiteral("%1").arg(i % 99999, 5, 10, QLatin1Char('0')),
            QStringLiteral("STATE BANK OF INDIA"),
            QStringLiteral("0510308"),
            QStringLiteral("MAIN BRANCH"),
            QStringLiteral("MUMBAI"),
            qint64(i % 1000000),
            QStringLiteral("ADMIN"),
            QString(),
            QString(),
            QString(),
            QString(),
            QString(),
            QString()};
}

const QList<FieldDef>& paymentFields() {
    static const QList<FieldDef> fields = catalogue::payment().fields;
    return fields;
}

const std::vector<QVariantList>& rowsByPosition() {
    static const std::vector<QVariantList> rows = [] {
        std::vector<QVariantList> out;
        for (int i = 0; i < kPool; ++i) {
            out.push_back(fullRow(i));
            if (out.back().size() != paymentFields().size()) std::abort();
        }
        return out;
    }();
    return rows;
}

const std::vector<QVariantMap>& rowsByName() {
    static const std::vector<QVariantMap> rows = [] {
        std::vector<QVariantMap> out;
        for (const QVariantList& r : rowsByPosition()) {
            QVariantMap m;
            for (int f = 0; f < r.size(); ++f)
                m.insert(paymentFields()[f].name, r[f]);
            out.push_back(m);
        }
        return out;
    }();
    return rows;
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

// What a run left in the table: its rows and every stored value as SQL quotes it, so a side
// that stored fewer rows, fewer fields or another type (text '0' for 0) differs.
QString contentOf(Database& db) {
    QStringList parts;
    for (const FieldDef& f : paymentFields())
        parts << QStringLiteral("sum(length(quote(%1)))").arg(quoted(f.name));
    Statement st = db.prepare(
        QStringLiteral("SELECT count(*), %1 FROM payment").arg(parts.join(QStringLiteral(" + "))));
    st.step();
    return QStringLiteral("%1 rows, %2 bytes quoted").arg(st.integer(0)).arg(st.integer(1));
}

// Every insert benchmark must leave the same rows; the first one sets what that is.
QString expectedContent;
bool sameWork(benchmark::State& state, Database& db) {
    const QString got = contentOf(db);
    if (!got.startsWith(QString::number(kRows) + u' ')) {
        state.SkipWithError(qPrintable("rows stored: " + got));
        return false;
    }
    if (expectedContent.isEmpty()) expectedContent = got;
    if (got != expectedContent) {
        state.SkipWithError(qPrintable("stored " + got + ", other runs " + expectedContent));
        return false;
    }
    return true;
}

void fillWithInserter(Tables& t, bool byName) {
    Transaction tx(t.db());
    Inserter ins(t, QStringLiteral("payment"));
    if (byName) {
        const auto& rows = rowsByName();
        for (int i = 0; i < kRows; ++i)
            ins.append(rows[size_t(i % kPool)]);
    } else {
        const auto& rows = rowsByPosition();
        for (int i = 0; i < kRows; ++i)
            ins.append(rows[size_t(i % kPool)]);
    }
    tx.commit();
}

void BM_InserterByName(benchmark::State& state) {
    rowsByName();
    for (auto _ : state) {
        Scratch s;
        const double t = timed([&] { fillWithInserter(*s.tables, true); });
        if (!sameWork(state, *s.db)) break;
        record(state, "inserter_map", t);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_InserterByPosition(benchmark::State& state) {
    rowsByPosition();
    for (auto _ : state) {
        Scratch s;
        const double t = timed([&] { fillWithInserter(*s.tables, false); });
        if (!sameWork(state, *s.db)) break;
        record(state, "inserter_list", t);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

// The sqlite3 C API with one reused statement, binding each value by its type as a lean
// hand-written loop would: text and dates written as UTF-8 into a buffer per parameter that
// SQLite reads in place, numbers as integers, the empty date NULL.
struct RawBinder {
    sqlite3_stmt* st;
    std::vector<std::string> buffers;
    explicit RawBinder(sqlite3_stmt* s) : st(s), buffers(size_t(sqlite3_bind_parameter_count(s))) {}
    void text(int at, const QString& v) {
        std::string& b = buffers[size_t(at - 1)];
        b.resize(size_t(v.size()));
        qsizetype i = 0;
        for (; i < v.size() && v[i].unicode() < 0x80; ++i)
            b[size_t(i)] = char(v[i].unicode());
        if (i < v.size()) b = v.toStdString();
        sqlite3_bind_text(st, at, b.data(), int(b.size()), SQLITE_STATIC);
    }
    void bind(int at, const QVariant& v) {
        switch (v.typeId()) {
        case QMetaType::QString:
            text(at, *static_cast<const QString*>(v.constData()));
            break;
        case QMetaType::QDate: {
            const QDate d = v.toDate();
            if (!d.isValid()) {
                sqlite3_bind_null(st, at);
                break;
            }
            std::string& b = buffers[size_t(at - 1)];
            b.resize(11);
            std::snprintf(b.data(), 11, "%04d-%02d-%02d", d.year(), d.month(), d.day());
            sqlite3_bind_text(st, at, b.data(), 10, SQLITE_STATIC);
            break;
        }
        default:
            sqlite3_bind_int64(st, at, v.toLongLong());
        }
    }
};

void rawInsert(sqlite3* db, bool byName) {
    QStringList cols, marks;
    for (const FieldDef& f : paymentFields()) {
        cols << quoted(f.name);
        marks << (byName ? u':' + f.name : QStringLiteral("?"));
    }
    const QByteArray sql = QStringLiteral("INSERT INTO payment (%1) VALUES (%2)")
                               .arg(cols.join(u", "), marks.join(u", "))
                               .toUtf8();
    sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    if (sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr) != SQLITE_OK) std::abort();
    RawBinder raw(st);
    if (byName) {
        // Each name's parameter looked up once for the statement, then known by its place.
        std::vector<int> at;
        for (const QString& name : rowsByName().front().keys())
            at.push_back(sqlite3_bind_parameter_index(st, (u':' + name).toUtf8().constData()));
        const auto& rows = rowsByName();
        for (int i = 0; i < kRows; ++i) {
            size_t k = 0;
            const QVariantMap& row = rows[size_t(i % kPool)];
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                raw.bind(at[k++], it.value());
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    } else {
        const auto& rows = rowsByPosition();
        for (int i = 0; i < kRows; ++i) {
            const QVariantList& row = rows[size_t(i % kPool)];
            for (int f = 0; f < row.size(); ++f)
                raw.bind(f + 1, row[f]);
            sqlite3_step(st);
            sqlite3_reset(st);
        }
    }
    sqlite3_finalize(st);
    sqlite3_exec(db, "COMMIT", nullptr, nullptr, nullptr);
}

void BM_RawSqliteByName(benchmark::State& state) {
    rowsByName();
    for (auto _ : state) {
        Scratch s;
        const double t = timed([&] { rawInsert(s.db->handle(), true); });
        if (!sameWork(state, *s.db)) break;
        record(state, "raw_insert_name", t);
    }
    state.SetItemsProcessed(state.iterations() * kRows);
}

void BM_RawSqliteByPosition(benchmark::State& state) {
    rowsByPosition();
    for (auto _ : state) {
        Scratch s;
        const double t = timed([&] { rawInsert(s.db->handle(), false); });
        if (!sameWork(state, *s.db)) break;
        record(state, "raw_insert", t);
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

// Interleaved, so that a slower spell of the machine falls on both sides alike.
BENCHMARK(BM_RawSqliteByPosition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByPosition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteByName)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByName)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteByPosition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByPosition)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawSqliteByName)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InserterByName)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SqlSum)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSum)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StreamedSumOneField)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStep)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RawStepAllColumns)->Iterations(5)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectList)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    const auto ratio = [](const char* a, const char* b) {
        return best.count(a) && best.count(b) ? best[a] / best[b] : 0.0;
    };
    std::printf("%d rows of all %lld fields, both sides storing: %s\n", kRows,
                qlonglong(paymentFields().size()), qPrintable(expectedContent));
    std::printf("inserter (by position) / raw sqlite insert by position: %.2fx (%.3f s / %.3f s)\n",
                ratio("inserter_list", "raw_insert"), best["inserter_list"], best["raw_insert"]);
    std::printf("inserter (by name) / raw sqlite insert by name:         %.2fx (%.3f s / %.3f s)\n",
                ratio("inserter_map", "raw_insert_name"), best["inserter_map"],
                best["raw_insert_name"]);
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
