#pragma once
// RAII over one SQLite database file, with the statement and transaction helpers the
// table layer is built on. Nothing outside core/store speaks SQLite directly.
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <stdexcept>

struct sqlite3;
struct sqlite3_stmt;

namespace nimbral::store {

// Every store failure: a refused value, a missing table, a failed statement.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class Statement;

// Shared: the ordinary way. Sole: the first write takes the file for this connection
// alone until it closes (packing, re-indexing, layout changes, upgrades).
enum class Access { Shared, Sole };

class Database {
public:
    // Opens (creating when missing) with WAL and synchronous=FULL.
    static std::unique_ptr<Database> open(const QString& path, Access access = Access::Shared);
    // A private in-memory database for scratch row sets and tests.
    static std::unique_ptr<Database> openMemory();
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    const QString& path() const { return path_; }
    sqlite3* handle() const { return db_; }

    // Runs one statement with positional parameters; returns the rows changed.
    int exec(const QString& sql, const QVariantList& params = {});
    // Runs several statements without parameters.
    void execScript(const QString& sql);
    Statement prepare(const QString& sql, const QVariantList& params = {});
    qint64 lastInsertId() const;
    // Copies the whole database consistently into another file (the backup API).
    void copyTo(const QString& targetPath);

    // Bumped by every layout change so the table layer can drop cached layouts.
    int layoutGeneration() const { return layoutGeneration_; }
    void layoutChanged() { ++layoutGeneration_; }

private:
    Database(sqlite3* db, QString path);
    sqlite3* db_ = nullptr;
    QString path_;
    int layoutGeneration_ = 0;
};

class Statement {
public:
    Statement(Database& db, sqlite3_stmt* stmt) : db_(&db), stmt_(stmt) {}
    Statement(Statement&& o) noexcept : db_(o.db_), stmt_(o.stmt_) { o.stmt_ = nullptr; }
    Statement(const Statement&) = delete;
    ~Statement();

    // Advances to the next row; false at the end.
    bool step();
    int columnCount() const;
    QString columnName(int i) const;
    bool isNull(int i) const;
    qint64 integer(int i) const;
    QString text(int i) const;
    QVariant value(int i) const;

private:
    Database* db_;
    sqlite3_stmt* stmt_;
};

// A unit of work: rolls back in its destructor unless committed. Nests through savepoints.
class Transaction {
public:
    explicit Transaction(Database& db);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    void commit();

private:
    Database& db_;
    QString name_;
    bool done_ = false;
};

// Quotes a name for SQL ("date", "user" and "desc" are field names here).
QString quoted(const QString& name);

} // namespace nimbral::store
