#pragma once
// The server backend: one libpq connection working in one schema (a company's, or the global
// tables'), and statements run through it with their parameters sent apart from the SQL.
// Private to core/store; see connection.h.
#include "core/store/connection.h"
#include "core/store/pg_sql.h"

#include <QByteArrayList>
#include <QList>
#include <QVariant>
#include <QVariantList>
#include <memory>

struct pg_conn;
struct pg_result;

namespace nimbral::store {
// Whether this build can reach a PostgreSQL server (libpq was found when it was configured).
bool serverBackendBuilt();
} // namespace nimbral::store

namespace nimbral::store::detail {

class PgStatement;

class PgConnection final : public Connection {
public:
    // Connects, makes the schema when `create` and it is missing, and works in it. Sole: holds
    // the schema's write lock for the whole connection, waiting up to the lock timeout.
    static std::unique_ptr<PgConnection> connect(const QString& connection, const QString& schema,
                                                 bool sole, bool create);
    ~PgConnection() override;
    PgConnection(const PgConnection&) = delete;
    PgConnection& operator=(const PgConnection&) = delete;

    const QString& schema() const { return schema_; }
    bool sole() const { return sole_; }
    bool onServer() const override { return true; }
    QString serverPlace() const override { return QStringLiteral("postgres:") + schema_; }
    // Runs statements without parameters; a write outside a unit takes the write lock first.
    void execScript(const QString& sql) override;
    std::unique_ptr<StatementImpl> prepare(const QString& sql, bool keep) override;
    std::unique_ptr<StatementImpl> stream(const QString& sql, const QVariantList& params) override;
    // The outermost unit: begins and takes the schema's write lock (a second writer waits for
    // it, as with SQLite's BEGIN IMMEDIATE, telling `told` on each turn), or fails with the
    // data-in-use message once the lock timeout has passed.
    void begin(LockWaitTold& told);
    void beginWriteUnit(LockWaitTold& told) override { begin(told); }
    bool inTransaction() const override;
    void setLockTimeout(int milliseconds);
    void setBusyTimeout(int milliseconds) override { setLockTimeout(milliseconds); }
    int changes() const override { return changes_; }
    qint64 lastInsertId() const override { return lastInsertId_; }
    void copyTo(const QString& targetPath) override;
    // A long read takes its rows in larger batches, the planner costs a cursor for all of its
    // rows (by default it favours the first tenth, which leads it to nested loops over a
    // quarter's join), and a quarter's sort and grouping stay in memory instead of spilling to
    // temporary files.
    void setLongReads(bool on) override;

