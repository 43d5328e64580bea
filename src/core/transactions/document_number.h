#pragma once
// Document numbers as collections and deposits share them: how they are stored and compared,
// the numbers kept for imports, the refusals as the next box is reached, and the number of a
// code's entry stored last.
#include "core/store/table.h"

#include <QString>

namespace nimbral::transactions {

// Trimmed and in capitals: how numbers are stored and compared.
QString documentNumber(const QString& typed);
// Numbers beginning with "E" belong to imported collections and deposits.
bool reservedForImport(const QString& dno);

inline const QString kDnoBlank = QStringLiteral("Document no can't be blank ");
inline const QString kDnoReserved =
    QStringLiteral("Document no starting with \"E\" is reserved for EXCEL Import");

// What is wrong with the number as the next box is reached; exists = used in the year already.
enum class DnoRefusal { None, Blank, Reserved, Exists };
DnoRefusal refuseDno(const QString& dno, bool exists);

// The number of the year's entry of this code stored last in the table; empty when none.
// table is one of the program's own table names, never outside input.
QString lastDnoOf(store::Tables& t, const QString& table, const QString& year,
                  const QString& section);

} // namespace nimbral::transactions
