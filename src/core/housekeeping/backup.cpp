#include "core/housekeeping/backup.h"

#include "core/store/error_text.h"

#include "core/housekeeping/office_copy.h"
#include "core/platform/durable.h"
#include "core/platform/instance_lock.h"
#include "core/store/backend.h"
#include "core/store/table.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSet>
#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <zip.h>

namespace nimbral::housekeeping {

namespace {

constexpr int kDeflateLevel = 6;

struct Entry {
    QString name;   // inside the archive, '/'-separated, relative
    QString source; // file to read; empty for a folder
};

// libzip takes UTF-8 names on Windows and the local encoding elsewhere.
QByteArray fsName(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

Qt::CaseSensitivity pathCase() {
#ifdef Q_OS_WIN
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

// The real path of a folder when it exists, so links cannot hide that two are one.
QString realPath(const QString& path) {
    const QFileInfo fi(path);
    const QString canonical = fi.canonicalFilePath();
    return QDir::cleanPath(canonical.isEmpty() ? fi.absoluteFilePath() : canonical);
}

bool isInside(const QString& path, const QString& folder) {
    // A drive or file-system root keeps its slash ("D:/", "/").
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    return path.compare(folder, pathCase()) == 0 || path.startsWith(prefix, pathCase());
}

bool safeEntryName(const QString& name) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    for (const QString& part : name.split(u'/', Qt::SkipEmptyParts))
        if (part == u".." || part == u".") return false;
    return true;
}

// A company code that can only ever name a folder directly under the working folder.
bool plainCode(const QString& code) {
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]+$"));
    return re.match(code).hasMatch();
}

bool isLiveDatabaseFile(const QString& relative) {
    return relative == u"company.db" || relative == u"company.db-wal" ||
           relative == u"company.db-shm" || relative == u"company.db-journal";
}

QStringList companiesOf(store::Database& global, const QString& year) {
    store::Tables tables(global);
    QStringList codes;
    for (const store::Row& r : tables.select(
             QStringLiteral("company"), store::Where::equals({{QStringLiteral("year"), year}}))) {
        const QString code = r.text(QStringLiteral("ccode")).trimmed().toUpper();
        // Passing over such a company would leave it out of a backup that says it is whole.
        if (!plainCode(code))
            throw store::StoreError(
                QStringLiteral("the company code \"%1\" of %2 does not name a company folder")
                    .arg(code, year));
        if (!codes.contains(code)) codes << code;
    }
    return codes;
}

// The company folder as archive entries: the staged database copy in place of the live
// one, and every other file and folder as it is. Links are not followed.
QList<Entry> companyEntries(const store::WorkFolder& work, const QString& code,
                            const QString& stagedDb) {
    QList<Entry> out{{code, {}}};
    if (!stagedDb.isEmpty()) out.append({code + QStringLiteral("/company.db"), stagedDb});
    const QDir dir(work.companyDir(code));
    QList<Entry> rest;
    QDirIterator it(dir.path(),
                    QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        const QFileInfo fi = it.fileInfo();
        if (fi.isSymLink()) continue;
        const QString rel = dir.relativeFilePath(path);
        if (isLiveDatabaseFile(rel)) continue;
        if (fi.isDir())
            rest.append({code + u'/' + rel, {}});
        else if (fi.isFile())
            rest.append({code + u'/' + rel, path});
    }
    std::sort(rest.begin(), rest.end(),
              [](const Entry& a, const Entry& b) { return a.name < b.name; });
    out += rest;
    return out;
}

struct ZipProgress {
    const BackupProgressFn* fn;
};

void onZipProgress(zip_t*, double done, void* state) {
    const auto* p = static_cast<ZipProgress*>(state);
    if (*p->fn) (*p->fn)({QStringLiteral("Writing the archive"), 10 + int(done * 75)});
}

// What the user is told of an archive that could not be written: the disk full, or the
// file, never libzip's words.
QString archiveFailure(zip_t* za, const QString& path) {
    const QString folder = QFileInfo(path).absolutePath();
    // libzip has removed its part file by now, so the disk itself may have room again.
    const int system = za ? zip_error_code_system(zip_get_error(za)) : 0;
    if (system == ENOSPC || system == EDQUOT || store::diskFull(folder))
        return store::diskFullText(folder);
    return QStringLiteral("%1 cannot be written").arg(QDir::toNativeSeparators(path));
}

// Writes the entries into a new archive at path; empty when done, else the fault.
QString writeArchive(const QString& path, const QList<Entry>& entries,
                     const BackupProgressFn& progress) {
    int code = 0;
    zip_t* za = zip_open(fsName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!za) return archiveFailure(nullptr, path);
    auto abandon = [&](const QString& why) {
        zip_discard(za);
        QFile::remove(path);
        return why;
    };
    for (const Entry& e : entries) {
        const QByteArray name = e.name.toUtf8();
        if (e.source.isEmpty()) {
            if (zip_dir_add(za, name.constData(), ZIP_FL_ENC_UTF_8) < 0)
                return abandon(archiveFailure(za, path));
            continue;
        }
        zip_source_t* src = zip_source_file(za, fsName(e.source).constData(), 0, -1);
        if (!src)
            return abandon(
                QStringLiteral("%1 cannot be read").arg(QDir::toNativeSeparators(e.source)));
        const zip_int64_t index =
            zip_file_add(za, name.constData(), src, ZIP_FL_ENC_UTF_8 | ZIP_FL_OVERWRITE);
        if (index < 0) {
            zip_source_free(src);
            return abandon(archiveFailure(za, path));
        }
        // libzip's default is level 9: about twice the time of level 6 for under 2% fewer bytes.
        if (zip_set_file_compression(za, zip_uint64_t(index), ZIP_CM_DEFLATE, kDeflateLevel) < 0)
            return abandon(archiveFailure(za, path));
    }
    ZipProgress state{&progress};
    zip_register_progress_callback_with_state(za, 0.01, onZipProgress, nullptr, &state);
    if (zip_close(za) < 0) return abandon(archiveFailure(za, path));
    return {};
}

// The copies of a backup's databases go into a folder of this name in the temporary
// folder, with a lock file its backup holds while it runs.
const QString kStagePrefix = QStringLiteral("nimbral-backup-");
// Held in a staging folder and in the backup folder while a backup writes.
const QString kLockName = QStringLiteral("backup.lock");

// The archive before its check is "<name>.zip.part"; libzip writes it as
// "<name>.zip.part.XXXXXX" first and renames it when closed.
const QStringList kUnfinishedArchives = {QStringLiteral("*.zip.part"),
                                         QStringLiteral("*.zip.part.*")};

void takeLock(QLockFile& lock) {
    // Only a dead holder makes a lock stale: a backup of a large folder may take long.
    lock.setStaleLockTime(0);
    platform::takeLockFile(lock);
}

// Call with the backup folder's lock held.
QStringList removeUnfinishedArchives(const QString& folder) {
    QStringList removed;
    const QDir dir(folder);
    for (const QString& name : dir.entryList(kUnfinishedArchives, QDir::Files | QDir::Hidden))
        if (QFile::remove(dir.filePath(name))) removed << dir.filePath(name);
    return removed;
}

// A stage folder's lock lies beside it ("<folder>.lock"), made before the folder and let go
// after it is removed, so another program's backup never finds a live stage unguarded.
const QString kStageLockSuffix = QStringLiteral(".lock");
// A lock beside no folder is left by a backup killed after removing its stage; a young one
// may be a backup that has not made its folder yet.
constexpr qint64 kOrphanLockSeconds = 600;

class StageFolder {
public:
    StageFolder() {
        for (int attempt = 0; attempt < 16 && path_.isEmpty(); ++attempt) {
            const QString base = QDir::temp().filePath(
                kStagePrefix + QString::number(QRandomGenerator::global()->generate64(), 36));
            lock_ = std::make_unique<QLockFile>(base + kStageLockSuffix);
            lock_->setStaleLockTime(0);
            if (lock_->tryLock(0) && QDir().mkdir(base)) path_ = base;
        }
    }
    // The folder goes first, then the lock with the member.
    ~StageFolder() {
        if (!path_.isEmpty()) QDir(path_).removeRecursively();
    }
    StageFolder(const StageFolder&) = delete;
    StageFolder& operator=(const StageFolder&) = delete;
    bool isValid() const { return !path_.isEmpty(); }
    QString path() const { return path_; }
    QString filePath(const QString& name) const { return QDir(path_).filePath(name); }

private:
    std::unique_ptr<QLockFile> lock_;
    QString path_;
};

QStringList removeDeadStages(const QString& tempRoot) {
    QStringList removed;
    const QDir root(tempRoot);
    for (const QString& name :
         root.entryList({kStagePrefix + u'*'}, QDir::Dirs | QDir::NoDotAndDotDot)) {
        const QString path = root.filePath(name);
        QLockFile owner(path + kStageLockSuffix);
        owner.setStaleLockTime(0);
        if (!platform::takeLockFile(owner)) continue; // its backup is running
        if (QDir(path).removeRecursively()) removed << path;
    }
    const QDateTime now = QDateTime::currentDateTimeUtc();
    for (const QString& name :
         root.entryList({kStagePrefix + u'*' + kStageLockSuffix}, QDir::Files | QDir::Hidden)) {
        const QString path = root.filePath(name);
        if (QFileInfo(path.chopped(kStageLockSuffix.size())).exists() ||
            QFileInfo(path).lastModified().toUTC().secsTo(now) < kOrphanLockSeconds)
            continue;
        QLockFile owner(path);
        owner.setStaleLockTime(0);
        platform::takeLockFile(owner); // let go, and so removed, at the end of the turn
    }
    return removed;
}

// The checked archive takes its place only once its bytes are on the disk, and the
// folder entry that names it follows, so a power cut cannot leave a dated backup that
// is not there. Empty when done, else the fault.
QString placeOnDisk(const QString& part, const QString& target) {
    if (!platform::syncFile(part))
        return QStringLiteral("%1 cannot be written to the disk")
            .arg(QDir::toNativeSeparators(part));
    std::error_code ec;
    std::filesystem::rename(std::filesystem::path(part.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), ec);
    if (ec) return QStringLiteral("%1 cannot be replaced").arg(QDir::toNativeSeparators(target));
    if (!platform::syncFolder(QFileInfo(target).absolutePath()))
        return QStringLiteral("%1 cannot be written to the disk")
            .arg(QDir::toNativeSeparators(target));
    return {};
}

void stampBackupDate(store::Database& global, QDate today) {
    store::Tables tables(global);
    const QString t = QStringLiteral("backdt");
    store::Transaction tx(global);
    if (const auto row = tables.first(t))
        tables.update(t, row->recno(), {{QStringLiteral("date"), today}});
    else
        tables.append(t, {{QStringLiteral("date"), today}});
    tx.commit();
}

} // namespace

std::optional<QString> backupFolder(const store::WorkFolder& work, const platform::Drives& drives) {
    const QString workPath = realPath(work.root());
    for (const QString& root : drives.backupRoots()) {
        const QString folder = QDir(realPath(root)).filePath(kBackupFolder);
        if (isInside(folder, workPath)) continue;
        return folder;
    }
    return std::nullopt;
}

QString archiveName(QDate day) {
    return day.toString(QStringLiteral("yyyyMMdd")) + QStringLiteral(".zip");
}

namespace {

// One checked archive of the global database and the year's companies, named `name` in
// `folder`; backdt is set to today only when `stamp` is.
BackupResult takeBackup(const store::WorkFolder& work, store::Database& global, const QString& year,
                        const std::optional<QString>& folder, const QString& name, bool stamp,
                        QDate today, const BackupProgressFn& progress) {
    auto report = [&](const QString& step, int percent) {
        if (progress) progress({step, percent});
    };
    auto failed = [](const QString& why) {
        return BackupResult{false, {}, QStringLiteral("Backup not taken : ") + why};
    };
    if (!folder)
        return failed(
            QStringLiteral("no place for it was found outside the working folder "
                           "(a fixed disk D: to G:, or a backup folder of the settings)"));
    if (!QDir().mkpath(*folder))
        return failed(
            QStringLiteral("the folder %1 cannot be made").arg(QDir::toNativeSeparators(*folder)));
    QLockFile folderLock(QDir(*folder).filePath(kLockName));
    takeLock(folderLock);
    if (!folderLock.isLocked())
        return failed(folderLock.error() == QLockFile::LockFailedError
                          ? QStringLiteral("another backup is being written to %1")
                                .arg(QDir::toNativeSeparators(*folder))
                          : QStringLiteral("the folder %1 cannot be written")
                                .arg(QDir::toNativeSeparators(*folder)));
    removeUnfinishedArchives(*folder);
    removeDeadStages(QDir::tempPath());

    const StageFolder stage;
    if (!stage.isValid()) return failed(QStringLiteral("no temporary folder for the copies"));

    QList<Entry> entries;
    try {
        report(QStringLiteral("Copying the company register"), 0);
        const QString globalCopy = stage.filePath(QStringLiteral("nimbral.db"));
        const QStringList codes = companiesOf(global, year);
        // Passing over a company whose folder is gone would date a backup that lacks it.
        for (const QString& code : codes)
            if (!QFileInfo(work.companyDir(code)).isDir())
                return failed(QStringLiteral("the folder %1 of company %2 is missing")
                                  .arg(QDir::toNativeSeparators(work.companyDir(code)), code));
        const QHash<QString, QString> copies = copyStoreToFiles(
            work.root(), global, globalCopy, codes, stage.path(),
            [&](const QString& code) { report(QStringLiteral("Copying company ") + code, 5); });
        entries.append({QStringLiteral("nimbral.db"), globalCopy});
        for (const QString& code : codes)
            entries += companyEntries(work, code, copies.value(code));
    } catch (const store::StoreError& e) {
        return failed(e.message());
    }
    for (const Entry& e : entries)
        if (!safeEntryName(e.name))
            return failed(QStringLiteral("the name %1 cannot go into an archive").arg(e.name));

    const QString target = QDir(*folder).filePath(name);
    const QString part = target + QStringLiteral(".part");
    if (const QString why = writeArchive(part, entries, progress); !why.isEmpty())
        return failed(why);

    report(QStringLiteral("Checking the archive"), 85);
    QStringList files;
    for (const Entry& e : entries)
        if (!e.source.isEmpty()) files << e.name;
    if (const QString why = checkArchive(part, files); !why.isEmpty()) {
        QFile::remove(part);
        return failed(QStringLiteral("the archive does not read back: ") + why);
    }
    if (const QString why = placeOnDisk(part, target); !why.isEmpty()) {
        QFile::remove(part);
        return failed(why);
    }
    try {
        if (stamp) stampBackupDate(global, today);
    } catch (const store::StoreError& e) {
        return failed(e.message());
    }
    report(QStringLiteral("Backup taken"), 100);
    return {true, target, {}};
}

} // namespace

BackupResult ncback(const store::WorkFolder& work, store::Database& global, const QString& year,
                    const platform::Drives& drives, QDate today, const BackupProgressFn& progress) {
    return takeBackup(work, global, year, backupFolder(work, drives), archiveName(today), true,
                      today, progress);
}

QString upgradeArchiveName(QDate day) {
    return u'u' + archiveName(day);
}

QString upgradeBackupFolder(const store::WorkFolder& work, const platform::Drives& drives) {
    return backupFolder(work, drives).value_or(work.file(kBackupFolder));
}

BackupResult upgradeBackup(const store::WorkFolder& work, store::Database& global,
                           const QString& year, const platform::Drives& drives, QDate today,
                           const BackupProgressFn& progress) {
    return takeBackup(work, global, year, upgradeBackupFolder(work, drives),
                      upgradeArchiveName(today), false, today, progress);
}

QStringList removeBackupLeftovers(const store::WorkFolder& work, const platform::Drives& drives) {
    QStringList removed;
    if (const auto folder = backupFolder(work, drives); folder && QFileInfo(*folder).isDir()) {
        QLockFile folderLock(QDir(*folder).filePath(kLockName));
        takeLock(folderLock);
        if (folderLock.isLocked()) removed += removeUnfinishedArchives(*folder);
    }
    return removed + removeDeadStages(QDir::tempPath());
}

QString checkArchive(const QString& path, const QStringList& expectedFiles) {
    int code = 0;
    zip_t* za = zip_open(fsName(path).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) return QStringLiteral("it cannot be opened");
    QString problem;
    QSet<QString> seen;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    QByteArray buffer(1 << 16, '\0');
    for (zip_int64_t i = 0; i < n && problem.isEmpty(); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) != 0 || !(st.valid & ZIP_STAT_NAME)) {
            problem = QStringLiteral("entry %1 cannot be read").arg(i);
            break;
        }
        const QString name = QString::fromUtf8(st.name);
        if (!safeEntryName(name)) {
            problem = QStringLiteral("the entry %1 points outside the archive").arg(name);
            break;
        }
        if (name.endsWith(u'/')) continue;
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f) {
            problem = name + QStringLiteral(" cannot be read");
            break;
        }
        zip_uint64_t total = 0;
        zip_int64_t got = 0;
        while ((got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            total += zip_uint64_t(got);
        if (got < 0)
            problem = name + QStringLiteral(" cannot be read");
        else if ((st.valid & ZIP_STAT_SIZE) && total != st.size)
            problem = name + QStringLiteral(": short read");
        zip_fclose(f);
        seen.insert(name);
    }
    zip_discard(za);
    if (!problem.isEmpty()) return problem;
    for (const QString& f : expectedFiles)
        if (!seen.contains(f)) return QStringLiteral("%1 is missing").arg(f);
    if (!expectedFiles.isEmpty() &&
        seen.size() != QSet<QString>(expectedFiles.begin(), expectedFiles.end()).size())
        return QStringLiteral("it holds files that were not written");
    return {};
}

} // namespace nimbral::housekeeping
