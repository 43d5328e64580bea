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

QString firstRowJoin(const Database& db, const QString& join, const QString& table,
                     const QString& alias, const QList<std::pair<QString, QString>>& keys) {
    QStringList fields, equal;
    const QString first = alias + QStringLiteral("_first");
    for (const auto& [field, expression] : keys) {
        fields << quoted(field);
        equal << (db.onServer() ? first + u'.' : QString()) + quoted(field) +
                     QStringLiteral(" = ") + expression;
    }
    const QString and_ = QStringLiteral(" AND ");
    if (!db.onServer())
        return QStringLiteral("%1 %2 %3 ON %3.recno = (SELECT min(recno) FROM %2 WHERE %4)")
            .arg(join, quoted(table), alias, equal.join(and_));
    return QStringLiteral("%1 (SELECT %2, min(recno) AS first_recno FROM %3 GROUP BY %2) %4 "
                          "ON %5 %1 %3 %6 ON %6.recno = %4.first_recno")
        .arg(join, fields.join(QStringLiteral(", ")), quoted(table), first, equal.join(and_),
             alias);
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
