#pragma once
// Helpers shared by the table layer's source files; not for use outside core/store.
#include "core/store/table.h"

namespace nimbral::store::detail {

qint64 pow10(int n);
// Whether a scaled number fits the field's characters: the point and a minus sign take one each.
bool fitsWidth(const FieldDef& f, qint64 n);
QString trimRight(const QString& s);
// "recno" and every field, quoted, in layout order.
QString columnList(const TableDef& def);
// One stored column read as rows give it (see Row).
QVariant readColumn(const Statement& stmt, int col, const FieldDef& f);
// A stored date's text (YYYY-MM-DD) as a date.
QDate parseDate(const char* p, int n);
[[noreturn]] void noField(const QString& table, const QString& field);

} // namespace nimbral::store::detail
