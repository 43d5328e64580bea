#include "core/store/database.h"

#include "core/store/error_text.h"
#include "core/store/lock_wait.h"
#include "core/store/pg_connection.h"

#include <QDate>
#include <QDateTime>
#include <QThread>
#include <atomic>
#include <sqlite3.h>

namespace nimbral::store {

const QString kDataInUseMessage =
    QStringLiteral("The data is in use by another window or program. Please try again.");

namespace {

// Statements kept per connection; past this the cache is emptied rather than grown.
constexpr int kCachedStatements = 256;

bool isLockCode(int code) {
    return code == SQLITE_BUSY || code == SQLITE_LOCKED;
}

[[noreturn]] void fail(sqlite3* db, const QString& what) {
    const int code = sqlite3_errcode(db) & 0xff;
    const QString detail = QString::fromUtf8(sqlite3_errmsg(db));
    // A lock held elsewhere is the one failure a person can act on; the SQL means nothing there.
    if (isLockCode(code)) throw StoreError(kDataInUseMessage, code, detail);
    // The person is told what happened in their words; the statement and SQLite's own text
    // stay in the detail for the program.
    const char* file = sqlite3_db_filename(db, "main");
    throw StoreError(sqliteFailureText(code, QString::fromUtf8(file ? file : "")), code,
                     detail.isEmpty() ? what : detail);
}

void bindAll(sqlite3* db, sqlite3_stmt* stmt, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i) {
        try {
            bindValue(stmt, i + 1, params[i]);
        } catch (const StoreError&) {
            fail(db, QStringLiteral("bind"));
        }
    }
}

void configure(sqlite3* db) {
    // A double-quoted name that is not a column must fail, not turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

} // namespace

void bindValue(sqlite3_stmt* stmt, int at, const QVariant& v) {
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
        case QMetaType::Short:
        case QMetaType::UShort:
            rc = sqlite3_bind_int64(stmt, at, v.toLongLong());
            break;
        case QMetaType::QDate:
            rc = v.toDate().isValid()
                     ? sqlite3_bind_text(stmt, at,
                                         v.toDate().toString(Qt::ISODate).toUtf8().constData(), -1,
                                         SQLITE_TRANSIENT)
                     : sqlite3_bind_null(stmt, at);
            break;
        case QMetaType::QDateTime:
            rc = v.toDateTime().isValid()
                     ? sqlite3_bind_text(stmt, at,
                                         v.toDateTime().toString(Qt::ISODate).toUtf8().constData(),
                                         -1, SQLITE_TRANSIENT)
                     : sqlite3_bind_null(stmt, at);
            break;
        case QMetaType::QByteArray: {
            const QByteArray b = v.toByteArray();
            rc = sqlite3_bind_blob(stmt, at, b.constData(), int(b.size()), SQLITE_TRANSIENT);
            break;
        }
        case QMetaType::QString: {
            const QString& s = *static_cast<const QString*>(v.constData());
            if (s.isEmpty()) {
                rc = sqlite3_bind_text(stmt, at, "", 0, SQLITE_STATIC);
            } else {
                const QByteArray t = s.toUtf8();
                rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
            }
            break;
        }
        default: {
            const QByteArray t = v.toString().toUtf8();
            rc = sqlite3_bind_text(stmt, at, t.constData(), int(t.size()), SQLITE_TRANSIENT);
        }
        }
    }
    if (rc != SQLITE_OK) throw StoreError(QStringLiteral("bind"), rc, QString());
}

Database::Database(sqlite3* db, QString path) : db_(db), path_(std::move(path)) {
    sqlite3_busy_handler(db_, &Database::busyTurn, this);
}

int Database::busyTurn(void* self, int turn) {
    auto* db = static_cast<Database*>(self);
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    if (turn == 0) db->busySince_ = now;
    if (now - db->busySince_ >= db->busyTimeout_) return 0;
    if (db->told_) db->told_->waiting();
    QThread::msleep(turn < 5 ? 2 : 20);
    return 1;
}

void Database::beginWriteUnit() {
    LockWaitTold told;
    if (pg_) return pg_->begin(told);
    told_ = &told;
    try {
        execScript(QStringLiteral("BEGIN IMMEDIATE"));
    } catch (...) {
        told_ = nullptr;
        throw;
    }
    told_ = nullptr;
}

Database::Database(std::unique_ptr<PgConnection> pg, QString path)
    : pg_(std::move(pg)), path_(std::move(path)) {}

