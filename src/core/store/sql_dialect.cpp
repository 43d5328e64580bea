#include "core/store/sql_dialect.h"

#include "core/store/database.h"

namespace nimbral::store::sql {

QString indexNeutral(const Database& db, const QString& column) {
    return db.onServer() ? column : QStringLiteral("+") + column;
}

QString monthOf(const Database& db, const QString& column) {
    // Dates are DATE on the server and ISO text in the embedded store.
    return db.onServer() ? QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(column)
                         : QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(column);
}

QStringList queryPlan(Database& db, const QString& sql, const QVariantList& params) {
    QStringList lines;
    Statement st = db.prepare(
        (db.onServer() ? QStringLiteral("EXPLAIN ") : QStringLiteral("EXPLAIN QUERY PLAN ")) + sql,
        params);
    // The detail is the last column of SQLite's plan rows and the only one of the server's.
    while (st.step())
        lines << st.text(st.columnCount() - 1);
    return lines;
}

} // namespace nimbral::store::sql
