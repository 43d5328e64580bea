// The late-deposit report of a large collector's year: 200,000 collections over 5,000
// collectees, one in four deposited after its due date, one in twenty not deposited at all,
// one in fifty without a master. The selection with its interest read through once, its
// count (what the screen asks first), the dues on a day, and the tds_ldw.xls export.
#include "core/base/financial_year.h"
#include "core/reports/late.h"
#include "core/reports/late_run.h"
#include "core/reports/report_run.h"
#include "core/store/rebuild.h"

#include "bench_company.h"

#include <QFileInfo>
#include <benchmark/benchmark.h>
#include <cstdio>
#include <malloc.h>
#include <map>
#include <sqlite3.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

// NIMBRAL_BENCH_COLLECTIONS=1000000 for the large year.
const int kCollections = [] {
    const int n = qEnvironmentVariableIntValue("NIMBRAL_BENCH_COLLECTIONS");
    return n > 0 ? n : 200000;
}();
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

// ---- the report as nimbral-cli late prints it, against its baseline: SQLite stepping the
// report's own late query (the same SQL, parameters and rows) and reading every column once,
// then the dues' sums of the quarters' tax that the report makes too. The report opens the
// company itself (both databases, the year checked), so that opening is timed on its own as
// well and shown beside the ratio.

std::map<std::string, double> best;
std::map<std::string, qint64> rowsOf;
double reportPeakMb = 0;

void record(benchmark::State& state, const std::string& name, double seconds, qint64 rows) {
    state.SetIterationTime(seconds);
    state.counters["rows"] = double(rows);
    if (!best.count(name) || seconds < best[name]) best[name] = seconds;
    rowsOf[name] = rows;
}

void keepBest(const std::string& name, double seconds) {
    if (!best.count(name) || seconds < best[name]) best[name] = seconds;
}

template <typename Fn> double timed(Fn fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

void BM_LateReportStreamed(benchmark::State& state) {
    Company& c = company();
    LateRequest rq;
    rq.folder = c.dir.path();
    rq.ccode = kCode;
    rq.year = kYear;
    rq.today = QStringLiteral("31/03/2026");
    rq.asOf = rq.today;
    for (auto _ : state) {
        qint64 bytes = 0, lines = 0;
        const size_t before = heapInUse();
        size_t peak = before;
        LateOutcome o;
        const double t = timed([&] {
            o = runLateReport(rq, kToday, [&](const QString& line) {
                bytes += line.toUtf8().size() + 1;
                if (++lines % 4096 == 0) peak = std::max(peak, heapInUse());
            });
        });
        if (o.status != LateOutcome::Listed) state.SkipWithError(qPrintable(o.message));
        record(state, "report", t, o.rows);
        reportPeakMb = double(peak - before) / (1024.0 * 1024.0);
        state.counters["peak_heap_MB"] = reportPeakMb;
        state.counters["MB_out"] = double(bytes) / 1e6;
    }
}

// What the report does before its first read: both databases opened and the year checked.
void BM_LateCompanyOpening(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state) {
        QString refusal;
        bool opened = false;
        const double t = timed(
            [&] { opened = openReportCompany(c.dir.path(), kCode, kYear, &refusal).has_value(); });
        if (!opened) state.SkipWithError(qPrintable(refusal));
        state.SetIterationTime(t);
        keepBest("opening", t);
    }
}

