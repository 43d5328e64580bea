// Bringing in an earlier release's folder: 200,000 collections in one old payment table.
#include "../tests/core/migrate/dbf_writer.h"
#include "core/migrate/migration.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <benchmark/benchmark.h>

namespace {

using namespace nimbral;
namespace cat = store::catalogue;

// The old folder, written once: the same record repeated, its code and amount varied.
QString oldFolder(int records) {
    // Static, so the folder outlasts the call and is removed when the program ends.
    static QTemporaryDir dir;
    // Remembers the size last written: a call with the same count returns the folder at once,
    // another count writes the table again.
    static int made = 0;
    if (made == records) return dir.path();
    QDir(dir.path()).mkpath(QStringLiteral("A0001"));
    const store::TableDef def = cat::legacyPayment33();
    testing::DbfWriter one(testing::columnsOf(def));
    one.add(testing::recordOf(def, {{"ccode", "A0001"},
                                    {"year", "2024-25"},
                                    {"ocode", "C000001"},
                                    {"oname", "A COLLECTEE OF SOME NAME"},
                                    {"date", "20240415"},
                                    {"amount", "12345678.90"},
                                    {"tax", "123456.79"},
                                    {"total_tds", "123456.79"},
                                    {"due_date", "20240507"},
                                    {"trate", "1.000"},
                                    {"section", "A"},
                                    {"dno", "1"}}));
    const QByteArray b = one.bytes();
    // A DBF header keeps its own length at byte 8 and the record length at byte 10, both 16-bit
    // little-endian. Reading them here keeps the copy right if the layout changes.
    const int header = qFromLittleEndian<quint16>(b.constData() + 8);
    const int length = qFromLittleEndian<quint16>(b.constData() + 10);
    QByteArray out = b.left(header);
    // The writer counted one record. The count at byte 4 must match the records appended below, or
    // a reader would stop after the first.
    qToLittleEndian<quint32>(quint32(records), out.data() + 4);
    out.reserve(header + qint64(records) * length + 1);
    QByteArray rec = b.mid(header, length);
    const int ocode = 1 + 5 + 7 + 10; // after the flag, ccode, year and dno
    for (int i = 0; i < records; ++i) {
        // Seven digits replace the seven characters of "C000001", as in 0199999, so the record
        // length and the fields after it do not move.
        const QByteArray code = QByteArray::number(i).rightJustified(7, '0');
        rec.replace(ocode, code.size(), code);
        out += rec;
    }
    // The end-of-file byte of a DBF table, the one extra byte reserved above.
    out += '\x1A';
    testing::DbfWriter::writeFile(QDir(dir.path()).filePath(QStringLiteral("A0001/PAYMENT.DBF")),
                                  out);
    made = records;
    return dir.path();
}

void BM_MigratePayments(benchmark::State& state) {
    const int records = int(state.range(0));
    const QString from = oldFolder(records);
    for (auto _ : state) {
        state.PauseTiming();
        // Each pass migrates into a new empty folder. Creating it is not timed, but its removal at
        // the end of the pass comes after ResumeTiming and is.
        QTemporaryDir target;
        state.ResumeTiming();
        const auto result = migrate::migrateFolder(from, store::WorkFolder(target.path()));
        // The row count is checked too, so a run that drops records cannot pass as a fast one.
        if (!result.ok || result.rows() != records) state.SkipWithError(qPrintable(result.error));
    }
    state.SetItemsProcessed(state.iterations() * records);
}
BENCHMARK(BM_MigratePayments)->Arg(200000)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
