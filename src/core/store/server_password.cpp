#include "core/store/server_password.h"

#include <QHash>
#include <QMutex>
#include <sodium.h>

#ifdef NIMBRAL_WITH_LIBPQ
#include <libpq-fe.h>
#endif

namespace nimbral::store {

namespace {

QMutex& guard() {
    static QMutex m;
    return m;
}

QHash<QString, QByteArray>& passwords() {
    static QHash<QString, QByteArray> p;
    return p;
}

void wipe(QByteArray& bytes) {
    if (!bytes.isEmpty()) sodium_memzero(bytes.data(), size_t(bytes.size()));
}

QByteArray passwordOf(const QString& connection) {
    QMutexLocker lock(&guard());
    return passwords().value(connection.trimmed());
}

} // namespace

void setServerPassword(const QString& connection, const QString& password) {
    QMutexLocker lock(&guard());
    auto it = passwords().find(connection.trimmed());
    if (it != passwords().end()) {
        wipe(*it);
        passwords().erase(it);
    }
    if (!password.isEmpty()) passwords().insert(connection.trimmed(), password.toUtf8());
}

bool hasServerPassword(const QString& connection) {
    QMutexLocker lock(&guard());
    return passwords().contains(connection.trimmed());
}

#ifdef NIMBRAL_WITH_LIBPQ
pg_conn* connectToServer(const QString& connection) {
    QByteArray password = passwordOf(connection);
    const QByteArray conninfo = connection.toUtf8();
    if (password.isEmpty()) return PQconnectdb(conninfo.constData());
    // dbname with expand_dbname = 1 takes the whole connection string (key=value or URI);
    // the password after it wins over any other source.
    const char* keys[] = {"dbname", "password", nullptr};
    const char* values[] = {conninfo.constData(), password.constData(), nullptr};
    PGconn* conn = PQconnectdbParams(keys, values, 1);
    wipe(password);
    return conn;
}
#else
pg_conn* connectToServer(const QString&) {
    return nullptr;
}
#endif

} // namespace nimbral::store