void bindParam(sqlite3_stmt* st, int at, const QVariant& v) {
    if (v.typeId() == QMetaType::QDate) {
        const QByteArray b = v.toDate().toString(Qt::ISODate).toUtf8();
        sqlite3_bind_text(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else if (v.typeId() == QMetaType::QString) {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
    } else {
        sqlite3_bind_int64(st, at, v.toLongLong());
    }
}

// Steps the query on a connection of its own, as the report opens the company for itself, with
// the same read settings (the file memory-mapped), reading every column of every row once;
// `more` runs on the same connection before it closes.
template <typename More>
qint64 rawRead(const QByteArray& file, const Query& query, qint64& bytes, More more) {
    const QByteArray sql = query.text().toUtf8();
    sqlite3* db = nullptr;
    sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE, nullptr);
    sqlite3_exec(db, "PRAGMA journal_mode=WAL; PRAGMA mmap_size=1073741824", nullptr, nullptr,
                 nullptr);
    sqlite3_stmt* st = nullptr;
    sqlite3_prepare_v2(db, sql.constData(), -1, &st, nullptr);
    for (int i = 0; i < query.params.size(); ++i)
        bindParam(st, i + 1, query.params[i]);
    const int n = sqlite3_column_count(st);
    qint64 rows = 0;
    while (sqlite3_step(st) == SQLITE_ROW) {
        for (int k = 0; k < n; ++k) {
            sqlite3_column_text(st, k);
            bytes += sqlite3_column_bytes(st, k);
        }
        ++rows;
    }
    sqlite3_finalize(st);
    more(db);
    sqlite3_close_v2(db);
    return rows;
}

void BM_LateBaselineQuery(benchmark::State& state) {
    Company& c = company();
    const Query query = selectLate(*c.t, kYear, Company::wholeYear(), kToday).query();
    const QByteArray file = c.db->path().toUtf8();
    // The dues' cap of each quarter, as the report sums it.
    const char* capSql = "SELECT SUM(\"total_tds\") FROM \"payment\" WHERE +\"year\" = ? AND "
                         "\"date\" >= ? AND \"date\" <= ?";
    const FinancialYear fy(kYear);
    for (auto _ : state) {
        qint64 rows = 0, bytes = 0, caps = 0;
        double sums = 0;
        const double t = timed([&] {
            rows = rawRead(file, query, bytes, [&](sqlite3* db) {
                sums = timed([&] {
                    sqlite3_stmt* cap = nullptr;
                    sqlite3_prepare_v2(db, capSql, -1, &cap, nullptr);
                    for (int q = 1; q <= 4; ++q) {
                        sqlite3_reset(cap);
                        bindParam(cap, 1, kYear);
                        bindParam(cap, 2, fy.quarterStart(q));
                        bindParam(cap, 3, fy.quarterEnd(q));
                        if (sqlite3_step(cap) == SQLITE_ROW) caps += sqlite3_column_int64(cap, 0);
                    }
                    sqlite3_finalize(cap);
                });
            });
        });
        benchmark::DoNotOptimize(bytes);
        benchmark::DoNotOptimize(caps);
        record(state, "baseline", t - sums, rows);
        keepBest("sums", sums);
    }
}

// For comparison, the late rows as first written: the collections of the dates read whole, the
// lateness among the conditions.
void BM_LatePlainQuery(benchmark::State& state) {
    Company& c = company();
    CollectedFilter f;
    f.from = Company::wholeYear().from;
    f.to = Company::wholeYear().to;
    const Query query =
        selectCollected(*c.t, kYear, f)
            .where(QStringLiteral("(p.\"due_date\" IS NOT NULL) AND ((p.\"dp_date\" IS NOT NULL "
                                  "AND p.\"dp_date\" > p.\"due_date\") OR (p.\"dp_date\" IS NULL "
                                  "AND p.\"due_date\" < ?))"),
                   {kToday})
            .query();
    const QByteArray file = c.db->path().toUtf8();
    for (auto _ : state) {
        qint64 rows = 0, bytes = 0;
        const double t = timed([&] { rows = rawRead(file, query, bytes, [](sqlite3*) {}); });
        benchmark::DoNotOptimize(bytes);
        record(state, "plain", t, rows);
    }
}

// Interleaved, so that a slower spell of the machine falls on all sides alike.
BENCHMARK(BM_LateBaselineQuery)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LateReportStreamed)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LateCompanyOpening)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatePlainQuery)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LateBaselineQuery)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LateReportStreamed)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LateCompanyOpening)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LatePlainQuery)->Iterations(3)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    if (best.count("report") && best.count("baseline")) {
        const double report = best["report"], query = best["baseline"], sums = best["sums"];
        const double opening = best.count("opening") ? best["opening"] : 0.0;
        std::printf("late report of %d collections: %lld late rows printed, baseline query %lld "
                    "rows%s\n",
                    kCollections, qlonglong(rowsOf["report"]), qlonglong(rowsOf["baseline"]),
                    rowsOf["report"] == rowsOf["baseline"] ? "" : "  ** ROW COUNTS DIFFER **");
        std::printf("late report (streamed) / its late query: %.2fx (%.3f s / %.3f s)\n",
                    report / query, report, query);
        std::printf("late report / its late query and the quarters' tax sums: %.2fx (%.3f s / "
                    "%.3f s)\n",
                    report / (query + sums), report, query + sums);
        std::printf("opening the company, inside the report: %.3f s; the report without it / its "
                    "late query: %.2fx\n",
                    opening, (report - opening) / query);
        if (best.count("plain"))
            std::printf("late report / the late rows read plainly (%lld rows): %.2fx (%.3f s / "
                        "%.3f s)\n",
                        qlonglong(rowsOf["plain"]), report / best["plain"], report, best["plain"]);
        std::printf("late report peak heap growth: %.1f MB\n", reportPeakMb);
    }
    return 0;
}
