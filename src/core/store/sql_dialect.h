#pragma once
// The few SQL fragments that differ between the embedded store and the server, for the
// queries outside core/store that are written by hand (reports, the statement reader).
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <utility>

namespace nimbral::store {
class Database;
}

namespace nimbral::store::sql {

// The column with the same value, but one the planner takes no index for: SQLite's unary +,
// which keeps a query on a better index; the server's planner weighs the indexes by its
// statistics and is given the plain column.
QString indexNeutral(const Database& db, const QString& column);

// The calendar month (1 to 12) of a date column, as an integer.
QString monthOf(const Database& db, const QString& column);

// Joins `alias` to the first row (the lowest record number) of `table` whose key fields hold
// the given expressions; `join` is "JOIN" or "LEFT JOIN". SQLite seeks that row for each row
// (min(recno) on the key's index); the server takes each key's first record number once and
// hash-joins it, where a sub-select per row would cost it twice over. Any "?" in the
// expressions stays in the order written.
QString firstRowJoin(const Database& db, const QString& join, const QString& table,
                     const QString& alias, const QList<std::pair<QString, QString>>& keys);

// How the database would run the query: one line per step (SQLite's query plan details, the
// server's EXPLAIN lines).
QStringList queryPlan(Database& db, const QString& sql, const QVariantList& params = {});

} // namespace nimbral::store::sql
