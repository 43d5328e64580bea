#include "core/store/sqlite_connection.h"

#include "core/store/database.h"
#include "core/store/error_text.h"
#include "core/store/lock_wait.h"
#include "core/store/table.h"
#include "core/store/table_internal.h"

#include <QDateTime>
#include <QThread>
#include <sqlite3.h>
#include <string>
#include <vector>

namespace nimbral::store::detail {

namespace {} // namespace

// How much of a file a long read maps (SQLite maps no more than the file holds).
const qint64 kLongReadMap = qint64(1) << 30;

namespace {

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

void configure(sqlite3* db) {
    // A double-quoted name that is not a column must fail, not turn into a string.
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DML, 0, nullptr);
    sqlite3_db_config(db, SQLITE_DBCONFIG_DQS_DDL, 0, nullptr);
}

class SqliteStatement final : public StatementImpl {
public:
    // Every buffer is made here: growing the list later would move short strings bound before.
    SqliteStatement(sqlite3* db, sqlite3_stmt* stmt)
        : db_(db), stmt_(stmt), buffers_(size_t(sqlite3_bind_parameter_count(stmt))) {}
    ~SqliteStatement() override { sqlite3_finalize(stmt_); }
    SqliteStatement(const SqliteStatement&) = delete;
    SqliteStatement& operator=(const SqliteStatement&) = delete;

    void bind(int at, const QVariant& v) override {
        try {
            bindValue(stmt_, at, v);
        } catch (const StoreError&) {
            fail(db_, QStringLiteral("bind"));
        }
    }
    void bindInteger(int at, qint64 v) override { check(sqlite3_bind_int64(stmt_, at, v)); }
    void bindText(int at, const QString& s, qsizetype length) override {
        if (length == 0) {
            check(sqlite3_bind_text(stmt_, at, "", 0, SQLITE_STATIC));
            return;
        }
        // Into a buffer of the parameter's own, kept until it is bound again, so SQLite
        // neither copies the text nor is handed a fresh QByteArray per value.
        std::string& b = buffer(at);
        b.resize(size_t(length));
        const char16_t* u = reinterpret_cast<const char16_t*>(s.constData());
        qsizetype i = 0;
        for (; i < length && u[i] < 0x80; ++i)
            b[size_t(i)] = char(u[i]);
        if (i < length) {
            const QByteArray t = QStringView(s).left(length).toUtf8();
            b.assign(t.constData(), size_t(t.size()));
        }
        check(sqlite3_bind_text(stmt_, at, b.data(), int(b.size()), SQLITE_STATIC));
    }
    void bindDate(int at, QDate d) override {
        if (!d.isValid()) {
            check(sqlite3_bind_null(stmt_, at));
            return;
        }
        int y = 0, m = 0, day = 0;
        d.getDate(&y, &m, &day);
        if (y < 1 || y > 9999) {
            const QByteArray t = d.toString(Qt::ISODate).toUtf8();
            check(sqlite3_bind_text(stmt_, at, t.constData(), int(t.size()), SQLITE_TRANSIENT));
            return;
        }
        std::string& b = buffer(at);
        b.resize(10);
        const auto put = [&](int from, int count, int v) {
            for (int k = from + count - 1; k >= from; --k, v /= 10)
                b[size_t(k)] = char('0' + v % 10);
        };
        put(0, 4, y);
        b[4] = '-';
        put(5, 2, m);
        b[7] = '-';
        put(8, 2, day);
        check(sqlite3_bind_text(stmt_, at, b.data(), 10, SQLITE_STATIC));
    }
    void clear() override {
        sqlite3_reset(stmt_);
        sqlite3_clear_bindings(stmt_);
    }
    bool step() override {
        const int rc = sqlite3_step(stmt_);
        if (rc == SQLITE_ROW) return true;
        if (rc == SQLITE_DONE) return false;
        fail(db_, QString::fromUtf8(sqlite3_sql(stmt_)));
    }
    int columnCount() const override { return sqlite3_column_count(stmt_); }
    QString columnName(int i) const override {
        return QString::fromUtf8(sqlite3_column_name(stmt_, i));
    }
    bool isNull(int i) const override { return sqlite3_column_type(stmt_, i) == SQLITE_NULL; }
    qint64 integer(int i) const override { return sqlite3_column_int64(stmt_, i); }
    QString text(int i) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        return p ? QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)) : QString();
    }
    void textInto(int i, QString& into) const override {
        const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
        const int n = p ? sqlite3_column_bytes(stmt_, i) : 0;
        utf8Into(p, n, into);
    }
    QVariant value(int i) const override {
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
    QDate date(int i) const override {
        if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return {};
        return parseDate(reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i)),
                         sqlite3_column_bytes(stmt_, i));
    }
    QVariant column(int i, const FieldDef& f) const override {
        switch (f.type) {
        case FieldType::Text: {
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            const int n = sqlite3_column_bytes(stmt_, i);
            return n > 0 ? QString::fromUtf8(p, n) : QString();
        }
        case FieldType::Number:
            return QVariant::fromValue<qint64>(sqlite3_column_int64(stmt_, i));
        case FieldType::Logical:
            return sqlite3_column_int64(stmt_, i) != 0;
        case FieldType::Date:
            return date(i);
        case FieldType::DateTime: {
            if (sqlite3_column_type(stmt_, i) == SQLITE_NULL) return QDateTime();
            const auto* p = reinterpret_cast<const char*>(sqlite3_column_text(stmt_, i));
            return QDateTime::fromString(QString::fromUtf8(p, sqlite3_column_bytes(stmt_, i)),
                                         Qt::ISODate);
        }
        }
        return {};
    }
    qint64 insert() override {
        const int rc = sqlite3_step(stmt_);
        // Reset either way, so the next row can be bound after a refused one.
        sqlite3_reset(stmt_);
        if (rc != SQLITE_DONE && rc != SQLITE_ROW) fail(db_, QString::fromUtf8(sqlite3_sql(stmt_)));
        return sqlite3_last_insert_rowid(db_);
    }

