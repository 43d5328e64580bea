// A big quarter file: 100,000 collections and 1,000 deposits that bring 20,000 new collectees,
// read, checked and written in one unit of work, as the import screen does it.
#include "core/import/import_writer.h"

#include "bench_company.h"

#include <QDir>
#include <QFile>

#include <benchmark/benchmark.h>

using namespace nimbral;

namespace {

constexpr int kCollections = 100000;
constexpr int kDeposits = 1000;
constexpr int kCollectees = 20000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");

// Every fifth row a code-less one that finds its master by PAN; the rest by code.
QByteArray quarterFile() {
    const char* letters = "REL AO";
    QByteArray b = "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n";
    b.reserve(kCollections * 80);
    for (int i = 0; i < kDeposits; ++i)
        b += "^DEPS^R^MAY^07/06/2025^\"State Bank\"^Pune^0510001^" + QByteArray::number(i) +
             "^1000\r\n";
    for (int i = 0; i < kCollections; ++i) {
        const int who = i % kCollectees;
        const QByteArray pan = "ABCP" + QByteArray::number(10000 + who) + char('A' + who % 26);
        const QByteArray code = who % 5 == 0 ? QByteArray() : "C" + QByteArray::number(who);
        const char letter = letters[who % 6] == ' ' ? 'R' : letters[who % 6];
        b += QByteArray("^") + letter + "^" + code + "^" + pan + "^\"Collectee " +
             QByteArray::number(who) + "\"^" + QByteArray::number(1 + i % 28) + "/05/2025^" +
             QByteArray::number(1000 + i % 900) + ".50^1^" + QByteArray::number(10 + i % 9) +
             "\r\n";
    }
    return b;
}

void BM_ImportQuarterFile(benchmark::State& state) {
    const QByteArray bytes = quarterFile();
    for (auto _ : state) {
        state.PauseTiming();
        auto company = std::make_unique<bench::BenchCompany>(kCode, kYear);
        QDir().mkpath(company->work.sampleDir());
        const QString path = QDir(company->work.sampleDir()).filePath(QStringLiteral("SALSHE.CDX"));
        {
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        state.ResumeTiming();
        const FinancialYear year(kYear);
        const import::ImportPlan plan =
            import::planImport(*company->t, year, import::readImportFile(path));
        import::WriteOptions options;
        options.deleteAfter = path;
        const import::WriteResult r = import::writeImport(*company->t, plan, kCode, year, options);
        if (!r.ok || r.collections != kCollections || r.deposits != kDeposits ||
            r.masters != kCollectees)
            state.SkipWithError(r.message.isEmpty() ? "unexpected counts" : qPrintable(r.message));
        state.PauseTiming();
        company.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kCollections + kDeposits;
}
BENCHMARK(BM_ImportQuarterFile)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
