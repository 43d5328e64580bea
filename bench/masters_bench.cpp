// A large collector's company: 100,000 collectee masters a year and 200,000 collections,
// built once; the duplicate check, bulk delete, transfer from last year and the open path.
#include "core/company/open_company.h"
#include "core/masters/master_utilities.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/store/upgrade.h"

#include "bench_company.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace nimbral;

namespace {

constexpr int kMasters = 100000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");     // unique codes, with collections
const QString kDupYear = QStringLiteral("2027-28");  // 10,000 rows share 5,000 codes
const QString kLastYear = QStringLiteral("2025-26"); // the transfer's source
const QString kEmptyYear = QStringLiteral("2028-29");

// Six padded digits keep text order equal to number order, which the comparison with codeOf(90000)
// in the bulk delete relies on.
QString codeOf(int i) {
    return QStringLiteral("C%1").arg(i, 6, 10, QChar(u'0'));
}

// Four fixed letters, five digits and a closing letter make ten characters: 27 gives ABCP00027B.
// The digits alone keep the 100,000 values of one year apart.
QString panOf(int i) {
    return QStringLiteral("ABCP%1").arg(i % 100000, 5, 10, QChar(u'0')) + QChar(u'A' + i % 26);
}

struct Company : bench::BenchCompany {

    Company() : BenchCompany(kCode, kYear) {
        const QStringList sections = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                      QStringLiteral("F")};
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        // In the duplicate year row 90000 takes code 85000 and row 94999 takes 89999, so rows
        // 85000 to 94999 hold 5,000 codes twice. Rows from 95000 on take codes 90000 to 94999,
        // which occur once.
        for (const QString& year : {kLastYear, kYear, kDupYear})
            for (int i = 0; i < kMasters; ++i) {
                // In the duplicate year the last 10,000 rows repeat the codes before them.
                const int code = year == kDupYear && i >= kMasters - 10000 ? i - 5000 : i;
                // Sections repeat every four rows and 5000 divides by four, so two rows sharing a
                // code also share a section. They still differ in name and PAN.
                const QString section = sections[i % sections.size()];
                masters.append(
                    QVariantMap{{QStringLiteral("ccode"), kCode},
                                {QStringLiteral("year"), year},
                                {QStringLiteral("ocode"), codeOf(code)},
                                {QStringLiteral("name"), QStringLiteral("PARTY %1").arg(i)},
                                {QStringLiteral("panno"), panOf(i)},
                                {QStringLiteral("section"), section},
                                {QStringLiteral("tds_r_at"), 1},
                                {QStringLiteral("s_status"), 1}});
                // 200,000 collections over the first 90,000 masters of the year.
                if (year == kYear && i < 90000)
                    for (int k = 0; k < (i < 20000 ? 3 : 2); ++k)
                        payments.append(QVariantMap{
                            {QStringLiteral("year"), year},
                            {QStringLiteral("ocode"), codeOf(i)},
                            {QStringLiteral("section"), section},
                            {QStringLiteral("date"), QDate(2025, 4, 1).addDays((i + k * 31) % 365)},
                            {QStringLiteral("amount"), 1000000 + i}});
            }
        // One transaction holds the 300,000 masters and the collections: 20,000 × 3 + 70,000 × 2 =
        // 200,000.
        tx.commit();
        store::trindex(*global, *t, kCode, kYear);
        store::ncindex(*global, *t);
    }
};

// One company serves every benchmark, built on first use outside the timed loops. Benchmarks that
// delete or add masters must roll back, or the later ones would measure other data.
Company& company() {
    static Company c;
    return c;
}

// Works on its own copy of the list and marks the first count rows that have a code. Rows with an
// empty code are passed over and do not use up the count.
QList<masters::WorkRow> marked(QList<masters::WorkRow> rows, int count) {
    for (auto& r : rows)
        if (count > 0 && !r.ocode.isEmpty()) r.mark = QStringLiteral("X"), --count;
    return rows;
}

void BM_DuplicateCodes(benchmark::State& state) {
    Company& c = company();
    // The argument serves as a switch and a label: 0 reads the year of unique codes, any other
    // value the year with 10,000 duplicate rows.
    const QString year = state.range(0) == 0 ? kYear : kDupYear;
    for (auto _ : state) {
        auto rows = company::duplicateCodes(*c.t, year);
        benchmark::DoNotOptimize(rows);
    }
}
BENCHMARK(BM_DuplicateCodes)->Arg(0)->Arg(10000)->Unit(benchmark::kMillisecond);

void BM_BulkDelete1000(benchmark::State& state) {
    Company& c = company();
    // The year's last 10,000 masters have no collections; 1,000 of them are marked.
    QList<masters::WorkRow> rows;
    int skipped = 0;
    for (auto r : masters::bulkDeleteList(*c.t, kYear)) {
        // The counter moves only for codes from C090000 up, because the left side is tested first.
        // Every tenth of those 10,000 rows is marked, which gives 1,000.
        if (r.ocode >= codeOf(90000) && skipped++ % 10 == 0) r.mark = QStringLiteral("X");
        rows.append(r);
    }
    for (auto _ : state) {
        // The rollback happens when this goes out of scope at the end of the pass, so its cost is
        // part of the measured time.
        store::Transaction undo(*c.db); // rolled back: every round deletes the same rows
        auto refused = masters::bdoth(*c.t, kYear, rows);
        benchmark::DoNotOptimize(refused);
    }
}
BENCHMARK(BM_BulkDelete1000)->Unit(benchmark::kMillisecond);

void BM_Transfer100000(benchmark::State& state) {
    Company& c = company();
    const auto rows = marked(masters::transferList(*c.t, kLastYear), kMasters);
    for (auto _ : state) {
        // Empties the target year again after each pass; otherwise the second transfer would meet
        // the masters of the first.
        store::Transaction undo(*c.db);
        const int added = masters::ytrans(*c.t, *c.global, kCode, kEmptyYear, kLastYear, rows);
        if (added != kMasters) state.SkipWithError("not every master was transferred");
    }
}
BENCHMARK(BM_Transfer100000)->Unit(benchmark::kMillisecond);

// What core does when the company is opened: its database, the layout checks, company2 and
// its reminders, the duplicate check.
void BM_OpenCompany(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state) {
        // A second connection beside the one the shared company holds, opened afresh in each pass
        // so that the cost of opening and closing is measured.
        auto db = store::openCompanyDatabase(c.work, kCode);
        store::Tables t(*db);
        auto upgraded = store::upgradeCompanyTables(t);
        const bool indexing = company::ensureCompany2(*c.global, kCode, kYear);
        auto reminders = company::company2Messages(*c.global, kCode, kYear);
        // Reads through the new connection and not through c.t, so it cannot profit from pages the
        // shared connection has cached.
        auto dups = company::duplicateCodes(t, kYear);
        benchmark::DoNotOptimize(upgraded);
        benchmark::DoNotOptimize(indexing);
        benchmark::DoNotOptimize(reminders);
        benchmark::DoNotOptimize(dups);
    }
}
BENCHMARK(BM_OpenCompany)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
