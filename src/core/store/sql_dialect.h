#pragma once
// The few SQL fragments that differ between the embedded store and the server, for the
// queries outside core/store that are written by hand (reports, the statement reader).
#include <QString>
#include <QStringList>
#include <QVariantList>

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

// How the database would run the query: one line per step (SQLite's query plan details, the
// server's EXPLAIN lines).
QStringList queryPlan(Database& db, const QString& sql, const QVariantList& params = {});

} // namespace nimbral::store::sql
