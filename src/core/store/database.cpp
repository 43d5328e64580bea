#include "core/store/database.h"

#include "core/store/connection.h"
#include "core/store/lock_wait.h"
#include "core/store/sqlite_connection.h"

#include <atomic>

namespace nimbral::store {

const QString kDataInUseMessage =
    QStringLiteral("The data is in use by another window or program. Please try again.");

namespace {

// Statements kept per connection; past this the cache is emptied rather than grown.
constexpr int kCachedStatements = 256;

void bindAll(detail::StatementImpl& st, const QVariantList& params) {
    for (int i = 0; i < params.size(); ++i)
        st.bind(i + 1, params[i]);
}

} // namespace

Database::Database(std::unique_ptr<detail::Connection> conn, QString path)
    : conn_(std::move(conn)), path_(std::move(path)) {}

Database::~Database() {
    dropStatements();
}

std::unique_ptr<Database> Database::open(const QString& path, Access access) {
    return std::unique_ptr<Database>(
        new Database(detail::openSqlite(path, access == Access::Sole), path));
}

std::unique_ptr<Database> Database::openServer(const QString& connection, const QString& schema,
                                               Access access, bool create) {
    auto conn = detail::openServerConnection(connection, schema, access == Access::Sole, create);
    QString where = conn->serverPlace();
    return std::unique_ptr<Database>(new Database(std::move(conn), std::move(where)));
}

std::unique_ptr<Database> Database::openMemory() {
    return std::unique_ptr<Database>(
        new Database(detail::openSqliteMemory(), QStringLiteral(":memory:")));
}

LongReads::LongReads(Database& db) : db_(db) {
    if (db_.longReads_++ == 0) db_.conn_->setLongReads(true);
}

LongReads::~LongReads() {
    if (--db_.longReads_ > 0) return;
    try {
        db_.conn_->setLongReads(false);
    } catch (...) {
        // Only a setting of reads: a connection that cannot take it back still reads right.
    }
}

sqlite3* Database::handle() const {
    return detail::sqliteHandle(*conn_);
}

bool Database::onServer() const {
    return conn_->onServer();
}

void Database::beginWriteUnit() {
    LockWaitTold told;
    conn_->beginWriteUnit(told);
}

void Database::setBusyTimeout(int milliseconds) {
    conn_->setBusyTimeout(milliseconds);
}

void Database::layoutChanged() {
    // Statements in use are outside the cache and cannot be finalized here. The raised number
    // makes giveBack finalize them when their handles go.
    ++layoutGeneration_;
    layouts_ = LayoutCache();
    dropStatements();
}

void Database::dropStatements() {
    qDeleteAll(statements_);
    statements_.clear();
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
    conn_->execScript(sql);
}

Statement Database::prepare(const QString& sql, const QVariantList& params) {
    Statement st(*this, conn_->prepare(sql, false).release(), QString(), -1);
    bindAll(*st.impl_, params);
    return st;
}

Statement Database::stream(const QString& sql, const QVariantList& params) {
    if (auto s = conn_->stream(sql, params)) return Statement(*this, s.release(), QString(), -1);
    return prepare(sql, params);
}

Statement Database::streamOrCached(const QString& sql, const QVariantList& params) {
    if (auto s = conn_->stream(sql, params)) return Statement(*this, s.release(), QString(), -1);
    return cached(sql, params);
}

Statement Database::cached(const QString& sql, const QVariantList& params) {
    detail::StatementImpl* stmt = statements_.take(sql); // out of the cache while in use
    if (!stmt) stmt = conn_->prepare(sql, true).release();
    Statement st(*this, stmt, sql, layoutGeneration_);
    bindAll(*stmt, params);
    return st;
}

void Database::giveBack(const QString& sql, detail::StatementImpl* stmt, int generation) {
    stmt->clear();
    if (generation != layoutGeneration_ || statements_.contains(sql)) {
        delete stmt;
        return;
    }
    if (statements_.size() >= kCachedStatements) dropStatements();
    statements_.insert(sql, stmt);
}

qint64 Database::lastInsertId() const {
    return conn_->lastInsertId();
}

int Database::changes() const {
    return conn_->changes();
}

bool Database::inTransaction() const {
    return conn_->inTransaction();
}

void Database::copyTo(const QString& targetPath) {
    conn_->copyTo(targetPath);
}

Statement::~Statement() {
    if (!impl_) return;
    if (generation_ >= 0)
        db_->giveBack(key_, impl_, generation_);
    else
        delete impl_;
}

void Statement::bind(const QVariantList& params) {
    impl_->clear();
    bindAll(*impl_, params);
}

void Statement::reset() {
    impl_->clear();
}

bool Statement::step() {
    return impl_->step();
}

int Statement::columnCount() const {
    return impl_->columnCount();
}
QString Statement::columnName(int i) const {
    return impl_->columnName(i);
}
bool Statement::isNull(int i) const {
    return impl_->isNull(i);
}
qint64 Statement::integer(int i) const {
    return impl_->integer(i);
}
QString Statement::text(int i) const {
    return impl_->text(i);
}
void Statement::textInto(int i, QString& into) const {
    impl_->textInto(i, into);
}
QDate Statement::date(int i) const {
    return impl_->date(i);
}
QVariant Statement::value(int i) const {
    return impl_->value(i);
}
QVariant Statement::column(int i, const FieldDef& f) const {
    return impl_->column(i, f);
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
        // ROLLBACK TO undoes the changes but leaves the savepoint open, so an inner unit also has
        // to release it.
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

// An inner commit only merges its changes into the enclosing unit, whose rollback still undoes
// them.
void Transaction::commit() {
    db_.execScript(outermost_ ? QStringLiteral("COMMIT") : QStringLiteral("RELEASE ") + name_);
    // Set only after the SQL succeeds, so a COMMIT that throws is still rolled back by the
    // destructor.
    done_ = true;
}

// A quote inside the name is doubled: a"b becomes "a""b".
QString quoted(const QString& name) {
    QString n = name;
    n.replace(u'"', QStringLiteral("\"\""));
    return u'"' + n + u'"';
}

QString Database::indexNeutral(const QString& column) const {
    return conn_->indexNeutral(column);
}

QString Database::monthOf(const QString& column) const {
    return conn_->monthOf(column);
}

QString Database::firstRowJoin(const QString& join, const QString& table, const QString& alias,
                               const QList<std::pair<QString, QString>>& keys) const {
    return conn_->firstRowJoin(join, table, alias, keys);
}

QStringList Database::queryPlan(const QString& sql, const QVariantList& params) {
    QStringList lines;
    Statement st = prepare(conn_->explain(sql), params);
    // The detail is the last column of SQLite's plan rows and the only one of the server's.
    while (st.step())
        lines << st.text(st.columnCount() - 1);
    return lines;
}

} // namespace nimbral::store