Database::~Database() {
    dropStatements();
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
        throw StoreError(sqliteFailureText(rc, path), rc, msg);
    }
    configure(raw);
    std::unique_ptr<Database> db(new Database(raw, path));
    if (access == Access::Sole) db->execScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE;"));
    db->execScript(QStringLiteral(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"));
    return db;
}

std::unique_ptr<Database> Database::openServer(const QString& connection, const QString& schema,
                                               Access access, bool create) {
    auto pg = PgConnection::connect(connection, schema, access == Access::Sole, create);
    const QString where = QStringLiteral("postgres:") + pg->schema();
    return std::unique_ptr<Database>(new Database(std::move(pg), where));
}

std::unique_ptr<Database> Database::openMemory() {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK)
        throw StoreError(QStringLiteral("Cannot open an in-memory database"));
    configure(raw);
    return std::unique_ptr<Database>(new Database(raw, QStringLiteral(":memory:")));
}

void Database::setBusyTimeout(int milliseconds) {
    if (pg_) return pg_->setLockTimeout(milliseconds);
    busyTimeout_ = milliseconds;
}

void Database::layoutChanged() {
    ++layoutGeneration_;
    layouts_ = LayoutCache();
    dropStatements();
}

void Database::dropStatements() {
    for (sqlite3_stmt* s : std::as_const(statements_))
        sqlite3_finalize(s);
    statements_.clear();
    qDeleteAll(serverStatements_);
    serverStatements_.clear();
}

int Database::exec(const QString& sql, const QVariantList& params) {
    Statement st = prepare(sql, params);
    while (st.step()) {
    }
    return changes();
}

int Database::execCached(const QString& sql, const QVariantList& params) {
    Statement st = cached(sql, params);
    while (st.step()) {
    }
    return changes();
}

void Database::execScript(const QString& sql) {
    if (pg_) return pg_->execScript(sql);
    char* err = nullptr;
    if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
        const int code = sqlite3_errcode(db_) & 0xff;
        const QString msg = QString::fromUtf8(err ? err : "error");
        sqlite3_free(err);
        if (isLockCode(code)) throw StoreError(kDataInUseMessage, code, msg);
        const char* file = sqlite3_db_filename(db_, "main");
        throw StoreError(sqliteFailureText(code, QString::fromUtf8(file ? file : "")), code, msg);
    }
}

sqlite3_stmt* Database::prepareRaw(const QString& sql) {
    sqlite3_stmt* stmt = nullptr;
    const QByteArray text = sql.toUtf8();
    if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) != SQLITE_OK)
        fail(db_, sql);
    return stmt;
}

namespace {
void bindAll(PgStatement& st, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
}
} // namespace

Statement Database::prepare(const QString& sql, const QVariantList& params) {
    if (pg_) {
        Statement st(*this, new PgStatement(*pg_, sql), QString(), -1);
        bindAll(*st.pg_, params);
        return st;
    }
    Statement st(*this, prepareRaw(sql));
    bindAll(db_, st.stmt_, params);
    return st;
}

Statement Database::stream(const QString& sql, const QVariantList& params) {
    if (!pg_) return prepare(sql, params);
    Statement st(*this, new PgStatement(*pg_, sql), QString(), -1);
    st.pg_->setStreamed();
    bindAll(*st.pg_, params);
    st.pg_->open();
    return st;
}

Statement Database::cached(const QString& sql, const QVariantList& params) {
    if (pg_) {
        PgStatement* stmt = serverStatements_.take(sql); // out of the cache while in use
        if (!stmt) stmt = new PgStatement(*pg_, sql, true);
        Statement st(*this, stmt, sql, layoutGeneration_);
        bindAll(*stmt, params);
        return st;
    }
    sqlite3_stmt* stmt = nullptr;
    if (auto it = statements_.find(sql); it != statements_.end()) {
        stmt = it.value();
        statements_.erase(it); // out of the cache while in use
    } else {
        stmt = prepareRaw(sql);
    }
    Statement st(*this, stmt, sql, layoutGeneration_);
    bindAll(db_, stmt, params);
    return st;
}

void Database::giveBack(const QString& sql, sqlite3_stmt* stmt, int generation) {
    sqlite3_reset(stmt);
    sqlite3_clear_bindings(stmt);
    if (generation != layoutGeneration_ || statements_.contains(sql)) {
        sqlite3_finalize(stmt);
        return;
    }
    if (statements_.size() >= kCachedStatements) dropStatements();
    statements_.insert(sql, stmt);
}