private:
    void check(int rc) {
        if (rc != SQLITE_OK) fail(db_, QStringLiteral("bind"));
    }
    std::string& buffer(int at) {
        if (at < 1 || size_t(at) > buffers_.size())
            throw StoreError(QStringLiteral("bind"), SQLITE_RANGE, QString());
        return buffers_[size_t(at - 1)];
    }
    sqlite3* db_;
    sqlite3_stmt* stmt_;
    std::vector<std::string> buffers_; // text bound without a copy, by parameter
};

class SqliteConnection final : public Connection {
public:
    SqliteConnection(sqlite3* db) : db_(db) {
        sqlite3_busy_handler(db_, &SqliteConnection::busyTurn, this);
    }
    ~SqliteConnection() override { sqlite3_close_v2(db_); }
    SqliteConnection(const SqliteConnection&) = delete;
    SqliteConnection& operator=(const SqliteConnection&) = delete;

    sqlite3* handle() const { return db_; }

    bool onServer() const override { return false; }

    void execScript(const QString& sql) override {
        char* err = nullptr;
        if (sqlite3_exec(db_, sql.toUtf8().constData(), nullptr, nullptr, &err) != SQLITE_OK) {
            const int code = sqlite3_errcode(db_) & 0xff;
            const QString msg = QString::fromUtf8(err ? err : "error");
            sqlite3_free(err);
            if (isLockCode(code)) throw StoreError(kDataInUseMessage, code, msg);
            const char* file = sqlite3_db_filename(db_, "main");
            throw StoreError(sqliteFailureText(code, QString::fromUtf8(file ? file : "")), code,
                             msg);
        }
    }

