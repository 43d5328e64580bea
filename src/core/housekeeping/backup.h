#pragma once
// The exit backup: one dated zip archive holding the global database and the folder of
// every company of the session's year. Databases are copied consistently first, and
// the archive is read back before the backup counts as taken.
#include "core/platform/platform.h"
#include "core/store/database.h"
#include "core/store/paths.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

namespace nimbral::housekeeping {

struct BackupProgress {
    QString step;    // what is being done, for a progress dialog
    int percent = 0; // 0..100
};
using BackupProgressFn = std::function<void(const BackupProgress&)>;

struct BackupResult {
    bool ok = false;
    QString archive; // the archive written, when ok
    QString message; // why not, for the user, when not ok
};

inline const QString kBackupFolder = QStringLiteral("BACKTCS");

// BACKTCS under the first backup root that lies outside the working folder.
std::optional<QString> backupFolder(const store::WorkFolder& work, const platform::Drives& drives);
// "20260412.zip"
QString archiveName(QDate day);

// Writes BACKTCS/<yyyymmdd>.zip (replacing one of the same day only once the new one
// has been checked and is on the disk), then sets backdt.date to today. On failure
// backdt is unchanged. One backup at a time writes into a backup folder.
BackupResult ncback(const store::WorkFolder& work, store::Database& global, const QString& year,
                    const platform::Drives& drives, QDate today,
                    const BackupProgressFn& progress = {});

// "u<yyyymmdd>.zip"
QString upgradeArchiveName(QDate day);
// The backup folder, else BACKTCS in the working folder: an upgrade is never run without
// its backup, and the working folder is where the copies of earlier releases went.
QString upgradeBackupFolder(const store::WorkFolder& work, const platform::Drives& drives);
// The backup taken before the year upgrade: u<yyyymmdd>.zip of the global database and the
// companies of `year`, checked and synced as the exit backup; backdt is left to the upgrade.
BackupResult upgradeBackup(const store::WorkFolder& work, store::Database& global,
                           const QString& year, const platform::Drives& drives, QDate today,
                           const BackupProgressFn& progress = {});

// Removes what a backup cut short (the program killed, the power gone) left behind:
// unfinished archives in the backup folder, and the copies of the databases in the
// temporary folder that no running backup holds. Each backup does it first; start-up may
// call it too. Returns the paths removed.
QStringList removeBackupLeftovers(const store::WorkFolder& work, const platform::Drives& drives);

// Reads every entry of an archive through (checking its CRC) and checks that the
// names are relative and inside the archive. With expected names, the archive must
// hold exactly those files. Empty when good, else what is wrong.
QString checkArchive(const QString& path, const QStringList& expectedFiles = {});

} // namespace nimbral::housekeeping
