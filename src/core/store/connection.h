#pragma once
// The two backends behind Database and Statement: a connection and its statements, one
// implementation over an SQLite file (sqlite_connection) and one over a schema of a PostgreSQL
// server (pg_connection). Everything that differs between them, the SQL included, is here;
// Database, Tables and Row see only this. Private to core/store.
#include "core/store/catalogue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>
#include <memory>
#include <utility>

namespace nimbral::store {

// A column's UTF-8 bytes into a reused string: plain ASCII (codes, numbers as text, most
// names) is widened in place, without a decoder or a fresh string per row.
inline void utf8Into(const char* p, int n, QString& into) {
    for (int k = 0; k < n; ++k)
        if (static_cast<unsigned char>(p[k]) >= 0x80) {
            into = QString::fromUtf8(p, n);
            return;
        }
    into.resize(n);
    QChar* out = into.data();
    for (int k = 0; k < n; ++k)
        out[k] = QChar(char16_t(p[k]));
}
class Database;
class LockWaitTold;
} // namespace nimbral::store

namespace nimbral::store::detail {

// One statement: parameters bound by position (1-based), run at the first step.
class StatementImpl {
public:
    virtual ~StatementImpl() = default;
    virtual void bind(int at, const QVariant& v) = 0;
    // Typed binds for bulk writes, without a QVariant or a text form per value. Text is bound
    // as its first `length` characters (the stored form, trimmed on the right); an invalid date
    // binds NULL. The defaults go through bind() with what toStored would have given.
    virtual void bindInteger(int at, qint64 v) { bind(at, QVariant::fromValue<qint64>(v)); }
    virtual void bindText(int at, const QString& s, qsizetype length) {
        bind(at, length == s.size() ? s : s.left(length));
    }
    virtual void bindDate(int at, QDate d) {
        bind(at, d.isValid() ? QVariant(d.toString(Qt::ISODate)) : QVariant());
    }
    // Forgets the result and the bindings, ready to be bound and run again.
    virtual void clear() = 0;
    virtual bool step() = 0;
    virtual int columnCount() const = 0;
    virtual QString columnName(int i) const = 0;
    virtual bool isNull(int i) const = 0;
    virtual qint64 integer(int i) const = 0;
    virtual QString text(int i) const = 0;
    // text(i) into a string whose buffer is kept from row to row.
    virtual void textInto(int i, QString& into) const { into = text(i); }
    virtual QVariant value(int i) const = 0;
    // A stored column as rows give it (see Row): trimmed text, scaled integers, QDate, bool.
    virtual QVariant column(int i, const FieldDef& f) const = 0;
    virtual QDate date(int i) const = 0;
    // Runs a bound INSERT made with Connection::insertReturning and gives its record number;
    // the statement is then ready to be bound again.
    virtual qint64 insert() = 0;
};

class Connection {
public:
    virtual ~Connection() = default;

    // The server backend; only for the few places that move data between the two.
    virtual bool onServer() const = 0;
    // What Database::path() says on a server ("postgres:<schema>"); empty for a file.
    virtual QString serverPlace() const { return {}; }
    virtual void execScript(const QString& sql) = 0;
    // Kept: a statement for the cache, parsed once.
    virtual std::unique_ptr<StatementImpl> prepare(const QString& sql, bool keep) = 0;
    // A read taken row by row through a cursor, run at once; null where every statement steps
    // row by row anyway (the caller then uses an ordinary one).
    virtual std::unique_ptr<StatementImpl> stream(const QString& sql,
                                                  const QVariantList& params) = 0;
    virtual qint64 lastInsertId() const = 0;
    virtual int changes() const = 0;
    virtual bool inTransaction() const = 0;
    // The outermost unit, holding the write lock; tells `told` while it waits.
    virtual void beginWriteUnit(LockWaitTold& told) = 0;
    virtual void setBusyTimeout(int milliseconds) = 0;
    // Reads of a long report: the file mapped into memory rather than copied page by page
    // into the page cache. Nothing to do on a server.
    virtual void setLongReads(bool on) { (void)on; }
    // A consistent copy of the whole database as one SQLite file.
    virtual void copyTo(const QString& targetPath) = 0;

    // ---- the table layer's SQL
    virtual QString columnType(const FieldDef& f) const = 0;
    // The record number column of a live table (numbered) or of its recycle table.
    virtual QString recnoColumn(bool numbered) const = 0;
    // Tells the other connections that a layout changed.
    virtual void countLayoutChange(Database& db) = 0;
    // A number that changes when another connection commits a layout change.
    virtual QString dataVersionSql() const = 0;
    // Meta tables beyond nimbral_layout and nimbral_tags.
    virtual void ensureMeta(Database& db) = 0;
    // Makes sure appends to the table number past every number it has used (a table of an
    // earlier release is rebuilt once); `numberedColumns` are the live table's column
    // definitions.
    virtual void ensureNumbered(Database& db, const TableDef& def,
                                const QString& numberedColumns) = 0;
    // What an INSERT ends with so that Statement::insert can tell the record number.
    virtual QString insertReturning() const = 0;
    // Empties the table and its recycle table; numbering starts again.
    virtual void zap(Database& db, const QString& table, const QString& recycle) = 0;
    // Adds one row with only a fresh record number to `to` for each row of `from`.
    virtual void appendBlankRows(Database& db, const QString& to, const QString& from) = 0;
    // The key columns of an index as made, in order (empty when there is none).
    virtual QStringList indexColumns(Database& db, const QString& index) = 0;
    // Refreshes the planner's statistics of the tables.
    virtual void analyse(Database& db, const QStringList& tables) = 0;
    // Whether a table (any, the store's own included) is in the database.
    virtual bool hasRawTable(Database& db, const QString& name) = 0;
    // The highest record number the table has given out, beyond the rows it holds.
    virtual qint64 numberedUpTo(Database& db, const QString& table) = 0;
    // Numbering of later appends continues after `high`.
    virtual void numberFrom(Database& db, const QString& table, qint64 high) = 0;

    // ---- fragments of hand-written queries (see Database::indexNeutral and the others)
    virtual QString indexNeutral(const QString& column) const = 0;
    virtual QString monthOf(const QString& column) const = 0;
    virtual QString firstRowJoin(const QString& join, const QString& table, const QString& alias,
                                 const QList<std::pair<QString, QString>>& keys) const = 0;
    virtual QString explain(const QString& sql) const = 0;
};

// The value types both backends bind: QString, integers, bool, QDate, QDateTime, QByteArray.
std::unique_ptr<Connection> openSqlite(const QString& path, bool sole);
std::unique_ptr<Connection> openSqliteMemory();
std::unique_ptr<Connection> openServerConnection(const QString& connection, const QString& schema,
                                                 bool sole, bool create);

} // namespace nimbral::store::detail