    std::unique_ptr<StatementImpl> prepare(const QString& sql, bool) override {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db_, text.constData(), int(text.size()), &stmt, nullptr) !=
            SQLITE_OK)
            fail(db_, sql);
        return std::make_unique<SqliteStatement>(db_, stmt);
    }

    // SQLite steps every statement row by row already.
    std::unique_ptr<StatementImpl> stream(const QString&, const QVariantList&) override {
        return nullptr;
    }

    qint64 lastInsertId() const override { return sqlite3_last_insert_rowid(db_); }
    int changes() const override { return sqlite3_changes(db_); }
    bool inTransaction() const override { return sqlite3_get_autocommit(db_) == 0; }

    void beginWriteUnit(LockWaitTold& told) override {
        told_ = &told;
        try {
            execScript(QStringLiteral("BEGIN IMMEDIATE"));
        } catch (...) {
            told_ = nullptr;
            throw;
        }
        told_ = nullptr;
    }

    void setBusyTimeout(int milliseconds) override { busyTimeout_ = milliseconds; }

    void setLongReads(bool on) override {
        execScript(on ? QStringLiteral("PRAGMA mmap_size=%1").arg(kLongReadMap)
                      : QStringLiteral("PRAGMA mmap_size=0"));
    }

    void copyTo(const QString& targetPath) override {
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

    // ---- the table layer's SQL

    QString columnType(const FieldDef& f) const override { return sqlType(f); }

    // AUTOINCREMENT keeps record numbers growing past every number ever used, the deleted and
    // packed ones included.
    QString recnoColumn(bool numbered) const override {
        return numbered ? QStringLiteral("recno INTEGER PRIMARY KEY AUTOINCREMENT")
                        : QStringLiteral("recno INTEGER PRIMARY KEY");
    }

    // PRAGMA data_version tells another connection's commit by itself.
    void countLayoutChange(Database&) override {}
    QString dataVersionSql() const override { return QStringLiteral("PRAGMA data_version"); }
    void ensureMeta(Database&) override {}

    void ensureNumbered(Database& db, const TableDef& def,
                        const QString& numberedColumns) override {
        Statement st = db.cached(
            QStringLiteral("SELECT sql FROM sqlite_master WHERE type = 'table' AND name = ?"),
            {def.name});
        const bool numbered =
            st.step() && st.text(0).contains(QStringLiteral("AUTOINCREMENT"), Qt::CaseInsensitive);
        st.reset();
        if (numbered) return;
        // A table from an earlier release: rebuild it once with AUTOINCREMENT, and start its
        // sequence past every number its live and deleted rows hold.
        Transaction tx(db);
        QStringList indexes;
        Statement idx = db.prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type = "
                                                  "'index' AND tbl_name = ? AND sql IS NOT NULL"),
                                   {def.name});
        while (idx.step())
            indexes << idx.text(0);
        const QString temp = def.name + QStringLiteral("__numbering");
        const QString cols = columnList(def);
        db.exec(QStringLiteral("CREATE TABLE %1 (%2)").arg(quoted(temp), numberedColumns));
        db.exec(QStringLiteral("INSERT INTO %1 (%2) SELECT %2 FROM %3")
                    .arg(quoted(temp), cols, quoted(def.name)));
        db.exec(QStringLiteral("DROP TABLE %1").arg(quoted(def.name)));
        db.exec(QStringLiteral("ALTER TABLE %1 RENAME TO %2").arg(quoted(temp), quoted(def.name)));
        for (const QString& sql : indexes)
            db.exec(sql);
        Statement top =
            db.prepare(QStringLiteral("SELECT max(coalesce((SELECT max(recno) FROM %1), 0), "
                                      "coalesce((SELECT max(recno) FROM %2), 0))")
                           .arg(quoted(def.name), quoted(recycleName(def.name))));
        top.step();
        numberFrom(db, def.name, top.integer(0));
        tx.commit();
    }

    QString insertReturning() const override { return {}; }

    void zap(Database& db, const QString& table, const QString& recycle) override {
        db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(table)));
        db.exec(QStringLiteral("DELETE FROM %1").arg(quoted(recycle)));
        if (hasRawTable(db, QStringLiteral("sqlite_sequence")))
            db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
    }

    void appendBlankRows(Database& db, const QString& to, const QString& from) override {
        db.exec(QStringLiteral("INSERT INTO %1 (recno) SELECT NULL FROM %2 ORDER BY recno")
                    .arg(quoted(to), quoted(from)));
    }

    QStringList indexColumns(Database& db, const QString& index) override {
        QStringList out;
        Statement st = db.prepare(
            QStringLiteral("SELECT name FROM pragma_index_info(?) ORDER BY seqno"), {index});
        while (st.step())
            out << st.text(0);
        return out;
    }

    // Without statistics SQLite weighs every index alike; they are taken on a sample of each
    // table. PRAGMA optimize alone would not do: before SQLite 3.46 it only looks at tables this
    // connection has already read.
    void analyse(Database& db, const QStringList& tables) override {
        db.execScript(QStringLiteral("PRAGMA analysis_limit=1000"));
        for (const QString& t : tables)
            db.execScript(QStringLiteral("ANALYZE %1").arg(quoted(t)));
        db.execScript(QStringLiteral("PRAGMA analysis_limit=0; PRAGMA optimize"));
    }

    bool hasRawTable(Database& db, const QString& name) override {
        return db
            .cached(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?"),
                    {name})
            .step();
    }

    qint64 numberedUpTo(Database& db, const QString& table) override {
        if (!hasRawTable(db, QStringLiteral("sqlite_sequence"))) return 0;
        Statement st =
            db.prepare(QStringLiteral("SELECT seq FROM sqlite_sequence WHERE name = ?"), {table});
        return st.step() && !st.isNull(0) ? st.integer(0) : 0;
    }

    void numberFrom(Database& db, const QString& table, qint64 high) override {
        db.exec(QStringLiteral("DELETE FROM sqlite_sequence WHERE name = ?"), {table});
        db.exec(QStringLiteral("INSERT INTO sqlite_sequence (name, seq) VALUES (?, ?)"),
                {table, QVariant::fromValue<qint64>(high)});
    }

    // ---- fragments of hand-written queries

    // The unary + keeps SQLite's planner off the column's index, on a better one.
    QString indexNeutral(const QString& column) const override {
        return QStringLiteral("+") + column;
    }
    // Dates are ISO text here.
    QString monthOf(const QString& column) const override {
        return QStringLiteral("CAST(strftime('%m', %1) AS INTEGER)").arg(column);
    }
    // SQLite seeks the key's first row for each row (min(recno) on the key's index).
    QString firstRowJoin(const QString& join, const QString& table, const QString& alias,
                         const QList<std::pair<QString, QString>>& keys) const override {
        QStringList equal;
        for (const auto& [field, expression] : keys)
            equal << quoted(field) + QStringLiteral(" = ") + expression;
        return QStringLiteral("%1 %2 %3 ON %3.recno = (SELECT min(recno) FROM %2 WHERE %4)")
            .arg(join, quoted(table), alias, equal.join(QStringLiteral(" AND ")));
    }
    QString explain(const QString& sql) const override {
        return QStringLiteral("EXPLAIN QUERY PLAN ") + sql;
    }

