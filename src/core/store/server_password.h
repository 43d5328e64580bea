#pragma once
// The password of a server connection for this run. It is handed to libpq apart from the
// connection string, so it is never in the settings file, a message or a log; it comes from
// the user's sealed store (company/server_credentials) at start-up.
#include <QString>

struct pg_conn;

namespace nimbral::store {

// Empty clears it.
void setServerPassword(const QString& connection, const QString& password);
bool hasServerPassword(const QString& connection);

// Opens a libpq connection: the connection string, with the password given for it if any.
// Built with libpq only.
pg_conn* connectToServer(const QString& connection);

} // namespace nimbral::store
