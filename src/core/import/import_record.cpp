#include "core/import/import_record.h"

#include "core/store/catalogue.h"
#include "core/store/fields.h"

#include <QCryptographicHash>

namespace nimbral::import {

namespace F = fld::imp_file;

namespace {
const QString kTable = QStringLiteral("imp_file");
constexpr int kNameWidth = 100;
} // namespace

QByteArray fileDigest(const QByteArray& bytes) {
    return QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex();
}

std::optional<ImportRecord> earlierImport(store::Tables& company, const QString& year,
                                          const QByteArray& digest) {
    // A database not yet opened as a company (brought in, restored) may lack the table.
    if (digest.isEmpty() || !company.exists(kTable)) return std::nullopt;
    const QList<store::Row> rows = company.select(
        kTable, store::Where::equals({{F::year, year}, {F::digest, QString::fromLatin1(digest)}}));
    if (rows.isEmpty()) return std::nullopt;
    const store::Row& r = rows.last();
    return ImportRecord{digest,
                        r.text(F::file_name).trimmed(),
                        r.date(F::date),
                        int(r.number(F::deposits)),
                        int(r.number(F::collects)),
                        int(r.number(F::masters))};
}

void ensureImportRecords(store::Tables& company) {
    if (!company.exists(kTable)) company.create(store::catalogue::impFile());
}

void recordImport(store::Tables& company, const QString& ccode, const QString& year,
                  const ImportRecord& record) {
    company.append(kTable, {{F::ccode, ccode},
                            {F::year, year},
                            {F::digest, QString::fromLatin1(record.digest)},
                            {F::file_name, record.fileName.left(kNameWidth)},
                            {F::date, record.date},
                            {F::deposits, record.deposits},
                            {F::collects, record.collections},
                            {F::masters, record.masters}});
}

QString reimportMessage(const ImportRecord& earlier) {
    return QStringLiteral("This file was imported on %1 (%2 collections, %3 deposits); importing "
                          "it again adds them a second time.")
        .arg(earlier.date.toString(QStringLiteral("dd/MM/yyyy")))
        .arg(earlier.collections)
        .arg(earlier.deposits);
}

} // namespace nimbral::import
