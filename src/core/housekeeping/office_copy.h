#pragma once
// Moving an office's data between the embedded store (a working folder's SQLite files) and a
// PostgreSQL server: the global tables and every company, each table with its recycle table,
// its layout and tags, record numbers and numbering kept. The source is read in one snapshot
// (on a server: one repeatable-read snapshot shared by every schema's connection); the target
// is built aside and put in place only when every table's count matches the source's.
#include "core/store/database.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <functional>

namespace nimbral::housekeeping {

// One side of a copy: a working folder, or an office database on a server.
struct OfficeStore {
    QString folder;     // embedded: the working folder
    QString connection; // server: a libpq connection string without a password
    bool onServer() const { return !connection.isEmpty(); }
    QString describe() const;
    // "postgres://...", "postgresql://..." or "host=... dbname=..." is a server; else a folder.
    static OfficeStore parse(const QString& argument);
};

// The rows of one table after a copy, the same on both sides.
struct TableCount {
    QString database; // "nimbral" for the global tables, else the company code
    QString table;    // the recycle tables as "<table>__deleted"
    qint64 rows = 0;
};

struct OfficeCopyOptions {
    bool replace = false; // replace the data the target holds (else refuse when it holds any)
    std::function<void(const QString& step)> progress;
};

struct OfficeCopyResult {
    bool ok = false;
    QString message; // what was done, or why nothing was
    QStringList companies;
    QList<TableCount> counts;
    qint64 rows() const;
};

// Copies an office from one store to the other (folder to server, server to folder, or the
// same kind). Nothing in the target changes unless the whole copy checks out.
OfficeCopyResult copyOffice(const OfficeStore& from, const OfficeStore& to,
                            const OfficeCopyOptions& options = {});

// Copies every table of one database into another that has none of them, reading the source
// as it is (the caller holds its snapshot) and writing in one unit of the target. Returns the
// counts, checked against the source's; throws StoreError when one differs.
QList<TableCount> copyDatabase(store::Database& from, store::Database& to, const QString& label);

// The server's global tables and the named companies written into new SQLite files, all read
// in one repeatable-read snapshot (the exit backup of a server-backed folder). Each company is
// given as (code, file).
void exportServerToFiles(const QString& connection, const QString& globalFile,
                         const QList<QPair<QString, QString>>& companies);

// Consistent SQLite copies of a folder's store, whichever backend holds it: the global tables
// into `globalFile`, and each company of `codes` that has tables into
// `<stageDir>/<code>/company.db` (on a server all read in one snapshot). `copying` is told each
// company as its turn comes. Returns the copy made per code; a company without tables has none.
QHash<QString, QString> copyStoreToFiles(const QString& workRoot, store::Database& global,
                                         const QString& globalFile, const QStringList& codes,
                                         const QString& stageDir,
                                         const std::function<void(const QString&)>& copying = {});

} // namespace nimbral::housekeeping