private:
    // SQLite calls this while another connection holds the lock it needs.
    static int busyTurn(void* self, int turn) {
        auto* c = static_cast<SqliteConnection*>(self);
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        if (turn == 0) c->busySince_ = now;
        if (now - c->busySince_ >= c->busyTimeout_) return 0;
        if (c->told_) c->told_->waiting();
        QThread::msleep(turn < 5 ? 2 : 20);
        return 1;
    }

    sqlite3* db_;
    int busyTimeout_ = 5000;
    qint64 busySince_ = 0;         // ms since the epoch of the wait's first turn
    LockWaitTold* told_ = nullptr; // set while a unit begins
};

} // namespace

std::unique_ptr<Connection> openSqlite(const QString& path, bool sole) {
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
    auto c = std::make_unique<SqliteConnection>(raw);
    if (sole) c->execScript(QStringLiteral("PRAGMA locking_mode=EXCLUSIVE;"));
    c->execScript(QStringLiteral(
        "PRAGMA journal_mode=WAL; PRAGMA synchronous=FULL; PRAGMA foreign_keys=ON;"));
    return c;
}

std::unique_ptr<Connection> openSqliteMemory() {
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(":memory:", &raw, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr) !=
        SQLITE_OK) {
        if (raw) sqlite3_close_v2(raw);
        throw StoreError(QStringLiteral("Cannot open an in-memory database"));
    }
    configure(raw);
    return std::make_unique<SqliteConnection>(raw);
}

sqlite3* sqliteHandle(Connection& c) {
    auto* s = dynamic_cast<SqliteConnection*>(&c);
    return s ? s->handle() : nullptr;
}

} // namespace nimbral::store::detail
