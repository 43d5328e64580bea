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

} // namespace nimbral::store
