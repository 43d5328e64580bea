#pragma once
// Bringing in the data folder of the earlier desktop release: its global tables and every
// company folder's tables, as .dbf files, into a working folder's databases.
#include "core/platform/platform.h"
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
    // Seals the portal passwords read from the old register; without it a folder holding
    // one is refused, as no password is stored in the clear.
    platform::KeyStore* keys = nullptr;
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

struct FolderCheck {
    bool ok = false;
    QString problem;       // the file and the reason, when not ok
    QStringList companies; // the company folders it holds
};
// Reads the whole old folder as the migration would, writing nothing: every table opens
// and is checked to its last record in a layout some release wrote, and every company code
// in the register is five letters or digits.
FolderCheck checkEarlierRelease(const QString& folder);

// A quick look, reading no table: the folder holds a global table file of the earlier
// release, or a company folder with one of its company table files.
bool looksLikeEarlierRelease(const QString& folder);

// Reads every table of the old folder first (a malformed one, a layout no release wrote or a
// register code that is not a company code stops the migration before anything is written);
// then builds each company's database, tags included, under a name of its own, and fills the
// global tables in one unit of work that is committed only once every company folder is in
// place. A failure on the way (a full disk) takes every company folder back and rolls the
// register back: all or nothing. Older layouts arrive through the store's own upgrades;
// portal passwords are stored sealed.
MigrationResult migrateFolder(const QString& oldFolder, const store::WorkFolder& target,
                              const MigrationOptions& options = {});

} // namespace nimbral::migrate
