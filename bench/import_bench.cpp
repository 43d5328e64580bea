// A big quarter file: 200,000 rows (198,000 collections and 2,000 deposits) that bring 40,000
// new collectees, checked in one streamed pass and written in a second, as the import screen
// does it; beside it the same file read whole first, the way small files and tests read.
// Each reports the peak heap growth while it runs: the streamed import stays flat.
#include "core/import/import_writer.h"

#include "bench_company.h"

#include <QDir>
#include <QFile>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <malloc.h>
#include <sys/resource.h>
#include <thread>

#include <benchmark/benchmark.h>

using namespace nimbral;

namespace {

constexpr int kCollections = 198000;
constexpr int kDeposits = 2000;
constexpr int kCollectees = 40000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2025-26");

// Every fifth row a code-less one that finds its master by PAN; the rest by code.
QByteArray quarterFile() {
    const char* letters = "EEL AO";
    QByteArray b = "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n";
    b.reserve(qsizetype(kCollections) * 80);
    for (int i = 0; i < kDeposits; ++i)
        b += "^DEPS^E^MAY^07/06/2024^\"State Bank\"^Pune^0510001^" + QByteArray::number(i) +
             "^1000\r\n";
    for (int i = 0; i < kCollections; ++i) {
        const int who = i % kCollectees;
        const QByteArray pan = "ABCP" + QByteArray::number(10000 + who) + char('A' + who % 26);
        const QByteArray code = who % 5 == 0 ? QByteArray() : "C" + QByteArray::number(who);
        const char letter = letters[who % 6] == ' ' ? 'R' : letters[who % 6];
        b += QByteArray("^") + letter + "^" + code + "^" + pan + "^\"Collectee " +
             QByteArray::number(who) + "\"^" + QByteArray::number(1 + i % 28) + "/05/2024^" +
             QByteArray::number(1000 + i % 900) + ".50^1^" + QByteArray::number(10 + i % 9) +
             "\r\n";
    }
    return b;
}

size_t heapInUse() {
    const struct mallinfo2 m = mallinfo2();
    return m.uordblks + m.hblkhd;
}

// Samples the heap in use from a thread of its own while the work runs.
class HeapPeak {
public:
    HeapPeak() : before_(heapInUse()), peak_(before_) {
        thread_ = std::thread([this] {
            while (!stop_) {
                const size_t now = heapInUse();
                if (now > peak_) peak_ = now;
                std::this_thread::sleep_for(std::chrono::milliseconds(2));
            }
        });
    }
    double stopMb() {
        stop_ = true;
        thread_.join();
        const size_t now = heapInUse();
        if (now > peak_) peak_ = now;
        return double(peak_ - before_) / (1024.0 * 1024.0);
    }

private:
    size_t before_;
    std::atomic<size_t> peak_;
    std::atomic<bool> stop_{false};
    std::thread thread_;
};

double streamedMb = 0, wholeMb = 0, streamedMs = 0, wholeMs = 0;
qint64 fileBytes = 0;

template <class Plan> void run(benchmark::State& state, Plan planOf, double& peakMb, double& ms) {
    for (auto _ : state) {
        state.PauseTiming();
        auto company = std::make_unique<bench::BenchCompany>(kCode, kYear);
        QDir().mkpath(company->work.sampleDir());
        const QString path = QDir(company->work.sampleDir()).filePath(QStringLiteral("SALSHE.CDX"));
        {
            const QByteArray bytes = quarterFile();
            fileBytes = bytes.size();
            QFile f(path);
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
        malloc_trim(0);
        state.ResumeTiming();
        const auto started = std::chrono::steady_clock::now();
        HeapPeak heap;
        const FinancialYear year(kYear);
        const import::ImportPlan plan = planOf(*company->t, year, path);
        import::WriteOptions options;
        options.deleteAfter = path;
        const import::WriteResult r = import::writeImport(*company->t, plan, kCode, year, options);
        peakMb = heap.stopMb();
        ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started)
                 .count();
        if (!r.ok || r.collections != kCollections || r.deposits != kDeposits ||
            r.masters != kCollectees)
            state.SkipWithError(r.message.isEmpty() ? "unexpected counts" : qPrintable(r.message));
        state.PauseTiming();
        company.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = kCollections + kDeposits;
    state.counters["peak_heap_MB"] = peakMb;
}

void BM_ImportStreamed(benchmark::State& state) {
    run(
        state,
        [](store::Tables& t, const FinancialYear& y, const QString& path) {
            return import::planImportFile(t, y, path);
        },
        streamedMb, streamedMs);
}
BENCHMARK(BM_ImportStreamed)->Unit(benchmark::kMillisecond)->Iterations(1);

void BM_ImportReadWhole(benchmark::State& state) {
    run(
        state,
        [](store::Tables& t, const FinancialYear& y, const QString& path) {
            return import::planImport(t, y, import::readImportFile(path));
        },
        wholeMb, wholeMs);
}
BENCHMARK(BM_ImportReadWhole)->Unit(benchmark::kMillisecond)->Iterations(1);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    struct rusage usage {};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("import of %d rows (%.1f MB file):\n", kCollections + kDeposits,
                double(fileBytes) / (1024.0 * 1024.0));
    std::printf("  streamed, checked then written:  %8.0f ms, peak heap growth %7.1f MB\n",
                streamedMs, streamedMb);
    std::printf("  read whole first:                %8.0f ms, peak heap growth %7.1f MB\n", wholeMs,
                wholeMb);
    std::printf("  peak resident size of the run:   %.1f MB\n", double(usage.ru_maxrss) / 1024.0);
    return 0;
}