    QString columnType(const FieldDef& f) const override;
    QString recnoColumn(bool numbered) const override;
    void countLayoutChange(Database& db) override;
    QString dataVersionSql() const override;
    void ensureMeta(Database& db) override;
    void ensureNumbered(Database& db, const TableDef& def, const QString& numberedColumns) override;
    QString insertReturning() const override;
    void zap(Database& db, const QString& table, const QString& recycle) override;
    void appendBlankRows(Database& db, const QString& to, const QString& from) override;
    QStringList indexColumns(Database& db, const QString& index) override;
    void analyse(Database& db, const QStringList& tables) override;
    bool hasRawTable(Database& db, const QString& name) override;
    qint64 numberedUpTo(Database& db, const QString& table) override;
    void numberFrom(Database& db, const QString& table, qint64 high) override;
    QString indexNeutral(const QString& column) const override;
    QString monthOf(const QString& column) const override;
    QString firstRowJoin(const QString& join, const QString& table, const QString& alias,
                         const QList<std::pair<QString, QString>>& keys) const override;
    QString explain(const QString& sql) const override;

private:
    friend class PgStatement;
    PgConnection(pg_conn* conn, QString schema, bool sole);
    pg_result* run(const QByteArray& sql, const QString& what);
    QByteArray lockSql(bool session, bool tryOnly = false) const;
    void forget(const QByteArray& prepared);
    void deallocatePending();
    void closeCursor(const QByteArray& name, bool held, int unit);
    // The private connection a long read outside a unit streams on, opened at the first such
    // read and kept; null when it cannot be had (the read then holds its rows on this one).
    pg_conn* takeReader();
    void releaseReader(bool clean);
    // Takes in the batch a streamed read asked for ahead, so the connection is free for the
    // next command (every use of the connection calls it first).
    void settle() const;
    pg_conn* conn_ = nullptr;
    // A cursor held past its transaction makes the server compute the whole result before the
    // first row; a long read outside a unit streams instead in a read-only transaction of its
    // own here, so units on conn_ may begin and end while it is open.
    pg_conn* reader_ = nullptr;
    bool readerBusy_ = false;
    QString connection_;
    mutable PgStatement* fetching_ = nullptr; // whose next batch is on its way
    QByteArrayList unused_;   // prepared statements to deallocate once outside a unit
    QByteArrayList unclosed_; // held cursors to close once the failed unit is over
    int prepared_ = 0;
    int cursors_ = 0;
    int lockTimeout_ = 5000;
    int units_ = 0; // numbers the outermost units, so a cursor knows whether its unit ended
    bool longReads_ = false;
    QString schema_;
    bool sole_ = false;
    int changes_ = 0;
    qint64 lastInsertId_ = 0;
};

// One statement: parameters bound by position (1-based), run on the first step, its rows
// then read one by one. The whole result is held by the client until reset, unless streamed.
class PgStatement final : public StatementImpl {
public:
    // A kept statement is prepared on the server at once under a name of its own, so a wrong
    // name in it fails here and each later run skips the parsing; the others run as given.
    PgStatement(PgConnection& conn, const QString& sql, bool keep = false);
    ~PgStatement() override;
    PgStatement(const PgStatement&) = delete;
    PgStatement& operator=(const PgStatement&) = delete;

    // Reads the rows through a server-side cursor a batch at a time, so a big read is never
    // held whole here and other statements may run on the connection between its rows.
    // Outside a unit the cursor is held past the statement's own transaction (the server keeps
    // the rows); inside one it lives as long as the unit.
    void setStreamed();
    // Runs the statement now rather than at the first step (a wrong name fails here).
    void open();
    void bind(int at, const QVariant& v) override;
    void clearBindings();
    void clear() override { clearBindings(); }
    void reset(); // forgets the result; the bindings stay
    bool step() override;
    int columnCount() const override;
    QString columnName(int i) const override;
    bool isNull(int i) const override;
    qint64 integer(int i) const override;
    QString text(int i) const override;
    void textInto(int i, QString& into) const override;
    QVariant value(int i) const override;
    QVariant column(int i, const FieldDef& f) const override;
    QDate date(int i) const override;
    qint64 insert() override;
    // The column's text as the server sent it (valid until the next step or reset).
    const char* raw(int i, int* length) const;
    const QString& sql() const { return source_; }

private:
    friend class PgConnection;
    void execute();
    void fetch();
    void askNext();
    void takeNext();
    void closeCursor();
    PgConnection& conn_;
    QString source_;
    pg::Translated translated_;
    QByteArrayList values_;
    QList<bool> nulls_;
    QList<bool> binary_;
    QByteArray name_; // of the prepared statement, when kept
    pg_result* result_ = nullptr;
    int row_ = -1;
    int rows_ = 0;
    bool executed_ = false;
    bool streamed_ = false;
    QByteArray cursor_;     // the open cursor's name, while one is open
    bool held_ = false;     // declared WITH HOLD, outside a unit
    pg_conn* pg_ = nullptr; // the connection the cursor lives on: conn_'s or its reader
    int cursorUnit_ = 0;
    // A long read asks for its next batch as soon as one arrives, so the server makes it while
    // this one is read here; it is taken in at the next batch or before any other command.
    int asked_ = 0;        // rows of the batch on its way, 0 when none
    bool arrived_ = false; // next_ holds it (or its failure)
    pg_result* next_ = nullptr;
};

} // namespace nimbral::store::detail
