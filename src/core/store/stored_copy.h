#pragma once
// Copying a database as stored, for the office copy between the embedded store and a server:
// every table the layouts name, their recycle tables and the reference data's number, record
// numbers included, each side read in one snapshot.
#include "core/store/catalogue.h"

#include <QString>
#include <QStringList>
#include <optional>

namespace nimbral::store {

class Database;

// The table that numbers the shipped reference data in the global database.
extern const QString kDataVersionTable;

// The tables whose layout the database records, by name.
QStringList recordedTables(Database& db);
// Every row the table holds (a recycle table's too), read directly.
qint64 storedRowCount(Database& db, const QString& table);
// Copies the rows of one table as stored, record numbers included, in record order, and
// returns how many were copied. `def` is the layout of the table (or of the table whose
// recycle table it is) on both sides.
qint64 copyStoredRows(Database& from, Database& to, const QString& table, const TableDef& def);
// Copies the reference data's number when the source has one (the rows copied), else nullopt.
std::optional<qint64> copyDataVersion(Database& from, Database& to);

// Every read from here to endSnapshotRead sees the database as it was at the first one.
void beginSnapshotRead(Database& db);
void endSnapshotRead(Database& db);
// A new SQLite file keeps no log beside it once closed, so it is one file to move or archive.
// Nothing on a server.
void leaveSingleFile(Database& db);
// Whether an SQLite file passes SQLite's own check of its pages and indexes (a copy read back
// from an archive). A server has no such check: StoreError.
bool passesIntegrityCheck(Database& db);

} // namespace nimbral::store
