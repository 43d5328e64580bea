#include "core/store/pg_connection.h"

#include "core/store/error_text.h"

#include "core/store/database.h"
#include "core/store/lock_wait.h"
#include "core/store/server_password.h"
#include "core/store/table.h"
#include "core/store/table_internal.h"

#include <QDate>
#include <QDateTime>
#include <QElapsedTimer>
#include <QThread>
#include <charconv>
#include <sqlite3.h>
#include <utility>

#ifdef NIMBRAL_WITH_LIBPQ
#include <libpq-fe.h>
#endif

namespace nimbral::store {

bool serverBackendBuilt() {
#ifdef NIMBRAL_WITH_LIBPQ
    return true;
#else
    return false;
#endif
}

} // namespace nimbral::store

namespace nimbral::store::detail {

#ifdef NIMBRAL_WITH_LIBPQ

namespace {

// First half of every advisory lock key of the program; the second is the schema's hash.
constexpr int kWriteLockClass = 0x4e42;

// Type numbers of the server's built-in types that rows come back in.
constexpr Oid kBool = 16, kBytea = 17, kInt8 = 20, kInt2 = 21, kInt4 = 23, kNumeric = 1700,
              kTimestamp = 1114, kTimestampTz = 1184;

// FNV-1a: stable across runs and machines, unlike qHash, so every client locks the same key.
qint32 stableHash(const QString& s) {
    quint32 h = 2166136261u;
    for (const char c : s.toUtf8()) {
        h ^= quint8(c);
        h *= 16777619u;
    }
    return qint32(h);
}

bool isLockState(const QByteArray& state) {
    // lock_not_available, deadlock_detected, serialization_failure
    return state == "55P03" || state == "40P01" || state == "40001";
}

// The first "quoted" name of a server message: column "cdoe" does not exist.
QString quotedNameIn(const QString& message) {
    const qsizetype a = message.indexOf(u'"');
    const qsizetype b = a < 0 ? -1 : message.indexOf(u'"', a + 1);
    return b < 0 ? QString() : message.mid(a + 1, b - a - 1);
}

[[noreturn]] void fail(PGconn* conn, PGresult* res, const QString& what) {
    const QByteArray state = res ? QByteArray(PQresultErrorField(res, PG_DIAG_SQLSTATE)) : "";
    QString detail = res ? QString::fromUtf8(PQresultErrorField(res, PG_DIAG_MESSAGE_PRIMARY))
                         : QString::fromUtf8(PQerrorMessage(conn)).trimmed();
    if (res) PQclear(res);
    if (isLockState(state)) throw StoreError(kDataInUseMessage, SQLITE_BUSY, detail);
    // The table layer knows SQLite's wording for a missing name; say it the same way.
    if (state == "42703") detail = QStringLiteral("no such column: ") + quotedNameIn(detail);
    if (state == "42P01") detail = QStringLiteral("no such table: ") + quotedNameIn(detail);
    const int code = state.startsWith("23") ? SQLITE_CONSTRAINT : SQLITE_ERROR;
    // A server gone mid-unit rolled the unit back; anything else is told without its SQL.
    if (PQstatus(conn) == CONNECTION_BAD || state.startsWith("08") || state == "57P01")
        throw StoreError(connectionLostText(), SQLITE_IOERR, detail.isEmpty() ? what : detail);
    if (state == "53100") throw StoreError(diskFullText(QString()), SQLITE_FULL, detail);
    throw StoreError(failedText(QString()), code, detail.isEmpty() ? what : detail);
}

bool ok(PGresult* res) {
    const auto s = PQresultStatus(res);
    return s == PGRES_COMMAND_OK || s == PGRES_TUPLES_OK;
}

void ignoreNotice(void*, const char*) {}

QString quotedSchema(const QString& schema) {
    return quoted(pg::schemaName(schema));
}

} // namespace

PgConnection::PgConnection(PGconn* conn, QString schema, bool sole)
    : conn_(conn), schema_(std::move(schema)), sole_(sole) {}

PgConnection::~PgConnection() {
    if (reader_) PQfinish(reader_);
    if (conn_) PQfinish(conn_);
}

PGconn* PgConnection::takeReader() {
    if (readerBusy_) return nullptr;
    if (!reader_) {
        PGconn* raw = connectToServer(connection_);
        if (!raw || PQstatus(raw) != CONNECTION_OK) {
            if (raw) PQfinish(raw);
            return nullptr;
        }
        PQsetNoticeProcessor(raw, ignoreNotice, nullptr);
        // Set as for long reads on the program's connection (see setLongReads).
        const QByteArray setup = "SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD';"
                                 " SET client_min_messages = warning;"
                                 " SET work_mem = '64MB'; SET jit = off;"
                                 " SET search_path TO " +
                                 quotedSchema(schema_).toUtf8();
        PGresult* res = PQexec(raw, setup.constData());
        const bool set = res && ok(res);
        PQclear(res);
        if (!set) {
            PQfinish(raw);
            return nullptr;
        }
        reader_ = raw;
    }
    PGresult* res = PQexec(reader_, "BEGIN READ ONLY");
    const bool begun = res && ok(res);
    PQclear(res);
    if (!begun) {
        // A reader that has gone is opened afresh next time.
        PQfinish(std::exchange(reader_, nullptr));
        return nullptr;
    }
    readerBusy_ = true;
    return reader_;
}

void PgConnection::releaseReader(bool clean) {
    if (!readerBusy_) return;
    readerBusy_ = false;
    // Ending the transaction closes its cursor too.
    PGresult* res = PQexec(reader_, clean ? "COMMIT" : "ROLLBACK");
    const bool ended = res && ok(res);
    PQclear(res);
    if (!ended || PQtransactionStatus(reader_) != PQTRANS_IDLE)
        PQfinish(std::exchange(reader_, nullptr));
}

std::unique_ptr<PgConnection> PgConnection::connect(const QString& connection,
                                                    const QString& schema, bool sole, bool create) {
    PGconn* raw = connectToServer(connection);
    if (!raw || PQstatus(raw) != CONNECTION_OK) {
        // The message names host and port but never the password.
        const QString msg = raw ? QString::fromUtf8(PQerrorMessage(raw)).trimmed()
                                : QStringLiteral("out of memory");
        if (raw) PQfinish(raw);
        throw StoreError(QStringLiteral("Cannot reach the database server: %1").arg(msg));
    }
    PQsetNoticeProcessor(raw, ignoreNotice, nullptr);
    std::unique_ptr<PgConnection> c(new PgConnection(raw, pg::schemaName(schema), sole));
    c->connection_ = connection;
    c->execScript(QStringLiteral("SET client_encoding = 'UTF8'; SET DateStyle = 'ISO, YMD';"
                                 " SET lock_timeout = 5000; SET client_min_messages = warning"));
    if (create) {
        c->execScript(QStringLiteral("CREATE SCHEMA IF NOT EXISTS ") + quotedSchema(schema));
    } else {
        PgStatement st(*c, QStringLiteral("SELECT 1 FROM pg_namespace WHERE nspname = ?"));
        st.bind(1, c->schema_);
        if (!st.step())
            throw StoreError(QStringLiteral("The schema %1 is missing on the server").arg(schema));
    }
    c->execScript(QStringLiteral("SET search_path TO ") + quotedSchema(schema));
    if (sole) c->execScript(QString::fromUtf8(c->lockSql(true)));
    return c;
}

QByteArray PgConnection::lockSql(bool session, bool tryOnly) const {
    if (tryOnly)
        return "SELECT pg_try_advisory_xact_lock(" + QByteArray::number(kWriteLockClass) + ", " +
               QByteArray::number(stableHash(schema_)) + ")";
    return QByteArray(session ? "SELECT pg_advisory_lock(" : "SELECT pg_advisory_xact_lock(") +
           QByteArray::number(kWriteLockClass) + ", " + QByteArray::number(stableHash(schema_)) +
           ")";
}

PGresult* PgConnection::run(const QByteArray& sql, const QString& what) {
    settle();
    PGresult* res = PQexec(conn_, sql.constData());
    if (!res || !ok(res)) fail(conn_, res, what);
    return res;
}

void PgConnection::execScript(const QString& sql) {
    QByteArray text = pg::translate(sql).sql;
    // A write outside a unit waits for the write lock as a unit would; the statements of one
    // call run as one implicit transaction, so the lock lasts exactly as long.
    if (!sole_ && !inTransaction() && pg::translate(sql).write) text = lockSql(false) + "; " + text;
    PQclear(run(text, sql));
}

void PgConnection::begin(LockWaitTold& told) {
    settle();
    ++units_;
    if (sole_) {
        PQclear(run("BEGIN", QStringLiteral("BEGIN")));
        return;
    }
    // Tried rather than waited for, so the wait can be told and the window kept painted.
    const QByteArray tryLock = lockSql(false, true);
    QElapsedTimer waited;
    waited.start();
    PGresult* res = PQexec(conn_, "BEGIN; " + tryLock);
    for (int turn = 0; res && PQresultStatus(res) == PGRES_TUPLES_OK; ++turn) {
        const bool had = PQntuples(res) == 1 && PQgetvalue(res, 0, 0)[0] == 't';
        PQclear(res);
        res = nullptr;
        if (had) return;
        if (waited.elapsed() >= lockTimeout_) {
            PQclear(PQexec(conn_, "ROLLBACK"));
            throw StoreError(kDataInUseMessage, SQLITE_BUSY,
                             QStringLiteral("the write lock is held by another connection"));
        }
        told.waiting();
        QThread::msleep(turn < 5 ? 2 : 20);
        res = PQexec(conn_, tryLock.constData());
    }
    // The lock was not had: leave no half-begun unit behind.
    if (PQtransactionStatus(conn_) != PQTRANS_IDLE) PQclear(PQexec(conn_, "ROLLBACK"));
    fail(conn_, res, QStringLiteral("BEGIN"));
}

bool PgConnection::inTransaction() const {
    settle(); // a batch on its way would read as a transaction
    return PQtransactionStatus(conn_) != PQTRANS_IDLE;
}

void PgConnection::setLockTimeout(int milliseconds) {
    lockTimeout_ = qMax(milliseconds, 1);
    execScript(QStringLiteral("SET lock_timeout = %1").arg(qMax(milliseconds, 1)));
}

PgStatement::PgStatement(PgConnection& conn, const QString& sql, bool keep)
    : conn_(conn), source_(sql), translated_(pg::translate(sql)), pg_(conn.conn_) {
    values_.resize(translated_.params);
    nulls_.fill(true, translated_.params);
    binary_.fill(false, translated_.params);
    if (!keep) return;
    conn_.settle();
    conn_.deallocatePending();
    const QByteArray name = "nimbral_" + QByteArray::number(++conn_.prepared_);
    PGresult* res = PQprepare(conn_.conn_, name.constData(), translated_.sql.constData(),
                              translated_.params, nullptr);
    if (!res || !ok(res)) fail(conn_.conn_, res, source_);
    PQclear(res);
    name_ = name;
}

PgStatement::~PgStatement() {
    if (!cursor_.isEmpty()) {
        try {
            closeCursor();
        } catch (...) {
            // The unit has failed; its rollback says so.
        }
    }
    if (asked_) conn_.settle();
    if (next_) PQclear(next_);
    if (result_) PQclear(result_);
    if (!name_.isEmpty()) conn_.forget(name_);
}

void PgConnection::forget(const QByteArray& prepared) {
    unused_ << prepared;
}

void PgConnection::deallocatePending() {
    settle();
    // Not inside a unit: a failed unit refuses every command until it is rolled back.
    if ((unused_.isEmpty() && unclosed_.isEmpty()) || inTransaction()) return;
    QByteArray sql;
    for (const QByteArray& name : std::as_const(unused_))
        sql += "DEALLOCATE " + name + ";";
    unused_.clear();
    if (!sql.isEmpty()) PQclear(PQexec(conn_, sql.constData()));
    // One by one: a cursor that is already gone must not keep the others open.
    for (const QByteArray& name : std::as_const(unclosed_))
        PQclear(PQexec(conn_, ("CLOSE " + name).constData()));
    unclosed_.clear();
}

void PgConnection::closeCursor(const QByteArray& name, bool held, int unit) {
    settle();
    const auto status = PQtransactionStatus(conn_);
    if (status == PQTRANS_INERROR) {
        // Nothing runs until the rollback; a cursor of the failed unit goes with it.
        if (held) unclosed_ << name;
        return;
    }
    // A cursor of a unit that has ended went with it; closing it again would fail the unit
    // now running.
    if (!held && (status == PQTRANS_IDLE || unit != units_)) return;
    PGresult* res = PQexec(conn_, ("CLOSE " + name).constData());
    const bool closed = res && ok(res);
    PQclear(res);
    if (!closed && status == PQTRANS_IDLE) return;
    if (!closed) fail(conn_, nullptr, QStringLiteral("CLOSE"));
}

void PgStatement::bind(int at, const QVariant& v) {
    if (at < 1 || at > translated_.params)
        throw StoreError(QStringLiteral("bind"), SQLITE_RANGE, QString());
    const int i = at - 1;
    binary_[i] = false;
    nulls_[i] = false;
    if (v.isNull() || !v.isValid()) {
        nulls_[i] = true;
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        values_[i] = v.toBool() ? "1" : "0";
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
    case QMetaType::UShort:
        values_[i] = QByteArray::number(v.toLongLong());
        break;
    case QMetaType::QDate:
        nulls_[i] = !v.toDate().isValid();
        values_[i] = v.toDate().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QDateTime:
        nulls_[i] = !v.toDateTime().isValid();
        values_[i] = v.toDateTime().toString(Qt::ISODate).toUtf8();
        break;
    case QMetaType::QByteArray:
        values_[i] = v.toByteArray();
        binary_[i] = true;
        break;
    default:
        values_[i] = v.toString().toUtf8();
    }
}

void PgStatement::clearBindings() {
    reset();
    nulls_.fill(true);
    binary_.fill(false);
}

void PgStatement::setStreamed() {
    streamed_ = !translated_.write && name_.isEmpty();
}

void PgStatement::open() {
    if (!executed_) execute();
}

void PgStatement::closeCursor() {
    const QByteArray name = std::exchange(cursor_, QByteArray());
    if (asked_) conn_.settle();
    if (next_) PQclear(std::exchange(next_, nullptr));
    arrived_ = false;
    if (name.isEmpty()) return;
    if (pg_ != conn_.conn_) {
        pg_ = conn_.conn_;
        conn_.releaseReader(true);
        return;
    }
    conn_.closeCursor(name, held_, cursorUnit_);
}

void PgConnection::settle() const {
    if (fetching_) std::exchange(fetching_, nullptr)->takeNext();
}

void PgStatement::askNext() {
    const int batch = conn_.longReads_ ? 20000 : 2000;
    // Not sent (the connection refused it): the batch is asked for plainly when it is due.
    if (!PQsendQuery(
            pg_, ("FETCH FORWARD " + QByteArray::number(batch) + " FROM " + cursor_).constData()))
        return;
    asked_ = batch;
    conn_.fetching_ = this;
}

void PgStatement::takeNext() {
    // One command sent, so one result; whatever else comes is drained to free the connection.
    PGresult* first = PQgetResult(pg_);
    while (PGresult* more = first ? PQgetResult(pg_) : nullptr)
        PQclear(more);
    next_ = first;
    arrived_ = true;
}

void PgStatement::fetch() {
    if (result_) PQclear(result_);
    result_ = nullptr;
    row_ = -1;
    rows_ = 0;
    int batch = conn_.longReads_ ? 20000 : 2000;
    if (asked_) {
        conn_.settle();
        batch = std::exchange(asked_, 0);
        arrived_ = false;
        PGresult* res = std::exchange(next_, nullptr);
        if (!res || !ok(res)) fail(pg_, res, source_);
        result_ = res;
    } else if (pg_ != conn_.conn_) {
        PGresult* res = PQexec(
            pg_, ("FETCH FORWARD " + QByteArray::number(batch) + " FROM " + cursor_).constData());
        if (!res || !ok(res)) fail(pg_, res, source_);
        result_ = res;
    } else {
        result_ =
            conn_.run("FETCH FORWARD " + QByteArray::number(batch) + " FROM " + cursor_, source_);
    }
    rows_ = PQntuples(result_);
    // A short batch is the last: the cursor goes at once, before the caller's next statement.
    if (rows_ < batch)
        closeCursor();
    else if (conn_.longReads_)
        askNext();
}

void PgStatement::reset() {
    closeCursor();
    if (result_) PQclear(result_);
    result_ = nullptr;
    executed_ = false;
    row_ = -1;
    rows_ = 0;
}

void PgStatement::execute() {
    conn_.settle();
    const int n = translated_.params;
    std::vector<const char*> values(n);
    std::vector<int> lengths(n), formats(n);
    std::vector<Oid> types(n, 0);
    for (int i = 0; i < n; ++i) {
        values[i] = nulls_[i] ? nullptr : values_[i].constData();
        lengths[i] = int(values_[i].size());
        formats[i] = binary_[i] ? 1 : 0;
        if (binary_[i]) types[i] = kBytea;
    }
    PGconn* c = conn_.conn_;
    if (streamed_) {
        held_ = !conn_.inTransaction();
        cursorUnit_ = conn_.units_;
        pg_ = c;
        // The reader sees only committed rows, which outside a unit are all there are; the
        // temporary record set lives on this connection alone.
        if (held_ && conn_.longReads_ && !translated_.sql.contains("nimbral_recnos"))
            if (PGconn* reader = conn_.takeReader()) {
                pg_ = reader;
                held_ = false;
            }
        const QByteArray name = "nimbral_c" + QByteArray::number(++conn_.cursors_);
        const QByteArray declare = "DECLARE " + name + " NO SCROLL CURSOR " +
                                   (held_ ? "WITH HOLD " : "") + "FOR " + translated_.sql;
        PGresult* res = PQexecParams(pg_, declare.constData(), n, types.data(), values.data(),
                                     lengths.data(), formats.data(), 0);
        if (!res || !ok(res)) {
            PGconn* on = std::exchange(pg_, c);
            if (on == c) fail(c, res, source_);
            try {
                fail(on, res, source_);
            } catch (...) {
                conn_.releaseReader(false);
                throw;
            }
        }
        PQclear(res);
        cursor_ = name;
        executed_ = true;
        fetch();
        return;
    }
    const auto run = [&] {
        PGresult* res = name_.isEmpty()
                            ? PQexecParams(c, translated_.sql.constData(), n, types.data(),
                                           values.data(), lengths.data(), formats.data(), 0)
                            : PQexecPrepared(c, name_.constData(), n, values.data(), lengths.data(),
                                             formats.data(), 0);
        if (!res || !ok(res)) fail(c, res, source_);
        return res;
    };
    if (translated_.write && !conn_.sole_ && !conn_.inTransaction()) {
        // A single write takes the write lock as a unit does, and lands on its own.
        LockWaitTold told;
        conn_.begin(told);
        try {
            result_ = run();
            PQclear(conn_.run("COMMIT", QStringLiteral("COMMIT")));
        } catch (...) {
            PQclear(PQexec(c, "ROLLBACK"));
            throw;
        }
    } else {
        result_ = run();
    }
    executed_ = true;
    rows_ = PQntuples(result_);
    const QByteArray status = PQcmdStatus(result_);
    if (status.startsWith("INSERT") || status.startsWith("UPDATE") || status.startsWith("DELETE"))
        conn_.changes_ = QByteArray(PQcmdTuples(result_)).toInt();
    if (status.startsWith("INSERT") && rows_ == 1 && PQnfields(result_) >= 1 &&
        qstrcmp(PQfname(result_, 0), "recno") == 0)
        conn_.lastInsertId_ = QByteArray(PQgetvalue(result_, 0, 0)).toLongLong();
}

bool PgStatement::step() {
    if (!executed_) execute();
    if (row_ < rows_) ++row_;
    if (row_ == rows_ && !cursor_.isEmpty()) {
        fetch();
        row_ = 0;
    }
    return row_ < rows_;
}

int PgStatement::columnCount() const {
    return result_ ? PQnfields(result_) : 0;
}

qint64 PgStatement::insert() {
    // The insert tells its record number itself (RETURNING recno).
    const qint64 recno = step() ? integer(0) : 0;
    reset();
    return recno;
}

void PgConnection::setLongReads(bool on) {
    settle();
    longReads_ = on;
    // Only hints to the planner: a unit that has failed refuses them, and nothing is lost then.
    // The planner's usual weight on a cursor's first rows stays: the rows stream while the
    // program works on each batch, and a plan that sorts the whole result first keeps it
    // waiting (and spills to disk on a large year). Compiling the query would hold back the
    // first batch too.
    PQclear(
        PQexec(conn_, on ? "SET work_mem = '64MB'; SET jit = off" : "RESET work_mem; RESET jit"));
}

std::unique_ptr<StatementImpl> PgConnection::prepare(const QString& sql, bool keep) {
    return std::make_unique<PgStatement>(*this, sql, keep);
}

std::unique_ptr<StatementImpl> PgConnection::stream(const QString& sql,
                                                    const QVariantList& params) {
    auto st = std::make_unique<PgStatement>(*this, sql);
    st->setStreamed();
    for (int i = 0; i < params.size(); ++i)
        st->bind(i + 1, params[i]);
    st->open();
    return st;
}

QString PgStatement::columnName(int i) const {
    return result_ ? QString::fromUtf8(PQfname(result_, i)) : QString();
}

bool PgStatement::isNull(int i) const {
    return !result_ || row_ >= rows_ || PQgetisnull(result_, row_, i);
}

const char* PgStatement::raw(int i, int* length) const {
    if (isNull(i)) {
        *length = 0;
        return nullptr;
    }
    *length = PQgetlength(result_, row_, i);
    return PQgetvalue(result_, row_, i);
}

qint64 PgStatement::integer(int i) const {
    int n = 0;
    const char* p = raw(i, &n);
    if (!p) return 0;
    if (PQftype(result_, i) == kBool) return *p == 't' ? 1 : 0;
    // Read in place; a sum of BIGINT comes back as NUMERIC, with integers it has no point.
    qint64 v = 0;
    const auto [end, ec] = std::from_chars(p, p + n, v);
    if (ec == std::errc() && end == p + n) return v;
    return QByteArray::fromRawData(p, n).toLongLong(); // anything else as before
}

QString PgStatement::text(int i) const {
    int n = 0;
    const char* p = raw(i, &n);
    if (!p) return {};
    const Oid t = PQftype(result_, i);
    if (t == kTimestamp || t == kTimestampTz) // ISO with a T, as the store writes it
        return QString::fromUtf8(p, n).replace(u' ', u'T');
    return QString::fromUtf8(p, n);
}

void PgStatement::textInto(int i, QString& into) const {
    int n = 0;
    const char* p = raw(i, &n);
    const Oid t = p ? PQftype(result_, i) : 0;
    if (t == kTimestamp || t == kTimestampTz) {
        into = text(i);
        return;
    }
    utf8Into(p, n, into);
}

QVariant PgStatement::value(int i) const {
    if (isNull(i)) return {};
    switch (PQftype(result_, i)) {
    case kInt2:
    case kInt4:
    case kInt8:
    case kBool:
        return QVariant::fromValue<qint64>(integer(i));
    case kNumeric: {
        const QString t = text(i);
        if (!t.contains(u'.')) return QVariant::fromValue<qint64>(t.toLongLong());
        return t;
    }
    case kBytea: {
        const auto* p = reinterpret_cast<const unsigned char*>(PQgetvalue(result_, row_, i));
        size_t n = 0;
        unsigned char* bytes = PQunescapeBytea(p, &n);
        QByteArray out(reinterpret_cast<const char*>(bytes), qsizetype(n));
        PQfreemem(bytes);
        return out;
    }
    default:
        return text(i);
    }
}

QDate PgStatement::date(int i) const {
    int n = 0;
    const char* p = raw(i, &n);
    return p ? parseDate(p, n) : QDate();
}

QVariant PgStatement::column(int i, const FieldDef& f) const {
    switch (f.type) {
    case FieldType::Text: {
        int n = 0;
        const char* p = raw(i, &n);
        return n > 0 ? QString::fromUtf8(p, n) : QString();
    }
    case FieldType::Number:
        return QVariant::fromValue<qint64>(integer(i));
    case FieldType::Logical:
        return integer(i) != 0;
    case FieldType::Date:
        return date(i);
    case FieldType::DateTime:
        return isNull(i) ? QDateTime() : QDateTime::fromString(text(i), Qt::ISODate);
    }
    return {};
}

#else // built without libpq: the embedded store alone

namespace {
[[noreturn]] void notBuilt() {
    throw StoreError(QStringLiteral("This build has no PostgreSQL support (libpq was missing)"));
}
} // namespace

PgConnection::PgConnection(pg_conn* conn, QString schema, bool sole)
    : conn_(conn), schema_(std::move(schema)), sole_(sole) {}
PgConnection::~PgConnection() = default;
void PgConnection::forget(const QByteArray&) {}
void PgConnection::deallocatePending() {}
std::unique_ptr<PgConnection> PgConnection::connect(const QString&, const QString&, bool, bool) {
    notBuilt();
}
QByteArray PgConnection::lockSql(bool, bool) const {
    return {};
}
pg_result* PgConnection::run(const QByteArray&, const QString&) {
    notBuilt();
}
void PgConnection::execScript(const QString&) {
    notBuilt();
}
void PgConnection::begin(LockWaitTold&) {
    notBuilt();
}
bool PgConnection::inTransaction() const {
    return false;
}
void PgConnection::setLockTimeout(int) {}
void PgConnection::setLongReads(bool on) {
    longReads_ = on;
}
PgStatement::PgStatement(PgConnection& conn, const QString& sql, bool)
    : conn_(conn), source_(sql) {}
PgStatement::~PgStatement() = default;
void PgConnection::closeCursor(const QByteArray&, bool, int) {}
void PgStatement::setStreamed() {}
void PgStatement::open() {
    notBuilt();
}
void PgStatement::fetch() {}
void PgStatement::closeCursor() {}
void PgStatement::bind(int, const QVariant&) {}
void PgStatement::clearBindings() {}
void PgStatement::reset() {}
void PgStatement::execute() {
    notBuilt();
}
bool PgStatement::step() {
    notBuilt();
}
int PgStatement::columnCount() const {
    return 0;
}
QString PgStatement::columnName(int) const {
    return {};
}
bool PgStatement::isNull(int) const {
    return true;
}
const char* PgStatement::raw(int, int* length) const {
    *length = 0;
    return nullptr;
}
qint64 PgStatement::integer(int) const {
    return 0;
}
QString PgStatement::text(int) const {
    return {};
}
void PgStatement::textInto(int, QString& into) const {
    into.clear();
}
void PgConnection::settle() const {}
void PgStatement::askNext() {}
void PgStatement::takeNext() {}
QVariant PgStatement::value(int) const {
    return {};
}
QVariant PgStatement::column(int, const FieldDef&) const {
    return {};
}
QDate PgStatement::date(int) const {
    return {};
}
qint64 PgStatement::insert() {
    notBuilt();
}
std::unique_ptr<StatementImpl> PgConnection::prepare(const QString&, bool) {
    notBuilt();
}
std::unique_ptr<StatementImpl> PgConnection::stream(const QString&, const QVariantList&) {
    notBuilt();
}

#endif

// ---- the server's SQL: the same in every build, used only once connected

void PgConnection::copyTo(const QString& targetPath) {
    throw StoreError(QStringLiteral("A copy of the server's %1 into %2 is not possible yet")
                         .arg(schema_, targetPath));
}

// Numbers and logicals as BIGINT (scaled integers, 0/1), dates as DATE; date-times stay ISO
// text as in the embedded store.
QString PgConnection::columnType(const FieldDef& f) const {
    switch (f.type) {
    case FieldType::Number:
    case FieldType::Logical:
        return QStringLiteral("BIGINT");
    case FieldType::Date:
        return QStringLiteral("DATE");
    default:
        // Byte order, as the embedded store compares and sorts text.
        return QStringLiteral("TEXT COLLATE \"C\"");
    }
}

// An identity column's sequence never goes back, as AUTOINCREMENT in the embedded store.
QString PgConnection::recnoColumn(bool numbered) const {
    return numbered ? QStringLiteral("recno BIGINT GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY")
                    : QStringLiteral("recno BIGINT PRIMARY KEY");
}

// The server has no PRAGMA data_version: every layout change counts itself in
// nimbral_layout_version, which the other connections read.
void PgConnection::countLayoutChange(Database& db) {
    db.execCached(QStringLiteral("UPDATE nimbral_layout_version SET version = version + 1"));
}

QString PgConnection::dataVersionSql() const {
    return QStringLiteral("SELECT version FROM nimbral_layout_version");
}

void PgConnection::ensureMeta(Database& db) {
    db.execScript(QStringLiteral(
        "CREATE TABLE IF NOT EXISTS nimbral_layout_version (version BIGINT NOT NULL);"
        "INSERT INTO nimbral_layout_version SELECT 0 WHERE NOT EXISTS (SELECT 1 FROM "
        "nimbral_layout_version)"));
}

// Every table here is made with its identity column.
void PgConnection::ensureNumbered(Database&, const TableDef&, const QString&) {}

QString PgConnection::insertReturning() const {
    return QStringLiteral(" RETURNING recno");
}

void PgConnection::zap(Database& db, const QString& table, const QString& recycle) {
    db.exec(QStringLiteral("TRUNCATE %1, %2 RESTART IDENTITY").arg(quoted(table), quoted(recycle)));
}

void PgConnection::appendBlankRows(Database& db, const QString& to, const QString& from) {
    db.exec(QStringLiteral("INSERT INTO %1 (recno) SELECT nextval(pg_get_serial_sequence(?, "
                           "'recno')) FROM %2 ORDER BY recno")
                .arg(quoted(to), quoted(from)),
            {quoted(to.toLower())});
}

// Index names are kept in lower case here (see pg_sql.h).
QStringList PgConnection::indexColumns(Database& db, const QString& index) {
    QStringList out;
    Statement st = db.prepare(
        QStringLiteral("SELECT a.attname FROM pg_index i JOIN pg_class c ON c.oid = "
                       "i.indexrelid JOIN pg_namespace n ON n.oid = c.relnamespace CROSS "
                       "JOIN LATERAL unnest(i.indkey) WITH ORDINALITY AS k(attnum, ord) JOIN "
                       "pg_attribute a ON a.attrelid = i.indrelid AND a.attnum = k.attnum "
                       "WHERE c.relname = ? AND n.nspname = current_schema() ORDER BY k.ord"),
        {index.toLower()});
    while (st.step())
        out << st.text(0);
    return out;
}

// The server's planner keeps its own statistics; they are refreshed now.
void PgConnection::analyse(Database& db, const QStringList& tables) {
    for (const QString& t : tables)
        db.execScript(QStringLiteral("ANALYZE %1").arg(quoted(t)));
}

bool PgConnection::hasRawTable(Database& db, const QString& name) {
    return db
        .prepare(QStringLiteral("SELECT 1 FROM information_schema.tables WHERE table_schema = "
                                "current_schema() AND table_name = ?"),
                 {name.toLower()})
        .step();
}

qint64 PgConnection::numberedUpTo(Database& db, const QString& table) {
    Statement st = db.prepare(QStringLiteral("SELECT pg_sequence_last_value(CAST("
                                             "pg_get_serial_sequence(?, 'recno') AS regclass))"),
                              {quoted(table.toLower())});
    return st.step() && !st.isNull(0) ? st.integer(0) : 0;
}

void PgConnection::numberFrom(Database& db, const QString& table, qint64 high) {
    db.prepare(QStringLiteral("SELECT setval(CAST(pg_get_serial_sequence(?, 'recno') AS "
                              "regclass), ?, true)"),
               {quoted(table.toLower()), QVariant::fromValue<qint64>(high)})
        .step();
}

// The planner weighs the indexes by its statistics and is given the plain column.
QString PgConnection::indexNeutral(const QString& column) const {
    return column;
}

QString PgConnection::monthOf(const QString& column) const {
    return QStringLiteral("CAST(EXTRACT(MONTH FROM %1) AS INTEGER)").arg(column);
}

// Each key's first record number taken once and hash-joined: a sub-select per row would cost
// the server twice over.
QString PgConnection::firstRowJoin(const QString& join, const QString& table, const QString& alias,
                                   const QList<std::pair<QString, QString>>& keys) const {
    QStringList fields, equal;
    const QString first = alias + QStringLiteral("_first");
    for (const auto& [field, expression] : keys) {
        fields << quoted(field);
        equal << first + u'.' + quoted(field) + QStringLiteral(" = ") + expression;
    }
    return QStringLiteral("%1 (SELECT %2, min(recno) AS first_recno FROM %3 GROUP BY %2) %4 "
                          "ON %5 %1 %3 %6 ON %6.recno = %4.first_recno")
        .arg(join, fields.join(QStringLiteral(", ")), quoted(table), first,
             equal.join(QStringLiteral(" AND ")), alias);
}

QString PgConnection::explain(const QString& sql) const {
    // Planned as a cursor, as long reads run.
    return QStringLiteral("EXPLAIN DECLARE nimbral_plan NO SCROLL CURSOR FOR ") + sql;
}

std::unique_ptr<Connection> openServerConnection(const QString& connection, const QString& schema,
                                                 bool sole, bool create) {
    return PgConnection::connect(connection, schema, sole, create);
}

} // namespace nimbral::store::detail
