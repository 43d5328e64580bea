// The reference-data CSV reader and each shipped table's column checks.
#include "core/store/reference_data.h"

#include <QBuffer>
#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace nimbral::store;
    QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
    // The header decides which table a file can be; each is tried so every rule set is reached.
    for (const QString& table : {QStringLiteral("state"), QStringLiteral("ministry"),
                                 QStringLiteral("section"), QStringLiteral("trate")}) {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        const QStringList header = referenceHeader(table);
        auto read = readCsv(buffer, table + QStringLiteral(".csv"), header);
        if (auto* error = std::get_if<ReferenceError>(&read)) {
            if (error->line < 0 || error->message().isEmpty()) __builtin_trap();
            continue;
        }
        const CsvTable& csv = std::get<CsvTable>(read);
        for (const QStringList& row : csv.rows)
            if (row.size() != header.size()) __builtin_trap();
        if (const auto error = checkReferenceTable(table, csv))
            if (error->message().isEmpty()) __builtin_trap();
    }
    return 0;
}
