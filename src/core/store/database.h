#pragma once
// RAII over one SQLite database file, or over one schema of a PostgreSQL server, with the
// statement and transaction helpers the table layer is built on. The SQL given is the store's
// one dialect (positional `?`, quoted names); the server side translates it. Nothing outside
// core/store speaks SQLite or libpq directly.
#include "core/store/catalogue.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>
#include <utility>

struct sqlite3;

namespace nimbral::store::detail {
class Connection;
class StatementImpl;
} // namespace nimbral::store::detail

namespace nimbral::store {

// Every store failure: a refused value, a missing table, a failed statement.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    // A failure reported by SQLite: its primary result code and its own message.
    StoreError(const QString& message, int code, QString detail)
        : std::runtime_error(message.toStdString()), message_(message), code_(code),
          detail_(std::move(detail)) {}
    const QString& message() const { return message_; }
    int code() const { return code_; }                // 0 when not from SQLite
    const QString& detail() const { return detail_; } // SQLite's message, if any

private:
    QString message_;
    int code_ = 0;
    QString detail_;
};

// What a person is told when another connection holds the write lock past the timeout.
extern const QString kDataInUseMessage;

class Statement;

// Shared: the ordinary way. Sole: the first write takes the file for this connection
// alone until it closes (packing, re-indexing, layout changes, upgrades).
enum class Access { Shared, Sole };

// Layouts read from nimbral_layout, kept per connection until a layout changes.
struct LayoutCache {
    bool loaded = false;
    qint64 dataVersion = -1;
    QHash<QString, std::shared_ptr<const TableDef>> byName; // by lower-case table name
    QHash<QString, QStringList> tagFields;                  // "table/tag", lower case
    QSet<QString> numbered; // tables known to number rows by AUTOINCREMENT
};

// One connection to the store, the same for both backends (see connection.h for what differs).
class Database {
public:
    // Opens (creating when missing) with WAL and synchronous=FULL.
    static std::unique_ptr<Database> open(const QString& path, Access access = Access::Shared);
    // A private in-memory database for scratch row sets and tests.
    static std::unique_ptr<Database> openMemory();
    // One schema of a PostgreSQL server (made when missing and `create`). The connection is a
    // libpq connection string without a password: libpq's password file or the server's own
    // rules supply it. Sole holds the schema's write lock until the connection closes.
    static std::unique_ptr<Database> openServer(const QString& connection, const QString& schema,
                                                Access access = Access::Shared, bool create = true);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    // The SQLite file's own handle, for benchmarks measuring the store against SQLite alone;
    // null on a server.
    sqlite3* handle() const;
    bool onServer() const;

