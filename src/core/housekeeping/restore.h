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
#include "core/platform/platform.h"
#include "core/store/paths.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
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
// Restores with the global database closed (at start-up, or the command line's restore).
// `now` names the folder the present files are moved to.
RestoreResult restoreArchive(const store::WorkFolder& work, const QString& archive,
                             const QDateTime& now);

// The restore the program runs at its next start.
bool requestRestore(const store::WorkFolder& work, const QString& archive);
std::optional<QString> requestedRestore(const store::WorkFolder& work);
// Runs a requested restore (the request goes either way); nullopt when none was asked for.
std::optional<RestoreResult> runRequestedRestore(const store::WorkFolder& work,
                                                 const QDateTime& now);

inline const QString kRestoreClosesMessage =
    QStringLiteral("NIMBRAL will close now. The backup is restored when NIMBRAL is started "
                   "again.");

} // namespace nimbral::housekeeping
