#include "core/store/database.h"

#include <QDate>
#include <QDateTime>
#include <atomic>
#include <sqlite3.h>

namespace nimbral::store {

namespace {

[[noreturn]] void fail(sqlite3* db, const QString& what) {
    throw StoreError(QStringLiteral("%1: %2").arg(what, QString::fromUtf8(sqlite3_errmsg(db))));
}

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        const QVariant& v = params[i];
        const int at = i + 1;
        int rc = SQLITE_OK;
        if (v.isNull() || !v.isValid()) {
            rc = sqlite3_bind_null(stmt, at);
        } else {
            switch (v.typeId()) {
            case QMetaType::Bool:
                rc = sqlite3_bind_int64(stmt, at, v.toBool() ? 1 : 0);
                break;
            case QMetaType::Int:
            case QMetaType::LongLong:
            case QMetaType::UInt:
            case QMetaType::ULongLong:
            case QMetaType::Long:
                rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
                break;
            case QMetaType::QDate:
                rc = v.toDate().isValid()
                         ? sqlite3_bind_text(stmt, at,
                                             v.toDate().toString(Qt::ISODate).toUtf8().constData(),
                                             -1, SQLITE_TRANSIENT)
                         : sqlite3_bind_null(stmt, at);
                break;
            case QMetaType::QDateTime:
                rc = v.toDateTime().isValid()
                         ? sqlite3_bind_text(
                               stmt, at, v.toDateTime().toString(Qt::ISODate).toUtf8().constData(),
                               -1, SQLITE_TRANSIENT)
                         : sqlite3_bind_null(stmt, at);
                break;
            case QMetaType::QByteArray: {
                const QByteArray b = v.toByteArray();
                rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
                break;
            }
            default: {
                const QByteArray t = v.toString().toUtf8();
                rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            }
        }
        if (rc != SQLITE_OK) fail(db, QStringLiteral("bind"));
    }
}

} // namespace

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {}

Database::~Database() {
    if (db_) sqlite3_close_v2(db_);
}

std::unique_ptr<Database> Database::open(const QString& path, Access access) {
    sqlite3* raw = nullptr;
    const int rc = sqlite3_open_v2(path.toUtf8().constData(), &raw,
                                   SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        const QString msg =
            raw ? QString::fromUtf8(sqlite3_errmsg(raw)) : QStringLiteral("out of memory");
        if (raw) sqlite3_close_v2(raw);
        throw StoreError(QStringLiteral("Cannot open %1: %2").arg(path, msg));
    }
    std::unique_ptr<Database> db(new Database(raw, path));
    sqlite3_busy_timeout(raw, 5000);
    if (access == Access::Sole) db->execScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE;"));
    db->execScript(QStringLiteral(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"));
    return db;
}

std::unique_ptr<Database> Database::openMemory() {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        throw StoreError(QStringLiteral("Cannot open an in-memory database"));
    return std::unique_ptr<Database>(new Database(raw, QStringLiteral(":memory:")));
}

int Database::exec(const QString& sql, const QVariantList& params) {
    Statement st = prepare(sql, params);
    while (st.step()) {
    }
    return sqlite3_changes(db_);
}

void Database::execScript(const QString& sql) {
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        throw StoreError(msg);
    }
}

Statement Database::prepare(const QString& sql, const QVariantList& params) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail(db_, sql);
    Statement st(*this, stmt);
    bindAll(db_, stmt, params);
    return st;
}

qint64 Database::lastInsertId() const {
    return sqlite3_last_insert_rowid(db_);
}

void Database::copyTo(const QString& targetPath) {
    sqlite3* target = nullptr;
    if (sqlite3_open_v2(targetPath.toUtf8().constData(), &target,
                        SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) != SQLITE_OK) {
        if (target) sqlite3_close_v2(target);
        throw StoreError(QStringLiteral("Cannot create %1").arg(targetPath));
    }
    sqlite3_backup* b = sqlite3_backup_init(target, "main", db_, "main");
    int rc = b ? sqlite3_backup_step(b, -1) : SQLITE_ERROR;
    if (b) sqlite3_backup_finish(b);
    const QString msg = QString::fromUtf8(sqlite3_errmsg(target));
    // A copy is a plain single file: no write-ahead log beside it.
    if (rc == SQLITE_DONE)
        sqlite3_exec(target, "PRAGMA journal_mode=DELETE;", nullptr, nullptr, nullptr);
    sqlite3_close_v2(target);
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("Cannot copy to %1: %2").arg(targetPath, msg));
}

Statement::~Statement() {
    if (stmt_) sqlite3_finalize(stmt_);
}

bool Statement::step() {
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_->handle(), QString::fromUtf8(sqlite3_sql(stmt_)));
}

int Statement::columnCount() const {
    return sqlite3_column_count(stmt_);
}
QString Statement::columnName(int i) const {
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}
bool Statement::isNull(int i) const {
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}
qint64 Statement::integer(int i) const {
    return sqlite3_column_int64(stmt_, i);
}

QString Statement::text(int i) const {
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
}

QVariant Statement::value(int i) const {
    switch (sqlite3_column_type(stmt_, i)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QVariant::fromValue<qint64>(integer(i));
    case SQLITE_BLOB:
        return QByteArray(static_cast<const char*>(sqlite3_column_blob(stmt_, i)),
                          sqlite3_column_bytes(stmt_, i));
    default:
        return text(i);
    }
}

Transaction::Transaction(Database& db) : db_(db) {
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("unit%1").arg(++counter);
    db_.execScript(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        db_.execScript(QStringLiteral("ROLLBACK TO ") + name_ + QStringLiteral("; RELEASE ") +
                       name_);
    } catch (...) {
        // Nothing more can be done from a destructor; the outer unit sees the failure.
    }
}

void Transaction::commit() {
    db_.execScript(QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

QString quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace nimbral::store
