#include "core/store/stored_copy.h"

#include "core/store/database.h"
#include "core/store/table.h"

namespace nimbral::store {

namespace {
// Rows read per query and written per INSERT: pages keep a server's result small, batches
// save round trips.
constexpr int kPage = 5000;
constexpr int kBatch = 100;
} // namespace

const QString kDataVersionTable = QStringLiteral("nimbral_data_version");

QStringList recordedTables(Database& db) {
    QStringList tables;
    Statement st =
        db.prepare(QStringLiteral("SELECT DISTINCT tbl FROM nimbral_layout ORDER BY tbl"));
    while (st.step())
        tables << st.text(0);
    return tables;
}

qint64 storedRowCount(Database& db, const QString& table) {
    Statement st = db.prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoted(table)));
    return st.step() && !st.isNull(0) ? st.integer(0) : 0;
}

qint64 copyStoredRows(Database& from, Database& to, const QString& table, const TableDef& def) {
    QStringList names{QStringLiteral("recno")};
    for (const FieldDef& f : def.fields)
        names << quoted(f.name);
    const QString cols = names.join(u", ");
    const QString read = QStringLiteral("SELECT %1 FROM %2 WHERE recno > ? ORDER BY recno LIMIT %3")
                             .arg(cols, quoted(table))
                             .arg(kPage);
    QStringList marks(names.size(), QStringLiteral("?"));
    const QString oneRow = u'(' + marks.join(u", ") + u')';
    auto insertSql = [&](int rows) {
        QStringList all(rows, oneRow);
        return QStringLiteral("INSERT INTO %1 (%2) VALUES %3")
            .arg(quoted(table), cols, all.join(u", "));
    };
    const QString fullBatch = insertSql(kBatch);
    QVariantList batch;
    int batched = 0;
    auto flush = [&] {
        if (batched == 0) return;
        if (batched == kBatch)
            to.execCached(fullBatch, batch);
        else
            to.exec(insertSql(batched), batch);
        batch.clear();
        batched = 0;
    };
    qint64 last = -1;
    qint64 copied = 0;
    for (;;) {
        int paged = 0;
        {
            Statement st = from.cached(read, {QVariant::fromValue<qint64>(last)});
            const int n = int(names.size());
            while (st.step()) {
                for (int i = 0; i < n; ++i)
                    batch << st.value(i);
                last = st.integer(0);
                ++paged;
                if (++batched == kBatch) flush();
            }
        }
        copied += paged;
        if (paged < kPage) break;
    }
    flush();
    return copied;
}

std::optional<qint64> copyDataVersion(Database& from, Database& to) {
    if (!hasStoredTable(from, kDataVersionTable)) return std::nullopt;
    to.execScript(QStringLiteral("CREATE TABLE IF NOT EXISTS %1 (version INTEGER NOT NULL)")
                      .arg(kDataVersionTable));
    qint64 n = 0;
    Statement st = from.prepare(QStringLiteral("SELECT version FROM %1").arg(kDataVersionTable));
    while (st.step()) {
        to.exec(QStringLiteral("INSERT INTO %1 (version) VALUES (?)").arg(kDataVersionTable),
                {st.value(0)});
        ++n;
    }
    return n;
}

void beginSnapshotRead(Database& db) {
    db.execScript(QStringLiteral("BEGIN"));
}

void endSnapshotRead(Database& db) {
    db.execScript(QStringLiteral("ROLLBACK"));
}

void leaveSingleFile(Database& db) {
    if (db.onServer()) return;
    db.execScript(QStringLiteral("PRAGMA journal_mode=DELETE"));
}

bool passesIntegrityCheck(Database& db) {
    if (db.onServer())
        throw StoreError(QStringLiteral("The integrity check is for the embedded store's files"));
    Statement st = db.prepare(QStringLiteral("PRAGMA integrity_check"));
    return st.step() && st.text(0) == u"ok";
}

} // namespace nimbral::store
