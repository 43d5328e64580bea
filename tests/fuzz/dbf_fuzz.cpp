// The dBase / FoxPro table reader: a table that opens must give every value of every record
// without reading past either file. The input is the .dbf bytes, then optionally the marker
// and the .fpt bytes.
#include "core/migrate/dbf_reader.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace {
constexpr char kMemoMarker[] = "\n#FPT#\n";
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nimbral::migrate;
    const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    const qsizetype at = bytes.indexOf(QByteArrayView(kMemoMarker));
    // Each part in a buffer of its own size, so the sanitizer sees a read past its end.
    const QByteArrayView tablePart = at < 0 ? bytes : bytes.first(at);
    const QByteArrayView memoPart =
        at < 0 ? QByteArrayView() : bytes.sliced(at + qsizetype(sizeof kMemoMarker) - 1);
    const std::vector<char> tableCopy(tablePart.begin(), tablePart.end());
    const std::vector<char> memoCopy(memoPart.begin(), memoPart.end());
    const QByteArray table = QByteArray::fromRawData(tableCopy.data(), qsizetype(tableCopy.size()));
    const QByteArray memo = QByteArray::fromRawData(memoCopy.data(), qsizetype(memoCopy.size()));
    try {
        DbfReader reader(QStringLiteral("fuzz.dbf"), table, memo);
        for (int r = 0; r < reader.recordCount(); ++r) {
            (void)reader.isDeleted(r);
            for (int f = 0; f < reader.fields().size(); ++f) {
                (void)reader.value(r, f);
                (void)reader.raw(r, f);
            }
        }
    } catch (const DbfError& e) {
        if (e.message().isEmpty()) __builtin_trap();
    }
    return 0;
}
