#include "core/store/sql_dialect.h"

#include "core/store/connection.h"
#include "core/store/database.h"

namespace nimbral::store::sql {

QString indexNeutral(const Database& db, const QString& column) {
    return db.connection().indexNeutral(column);
}

QString monthOf(const Database& db, const QString& column) {
    return db.connection().monthOf(column);
}

QString firstRowJoin(const Database& db, const QString& join, const QString& table,
                     const QString& alias, const QList<std::pair<QString, QString>>& keys) {
    return db.connection().firstRowJoin(join, table, alias, keys);
}

QStringList queryPlan(Database& db, const QString& sql, const QVariantList& params) {
    QStringList lines;
    Statement st = db.prepare(db.connection().explain(sql), params);
    // The detail is the last column of SQLite's plan rows and the only one of the server's.
    while (st.step())
        lines << st.text(st.columnCount() - 1);
    return lines;
}

} // namespace nimbral::store::sql