    // Runs one statement with positional parameters; returns the rows changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs several statements without parameters.
    void execScript(const QString& sql);
    Statement prepare(const QString& sql, const QVariantList& params = {});
    // A prepared statement kept for this connection: reset, bound afresh, and given back to
    // the cache when the handle goes. One in use is out of the cache, so a nested caller with
    // the same SQL gets its own.
    Statement cached(const QString& sql, const QVariantList& params = {});
    // A read whose rows are taken as they come: on the server through a cursor, so a big
    // result is never held whole and statements may run between its rows; it runs at once, so
    // a wrong name fails here. The same as prepare on SQLite, which always steps row by row.
    Statement stream(const QString& sql, const QVariantList& params = {});
    // Like exec, through the statement cache.
    int execCached(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    int changes() const;
    bool inTransaction() const;
    // Copies the whole database consistently into another file (the backup API).
    void copyTo(const QString& targetPath);

    // How long a write waits for another connection's lock before it fails.
    void setBusyTimeout(int milliseconds);
    // Begins the outermost unit holding the write lock, telling the lock-wait notice while it
    // has to wait for another connection.
    void beginWriteUnit();

    // Bumped by every layout change so the table layer can drop cached layouts.
    int layoutGeneration() const { return layoutGeneration_; }
    void layoutChanged();
    LayoutCache& layoutCache() { return layouts_; }

    // ---- The few SQL fragments that differ between the embedded store and the server, for
    // the queries written by hand outside the store (reports, the statement reader).
    // The column with the same value, but one the planner takes no index for: SQLite's unary +,
    // which keeps a query on a better index; the server's planner weighs the indexes by its
    // statistics and is given the plain column.
    QString indexNeutral(const QString& column) const;
    // The calendar month (1 to 12) of a date column, as an integer.
    QString monthOf(const QString& column) const;
    // Joins `alias` to the first row (the lowest record number) of `table` whose key fields
    // hold the given expressions; `join` is "JOIN" or "LEFT JOIN". SQLite seeks that row for
    // each row (min(recno) on the key's index); the server takes each key's first record number
    // once and hash-joins it, where a sub-select per row would cost it twice over. Any "?" in
    // the expressions stays in the order written.
    QString firstRowJoin(const QString& join, const QString& table, const QString& alias,
                         const QList<std::pair<QString, QString>>& keys) const;
    // How the database would run the query: one line per step (SQLite's query plan details,
    // the server's EXPLAIN lines).
    QStringList queryPlan(const QString& sql, const QVariantList& params = {});

    // The backend itself, for the store's own code.
    detail::Connection& connection() const { return *conn_; }

private:
    friend class Statement;
    Database(std::unique_ptr<detail::Connection> conn, QString path);
    // Like stream, but through the cache where the backend steps row by row anyway.
    Statement streamOrCached(const QString& sql, const QVariantList& params);
    void giveBack(const QString& sql, detail::StatementImpl* stmt, int generation);
    void dropStatements();
    std::unique_ptr<detail::Connection> conn_;
    QString path_;
    int layoutGeneration_ = 0;
    LayoutCache layouts_;
    QHash<QString, detail::StatementImpl*> statements_;
    int longReads_ = 0; // LongReads alive
    friend class LongReads;
    friend class Tables;
};

class Statement {
public:
    Statement(Statement&& o) noexcept
        : db_(o.db_), impl_(o.impl_), key_(std::move(o.key_)), generation_(o.generation_) {
        o.impl_ = nullptr;
    }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    ~Statement();

    // Binds positional parameters afresh (the statement is reset first).
    void bind(const QVariantList& params);
    void reset();
    // Advances to the next row; false at the end.
    bool step();
    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;
    // text(i) into `into`, reusing its buffer: a long read's strings are not made afresh per row.
    void textInto(int i, QString& into) const;
    // A stored date (ISO text) read without a text copy; the empty date for NULL.
    QDate date(int i) const;
    QVariant value(int i) const;
    // A stored column as rows read it (see Row).
    QVariant column(int i, const FieldDef& f) const;

private:
    friend class Database;
    friend class Cursor;
    friend class Inserter;
    Statement(Database& db, detail::StatementImpl* stmt, QString key, int generation)
        : db_(&db), impl_(stmt), key_(std::move(key)), generation_(generation) {}
    Database* db_;
    detail::StatementImpl* impl_; // owned unless it goes back to the cache
    QString key_;                 // the SQL, for a statement that goes back to the cache
    int generation_ = -1;         // the layout generation it was prepared in
};

// While it lives, reads on the connection take the better settings for a long read-only pass
// over a year (the file memory-mapped on SQLite: no copy into the page cache, and nothing of it
// counted as the program's own memory). For reports and the e-return; nests.
class LongReads {
public:
    explicit LongReads(Database& db);
    ~LongReads();
    LongReads(const LongReads&) = delete;
    LongReads& operator=(const LongReads&) = delete;

private:
    Database& db_;
};

// A unit of work: rolls back in its destructor unless committed. The outermost one takes
// the write lock at once (BEGIN IMMEDIATE), waiting up to the busy timeout; inner ones nest
// through savepoints.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    QString name_;
    bool outermost_ = false;
    bool done_ = false;
    int generation_ = 0;
};

// Quotes a name for SQL ("date", "user" and "desc" are field names here).
QString quoted(const QString& name);

} // namespace nimbral::store
