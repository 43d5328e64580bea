#include "core/store/backend.h"

#include "core/store/pg_sql.h"

#include <QRegularExpression>
#include <QSettings>

namespace nimbral::store {

const QString kGlobalSchema = QStringLiteral("nimbral");

namespace {
const QString kBackendKey = QStringLiteral("store/backend");
const QString kConnectionKey = QStringLiteral("store/connection");

bool holdsPassword(const QString& connection) {
    // key=value form, or a URI with user:password@
    static const QRegularExpression keyword(QStringLiteral("(^|\\s)password\\s*="),
                                            QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression uri(QStringLiteral("^postgres(ql)?://[^/@]*:[^/@]*@"));
    return keyword.match(connection).hasMatch() || uri.match(connection).hasMatch();
}
} // namespace

QString storeSettingsFile(const WorkFolder& work) {
    return work.file(QStringLiteral("nimbral.ini"));
}

StoreBackend storeBackend(const WorkFolder& work) {
    QSettings s(storeSettingsFile(work), QSettings::IniFormat);
    StoreBackend b;
    const QString kind = s.value(kBackendKey).toString().trimmed().toLower();
    if (kind.isEmpty() || kind == u"sqlite") return b;
    if (kind != u"postgres")
        throw StoreError(QStringLiteral("%1: store/backend is \"%2\"; it may be sqlite or postgres")
                             .arg(storeSettingsFile(work), kind));
    b.kind = StoreBackend::Kind::Server;
    b.connection = s.value(kConnectionKey).toString().trimmed();
    if (holdsPassword(b.connection))
        throw StoreError(QStringLiteral("%1: the connection must not hold the password; keep it "
                                        "in the password file of the PostgreSQL client")
                             .arg(storeSettingsFile(work)));
    return b;
}

void setStoreBackend(const WorkFolder& work, const StoreBackend& backend) {
    QSettings s(storeSettingsFile(work), QSettings::IniFormat);
    if (!backend.onServer()) {
        s.remove(QStringLiteral("store"));
        return;
    }
    s.setValue(kBackendKey, QStringLiteral("postgres"));
    s.setValue(kConnectionKey, backend.connection);
    s.sync();
}

bool serverSchemaExists(const QString& connection, const QString& schema) {
    return serverSchemaExists(*Database::openServer(connection, kGlobalSchema), schema);
}

bool serverSchemaExists(Database& server, const QString& schema) {
    return server
        .prepare(QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"),
                 {pg::schemaName(schema)})
        .step();
}

QStringList serverSchemasWithTables(Database& server) {
    QStringList out;
    Statement st = server.prepare(
        QStringLiteral("SELECT table_schema FROM information_schema.tables WHERE table_name = "
                       "'nimbral_layout' ORDER BY table_schema"));
    while (st.step())
        out << st.text(0);
    return out;
}

QStringList serverSchemasWithTables(const QString& connection) {
    // Through a schema of our own, so looking makes no global schema there.
    return serverSchemasWithTables(
        *Database::openServer(connection, QStringLiteral("public"), Access::Shared, false));
}

void dropServerSchema(const QString& connection, const QString& schema) {
    auto db = Database::openServer(connection, QStringLiteral("public"), Access::Shared, false);
    db->execScript(
        QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE").arg(quoted(pg::schemaName(schema))));
}

void replaceServerSchemas(const QString& connection,
                          const QList<QPair<QString, QString>>& stagedToReal) {
    if (stagedToReal.isEmpty()) return;
    auto db = Database::openServer(connection, stagedToReal.first().first);
    Transaction tx(*db);
    for (const auto& [staged, real] : stagedToReal)
        db->execScript(
            QStringLiteral("DROP SCHEMA IF EXISTS %1 CASCADE; ALTER SCHEMA %2 RENAME TO %1")
                .arg(quoted(pg::schemaName(real)), quoted(pg::schemaName(staged))));
    tx.commit();
}

QString exportServerSnapshot(Database& server) {
    server.execScript(QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ"));
    Statement st = server.prepare(QStringLiteral("SELECT pg_export_snapshot()"));
    st.step();
    const QString name = st.text(0);
    // It goes into SQL text (SET TRANSACTION takes no parameter): the server's own form only.
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Fa-f-]+$"));
    if (!shape.match(name).hasMatch())
        throw StoreError(QStringLiteral("The server gave an unexpected snapshot name"));
    return name;
}

void readInServerSnapshot(Database& server, const QString& name) {
    static const QRegularExpression shape(QStringLiteral("^[0-9A-Fa-f-]+$"));
    if (!shape.match(name).hasMatch())
        throw StoreError(QStringLiteral("The server gave an unexpected snapshot name"));
    server.execScript(
        QStringLiteral("BEGIN ISOLATION LEVEL REPEATABLE READ; SET TRANSACTION SNAPSHOT '%1'")
            .arg(name));
}

} // namespace nimbral::store
