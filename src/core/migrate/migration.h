#pragma once
// Bringing in the data folder of the earlier desktop release: its global tables and every
// company folder's tables, as .dbf files, into a working folder's databases.
#include "core/store/paths.h"

#include <QList>
#include <QString>
#include <functional>

namespace nimbral::migrate {

struct MigrationProgress {
    QString ccode; // empty for the global tables
    QString table;
    qint64 done = 0; // records read so far, over every table
    qint64 total = 0;
};

struct MigrationOptions {
    bool replace = false; // a folder already brought in is refused unless this is set
    std::function<void(const MigrationProgress&)> progress;
};

struct TableReport {
    QString ccode; // empty for the global tables
    QString table;
    int fieldCount = 0; // as the old file had them
    int rows = 0;       // live rows written
    int recycled = 0;   // deleted rows kept in the recycle table
    int refused = 0;
};

// A record left out because one of its values does not fit the store.
struct Refusal {
    QString ccode;
    QString table;
    int record = 0; // in the old file, from 1
    QString message;
};

struct MigrationResult {
    bool ok = false;
    QString error; // why nothing was written
    QList<TableReport> tables;
    QList<Refusal> refused;
    int rows() const;
    int recycled() const;
    // Totals, one line per table, then every refused record.
    QString summary() const;
};

// A quick look, reading no table: the folder holds a global table file of the earlier
// release, or a company folder with one of its company table files.
bool looksLikeEarlierRelease(const QString& folder);

// Reads every table of the old folder first (a malformed one, or a layout no release wrote,
// stops the migration before anything is written); then builds each company's database in
// one unit of work, the global tables in one more, puts the company folders in place and
// rebuilds their tags. Older layouts arrive through the store's own upgrades.
MigrationResult migrateFolder(const QString& oldFolder, const store::WorkFolder& target,
                              const MigrationOptions& options = {});

} // namespace nimbral::migrate
