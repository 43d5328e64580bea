#include "core/transactions/document_number.h"

namespace nimbral::transactions {

QString documentNumber(const QString& typed) {
    return typed.trimmed().toUpper();
}

bool reservedForImport(const QString& dno) {
    return documentNumber(dno).startsWith(u'E');
}

DnoRefusal refuseDno(const QString& dno, bool exists) {
    if (documentNumber(dno).isEmpty()) return DnoRefusal::Blank;
    // Tested before exists, so " e5" is refused as Reserved even when the year already holds E5.
    if (reservedForImport(dno)) return DnoRefusal::Reserved;
    if (exists) return DnoRefusal::Exists;
    return DnoRefusal::None;
}

QString lastDnoOf(store::Tables& t, const QString& table, const QString& year,
                  const QString& section) {
    const auto row =
        t.last(table, store::Where::equals({{QStringLiteral("year"), year},
                                            {QStringLiteral("section"), section.trimmed()}}));
    return row ? row->text(QStringLiteral("dno")) : QString();
}

} // namespace nimbral::transactions