void Database::giveBack(const QString& sql, PgStatement* stmt, int generation) {
    stmt->clearBindings();
    if (generation != layoutGeneration_ || serverStatements_.contains(sql)) {
        delete stmt;
        return;
    }
    if (serverStatements_.size() >= kCachedStatements) dropStatements();
    serverStatements_.insert(sql, stmt);
}

qint64 Database::lastInsertId() const {
    if (pg_) return pg_->lastInsertId();
    return sqlite3_last_insert_rowid(db_);
}

int Database::changes() const {
    if (pg_) return pg_->changes();
    return sqlite3_changes(db_);
}

bool Database::inTransaction() const {
    if (pg_) return pg_->inTransaction();
    return sqlite3_get_autocommit(db_) == 0;
}

void Database::copyTo(const QString& targetPath) {
    if (pg_)
        throw StoreError(QStringLiteral("A copy of the server's %1 into %2 is not possible yet")
                             .arg(pg_->schema(), targetPath));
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
    if (rc == SQLITE_BUSY || rc == SQLITE_LOCKED) throw StoreError(kDataInUseMessage, rc, msg);
    if (rc != SQLITE_DONE)
        throw StoreError(QStringLiteral("Cannot copy to %1: %2").arg(targetPath, msg));
}

Statement::~Statement() {
    if (pg_) {
        if (generation_ >= 0)
            db_->giveBack(key_, pg_, generation_);
        else
            delete pg_;
        return;
    }
    if (!stmt_) return;
    if (generation_ >= 0)
        db_->giveBack(key_, stmt_, generation_);
    else
        sqlite3_finalize(stmt_);
}

void Statement::bind(const QVariantList& params) {
    if (pg_) {
        pg_->clearBindings();
        bindAll(*pg_, params);
        return;
    }
    reset();
    bindAll(db_->handle(), stmt_, params);
}

void Statement::reset() {
    if (pg_) return pg_->clearBindings();
    sqlite3_reset(stmt_);
    sqlite3_clear_bindings(stmt_);
}

bool Statement::step() {
    if (pg_) return pg_->step();
    const int rc = sqlite3_step(stmt_);
    if (rc == SQLITE_ROW) return true;
    if (rc == SQLITE_DONE) return false;
    fail(db_->handle(), QString::fromUtf8(sqlite3_sql(stmt_)));
}

int Statement::columnCount() const {
    if (pg_) return pg_->columnCount();
    return sqlite3_column_count(stmt_);
}
QString Statement::columnName(int i) const {
    if (pg_) return pg_->columnName(i);
    return QString::fromUtf8(sqlite3_column_name(stmt_, i));
}
bool Statement::isNull(int i) const {
    if (pg_) return pg_->isNull(i);
    return sqlite3_column_type(stmt_, i) == SQLITE_NULL;
}
qint64 Statement::integer(int i) const {
    if (pg_) return pg_->integer(i);
    return sqlite3_column_int64(stmt_, i);
}

QString Statement::text(int i) const {
    if (pg_) return pg_->text(i);
    const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
    return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
}

QVariant Statement::value(int i) const {
    if (pg_) return pg_->value(i);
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

Transaction::Transaction(Database& db) : db_(db), generation_(db.layoutGeneration()) {
    outermost_ = !db_.inTransaction();
    if (outermost_) {
        // Take the write lock now, so a second writer waits here rather than failing midway.
        db_.beginWriteUnit();
        return;
    }
    static std::atomic<int> counter{0};
    name_ = QStringLiteral("unit%1").arg(++counter);
    db_.execScript(QStringLiteral("SAVEPOINT ") + name_);
}

Transaction::~Transaction() {
    if (done_) return;
    try {
        if (outermost_)
            db_.execScript(QStringLiteral("ROLLBACK"));
        else
            db_.execScript(QStringLiteral("ROLLBACK TO ") + name_ + QStringLiteral("; RELEASE ") +
                           name_);
    } catch (...) {
        // Nothing more can be done from a destructor; the outer unit sees the failure.
    }
    // Layouts read inside the unit may describe changes that were just undone.
    if (db_.layoutGeneration() != generation_) db_.layoutChanged();
}

void Transaction::commit() {
    db_.execScript(outermost_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + name_);
    done_ = true;
}

QString quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

} // namespace nimbral::store
