#pragma once
// Where a working folder keeps its tables: the embedded SQLite files (the default) or a
// PostgreSQL server, chosen in the folder's settings file:
//
//   [store]
//   backend = postgres
//   connection = host=office-pc port=5432 dbname=nimbral user=clerk
//
// One server database per office: the global tables in the schema "nimbral", each company in
// a schema named by its code. The password never goes in the file: libpq's password file (or
// the server's own rules) supplies it.
#include "core/store/database.h"
#include "core/store/paths.h"
#include <QList>
#include <QPair>
#include <QStringList>

namespace nimbral::store {

struct StoreBackend {
    enum class Kind { Embedded, Server };
    Kind kind = Kind::Embedded;
    QString connection; // a libpq connection string, for Server
    bool onServer() const { return kind == Kind::Server; }
};

// Whether this build can reach a PostgreSQL server (libpq was found when it was configured).
bool serverBackendBuilt();

// The schema of the global tables on a server.
extern const QString kGlobalSchema;

// The folder's settings file (nimbral.ini beside the global database).
QString storeSettingsFile(const WorkFolder& work);
// Reads the folder's choice; a connection string that holds a password is refused.
StoreBackend storeBackend(const WorkFolder& work);
void setStoreBackend(const WorkFolder& work, const StoreBackend& backend);

// Whether the server holds the schema (a company's tables, or one being built).
bool serverSchemaExists(const QString& connection, const QString& schema);
// The same through a connection already open to the server.
bool serverSchemaExists(Database& server, const QString& schema);

// The schemas of the server that hold the store's tables (a layout table), in name order.
QStringList serverSchemasWithTables(const QString& connection);
QStringList serverSchemasWithTables(Database& server);
// Drops a schema and everything in it (nothing when it is missing).
void dropServerSchema(const QString& connection, const QString& schema);
// In one unit: each (staged, real) pair's real schema dropped and the staged one renamed to it.
void replaceServerSchemas(const QString& connection,
                          const QList<QPair<QString, QString>>& stagedToReal);
// A repeatable-read unit begun on `server` whose snapshot other connections can share: its name.
QString exportServerSnapshot(Database& server);
// Begins a repeatable-read unit reading in the snapshot exported under `name`.
void readInServerSnapshot(Database& server, const QString& name);

} // namespace nimbral::store
