#pragma once
// Restoring a backup archive (exit or upgrade backup) into the working folder.
//
// The archive is checked whole before anything is touched: every entry reads back with its
// CRC, every name stays inside the working folder (the global database or a company folder),
// and every database opens and passes SQLite's integrity check. Then the present global
// database and the company folders the archive holds are moved aside into a dated folder
// and the archive's put in their place; a failure on the way puts the moved files back.
//
// The global database must be closed while its file is swapped, so the program restores
// at start-up: the screen records the request and ends the program, and the next start runs
// it before it opens the global database.
//
// The moves are listed in a journal (restore.journal) written before the first of them, so
// a restore killed between two moves is finished at the next start, or, when it can no
// longer be, the moved files are put back. The unpacking folder of a killed restore
// (.restore-XXXXXX) goes at the next start or restore.
#include "core/platform/platform.h"
#include "core/store/paths.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nimbral::housekeeping {

struct BackupArchive {
    QString path;
    QString name;       // "<yyyymmdd>.zip", "u<yyyymmdd>.zip"
    QDateTime modified; // when it was written
    qint64 size = 0;    // bytes
    bool upgrade = false;
};

// The archives of the backup folders (exit and upgrade backups), newest first.
QList<BackupArchive> listBackupArchives(const store::WorkFolder& work,
                                        const platform::Drives& drives);

struct ArchiveContents {
    bool ok = false;
    QString problem;       // why it cannot be restored, when not ok
    QStringList companies; // company folders it holds, in archive order
};
// Checks an archive as a restore would, without changing the working folder.
ArchiveContents checkRestoreArchive(const QString& archive);

// The question asked before a restore: what is replaced and where it is kept.
QString restoreQuestion(const BackupArchive& archive, const ArchiveContents& contents);

struct RestoreResult {
    bool ok = false;
    QString asideFolder; // where the replaced files now are
    QString message;     // for the user
};
// Called before each move of the files (from 0) and once more, with the number of moves,
// before the journal goes: a test stops the restore there as a kill would.
using RestoreMoveHook = std::function<void(int move)>;

// Restores with the global database closed (at start-up, or the command line's restore).
// `now` names the folder the present files are moved to. A restore cut short before is
// settled first.
RestoreResult restoreArchive(const store::WorkFolder& work, const QString& archive,
                             const QDateTime& now, const RestoreMoveHook& beforeMove = {});

// A restore cut short (its journal left in the working folder) is finished, or its moves are
// undone when it cannot be; unpacking folders of killed restores are removed. Nothing when
// no restore was cut short. Runs with the global database closed.
std::optional<RestoreResult> settleInterruptedRestore(const store::WorkFolder& work);

// The restore the program runs at its next start.
bool requestRestore(const store::WorkFolder& work, const QString& archive);
std::optional<QString> requestedRestore(const store::WorkFolder& work);
// Settles a restore cut short, else runs a requested restore (the request goes either way);
// nullopt when there was neither.
std::optional<RestoreResult> runRequestedRestore(const store::WorkFolder& work,
                                                 const QDateTime& now);

inline const QString kRestoreClosesMessage =
    QStringLiteral("NIMBRAL will close now. The backup is restored when NIMBRAL is started "
                   "again.");

} // namespace nimbral::housekeeping
