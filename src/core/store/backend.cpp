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

} // namespace nimbral::store
