/*
 * Restores a backup archive by rename: unpack checks it and writes it into a temporary folder, and
 * only an archive that passes gets as far as the working folder. restoreArchive then moves the
 * present files aside and the staged ones in, keeping a list of finished renames that undo walks
 * backwards when one fails. checkRestoreArchive runs the same unpack on a scratch folder, so the
 * screen's check and the real restore refuse for the same reasons. Between two program runs the
 * request lives in a small file: requestRestore writes it, and runRequestedRestore reads it,
 * removes it and starts the restore.
 */
#include "core/housekeeping/restore.h"

#include "core/base/financial_year.h"
#include "core/housekeeping/backup.h"
#include "core/platform/durable.h"
#include "core/store/database.h"
#include "core/store/table.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTemporaryDir>
#include <algorithm>
#include <filesystem>
#include <zip.h>

namespace nimbral::housekeeping {

namespace {

const QString kGlobalName = QStringLiteral("nimbral.db");
const QString kRequestName = QStringLiteral("restore.request");
// The global database's companions: a journal of the file moved aside must never meet the
// restored one.
const QStringList kGlobalCompanions = {QStringLiteral("-wal"), QStringLiteral("-shm"),
                                       QStringLiteral("-journal")};

// libzip takes the path as bytes: UTF-8 on Windows, the file system's own encoding elsewhere.
QByteArray fsName(const QString& path) {
#ifdef Q_OS_WIN
    return QDir::toNativeSeparators(path).toUtf8();
#else
    return QFile::encodeName(path);
#endif
}

// Built from UTF-16, so a name with letters outside the local code page survives on Windows.
std::filesystem::path fsPath(const QString& path) {
    return std::filesystem::path(path.toStdU16String());
}

// The error_code overload reports a failure as false where the other would throw. A rename cannot
// cross volumes, so both paths have to lie on the same one.
bool move(const QString& from, const QString& to) {
    std::error_code ec;
    std::filesystem::rename(fsPath(from), fsPath(to), ec);
    return !ec;
}

// Five capitals or digits: AB12C passes, ab12c and AB12 do not.
bool companyFolderName(const QString& name) {
    static const QRegularExpression re(QStringLiteral("^[A-Z0-9]{5}$"));
    return re.match(name).hasMatch();
}

// Only the global database and company folders may come out of an archive: nothing else of
// the working folder (programs, settings, the lock) is ever written by a restore.
QString checkNames(const QStringList& names, QStringList* companies) {
    bool global = false;
    for (const QString& name : names) {
        const QString top = name.section(u'/', 0, 0);
        const bool isDir = name.endsWith(u'/');
        if (top == kGlobalName && name == kGlobalName) {
            global = true;
            continue;
        }
        // A folder's own entry ends in a slash, so AB12C/ is accepted while a plain file named
        // AB12C is refused. nimbral.db/x also ends here, since its first part is no company folder
        // name.
        if (!companyFolderName(top) || (name == top && !isDir))
            return QStringLiteral("the entry %1 is not part of a NIMBRAL backup").arg(name);
        if (!companies->contains(top)) companies->append(top);
    }
    if (!global) return QStringLiteral("it holds no %1").arg(kGlobalName);
    return {};
}

// Reads the names without unpacking, so a foreign archive is refused before anything is written.
// `problem` is touched only on failure; an empty list alone does not mean an error.
QStringList entryNames(const QString& archive, QString* problem) {
    int code = 0;
    zip_t* za = zip_open(fsName(archive).constData(), ZIP_RDONLY, &code);
    if (!za) {
        *problem = QStringLiteral("it cannot be opened");
        return {};
    }
    QStringList names;
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n; ++i)
        names << QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
    // Closes the archive without writing; the same call ends extract.
    zip_discard(za);
    return names;
}

// Writes every entry under `folder`; empty when done, else the fault.
QString extract(const QString& archive, const QString& folder) {
    int code = 0;
    // ZIP_CHECKCONS makes libzip compare the archive's headers with each other and refuse to open
    // it when they disagree.
    zip_t* za = zip_open(fsName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) return QStringLiteral("it cannot be opened");
    QString problem;
    const QDir root(folder);
    // Entries pass through this 65,536-byte buffer, so a large database is not held in memory
    // whole.
    QByteArray buffer(1 << 16, '\0');
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && problem.isEmpty(); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        const QString target = QDir::cleanPath(root.filePath(name));
        // The slash added to the root matters: without it a root of /w/ab would also accept
        // /w/abc/x.
        if (!target.startsWith(root.path() + u'/')) {
            problem = QStringLiteral("the entry %1 points outside the working folder").arg(name);
            break;
        }
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target)) problem = QStringLiteral("%1 cannot be made").arg(target);
            continue;
        }
        // An archive need not list its folders, so the parent is made for each file. If that
        // fails, the open below reports it.
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f || !out.open(QIODevice::WriteOnly)) {
            problem = QStringLiteral("%1 cannot be read or written").arg(name);
            if (f) zip_fclose(f);
            break;
        }
        zip_int64_t got = 0;
        // zip_fread gives 0 at the end of the entry and a negative number on a fault; a short
        // write is turned into the same negative value, so one test after the loop covers both.
        while ((got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            if (out.write(buffer.constData(), got) != got) {
                got = -1;
                break;
            }
        // libzip checks the entry's CRC when its last byte has been read.
        if (got < 0)
            problem = name + QStringLiteral(": ") + QString::fromLocal8Bit(zip_file_strerror(f));
        zip_fclose(f);
        // Buffered bytes can still fail to reach the file here, so the result is taken before the
        // close. The sync follows the close and is skipped if the flush failed or a fault is
        // already noted, which keeps the first message.
        const bool flushed = out.flush();
        out.close();
        if (problem.isEmpty() && !(flushed && platform::syncFile(target)))
            problem = QStringLiteral("%1 cannot be written").arg(target);
    }
    zip_discard(za);
    return problem;
}

// Every database of an extracted archive opens and passes the integrity check.
QString checkDatabases(const QString& folder) {
    QDirIterator it(folder, {QStringLiteral("*.db")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // Relative to the folder, so only the top-level nimbral.db equals kGlobalName below; a
        // file of that name inside a company folder is checked as an ordinary database.
        const QString name = QDir(folder).relativeFilePath(path);
        try {
            // The database and its statement live for one round of the loop, so no file is still
            // held open here when restoreArchive renames the staged files.
            const auto db = store::Database::open(path);
            auto st = db->prepare(QStringLiteral("PRAGMA integrity_check"));
            // SQLite answers with a single row "ok" for a sound database and with rows of faults
            // otherwise, so the first row decides.
            if (!st.step() || st.text(0) != u"ok")
                return QStringLiteral("the database %1 is damaged").arg(name);
            if (name == kGlobalName && !store::Tables(*db).exists(QStringLiteral("company")))
                return QStringLiteral("%1 holds no company register").arg(name);
        } catch (const store::StoreError&) {
            return QStringLiteral("the database %1 is damaged").arg(name);
        }
    }
    return {};
}

// Checks the archive and writes it out under `folder`.
ArchiveContents unpack(const QString& archive, const QString& folder) {
    // Each step runs only while `problem` is empty, so the first fault is the one reported. The
    // order goes from cheap to costly, and the databases can be opened only once they are
    // extracted. `companies` may be filled even when a later step fails, so callers test `ok`
    // first.
    ArchiveContents c;
    if (const QString why = checkArchive(archive); !why.isEmpty()) {
        c.problem = why;
        return c;
    }
    const QStringList names = entryNames(archive, &c.problem);
    if (c.problem.isEmpty()) c.problem = checkNames(names, &c.companies);
    if (c.problem.isEmpty()) c.problem = extract(archive, folder);
    if (c.problem.isEmpty()) c.problem = checkDatabases(folder);
    c.ok = c.problem.isEmpty();
    return c;
}

QString refused(const QString& archive, const QString& why) {
    // Both values go into one arg call: chained calls would also replace a %2 that happened to
    // stand in the path.
    return QStringLiteral("The backup %1 cannot be restored: %2")
        .arg(QDir::toNativeSeparators(archive), why);
}

struct Move {
    QString from, to;
};

// Newest first: the staged files must leave their places before the files moved aside can return
// to the same names.
void undo(const QList<Move>& moves) {
    for (auto m = moves.crbegin(); m != moves.crend(); ++m)
        move(m->to, m->from);
}

} // namespace

QList<BackupArchive> listBackupArchives(const store::WorkFolder& work,
                                        const platform::Drives& drives) {
    // Accepts 20250401.zip and u20250401.zip, in either case of letters; other files in the
    // folders are passed over.
    static const QRegularExpression re(QStringLiteral("^u?\\d{8}\\.zip$"),
                                       QRegularExpression::CaseInsensitiveOption);
    QStringList folders;
    if (const auto f = backupFolder(work, drives)) folders << *f;
    const QString inside = upgradeBackupFolder(work, drives);
    // Both lookups may give the same folder; listing it twice would show each archive twice.
    if (!folders.contains(inside)) folders << inside;
    QList<BackupArchive> out;
    for (const QString& folder : folders)
        for (const QFileInfo& fi : QDir(folder).entryInfoList(QDir::Files)) {
            if (!re.match(fi.fileName()).hasMatch()) continue;
            out.append({fi.absoluteFilePath(), fi.fileName(), fi.lastModified(), fi.size(),
                        fi.fileName().startsWith(u'u', Qt::CaseInsensitive)});
        }
    std::stable_sort(out.begin(), out.end(), [](const BackupArchive& a, const BackupArchive& b) {
        // Equal times fall back to the name, descending, so u20250401.zip comes before
        // 20250401.zip.
        return a.modified != b.modified ? a.modified > b.modified : a.name > b.name;
    });
    return out;
}

ArchiveContents checkRestoreArchive(const QString& archive) {
    // Removed with its contents on return; only the verdict and the company list outlive the
    // check.
    QTemporaryDir scratch;
    if (!scratch.isValid()) return {false, QStringLiteral("no temporary folder for the check"), {}};
    return unpack(archive, scratch.path());
}

// The date shown is the file's modification time, not the one in its name. With no company folders
// the sentence speaks of the register alone.
QString restoreQuestion(const BackupArchive& archive, const ArchiveContents& contents) {
    QString text = QStringLiteral("The backup %1 of %2 replaces the company register")
                       .arg(archive.name, dmy(archive.modified.date()));
    if (!contents.companies.isEmpty())
        text += QStringLiteral(" and the data of the companies ") +
                contents.companies.join(QStringLiteral(", "));
    return text +
           QStringLiteral(".\nThe present files are moved to a folder named BEFORE-RESTORE and the "
                          "date.\nNIMBRAL closes and restores the backup when it starts again.\n"
                          "Restore this backup ?");
}

RestoreResult restoreArchive(const store::WorkFolder& work, const QString& archive,
                             const QDateTime& now) {
    RestoreResult r;
    // Staged inside the working folder so that the later renames stay on one volume. Whatever is
    // left in it goes when the function returns.
    QTemporaryDir stage(work.file(QStringLiteral(".restore-XXXXXX")));
    if (!stage.isValid()) {
        r.message = refused(archive, QStringLiteral("the working folder cannot be written"));
        return r;
    }
    const ArchiveContents contents = unpack(archive, stage.path());
    if (!contents.ok) {
        r.message = refused(archive, contents.problem);
        return r;
    }

    QString aside = work.file(QStringLiteral("BEFORE-RESTORE-") +
                              now.toString(QStringLiteral("yyyyMMdd-HHmmss")));
    // Two restores within the same second get separate folders: BEFORE-RESTORE-20250401-093000,
    // then the same name with -2, then -3.
    for (int n = 2; QFileInfo::exists(aside); ++n)
        aside =
            work.file(QStringLiteral("BEFORE-RESTORE-") +
                      now.toString(QStringLiteral("yyyyMMdd-HHmmss")) + u'-' + QString::number(n));
    if (!QDir().mkpath(aside)) {
        r.message = refused(archive, QStringLiteral("the folder %1 cannot be made").arg(aside));
        return r;
    }

    QStringList present{kGlobalName};
    for (const QString& s : kGlobalCompanions)
        present << kGlobalName + s;
    // Only companies the archive holds are moved; the folders of other companies stay where they
    // are.
    present += contents.companies;
    QList<Move> moves;
    auto fail = [&](const QString& what) {
        undo(moves);
        QDir(aside).removeRecursively();
        r.message = refused(archive, what + QStringLiteral("; nothing was changed"));
        return r;
    };
    for (const QString& name : present) {
        const QString from = work.file(name);
        // A missing file is normal: a database closed in order usually has no -wal or -shm, and a
        // company may exist only in the archive.
        if (!QFileInfo::exists(from)) continue;
        const QString to = QDir(aside).filePath(name);
        if (!move(from, to)) return fail(QStringLiteral("%1 cannot be moved").arg(from));
        // Recorded only after the rename succeeded, so undo handles just what really moved.
        moves.append({from, to});
    }
    const QDir staged(stage.path());
    for (const QString& name : staged.entryList(QDir::AllEntries | QDir::NoDotAndDotDot)) {
        const QString to = work.file(name);
        if (!move(staged.filePath(name), to))
            return fail(QStringLiteral("%1 cannot be placed").arg(to));
        // Undone by moving it back into the stage, which goes with its folder.
        moves.append({staged.filePath(name), to});
    }
    // The renames change folder entries, not file contents; the contents were synced during
    // extraction.
    platform::syncFolder(work.root());
    r.ok = true;
    r.asideFolder = aside;
    r.message = QStringLiteral("The backup %1 is restored. The files it replaced are in %2")
                    .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(aside));
    return r;
}

// QSaveFile writes to a temporary file and renames it on commit, so the next start finds a
// complete request or none. A later request replaces an earlier one, and a failed write makes
// commit return false.
bool requestRestore(const store::WorkFolder& work, const QString& archive) {
    QSaveFile f(work.file(kRequestName));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(archive.toUtf8());
    return f.commit();
}

// The file's presence is the request: nullopt means it could not be opened, while an empty file
// still yields an empty path.
std::optional<QString> requestedRestore(const store::WorkFolder& work) {
    QFile f(work.file(kRequestName));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    return QString::fromUtf8(f.readAll()).trimmed();
}

std::optional<RestoreResult> runRequestedRestore(const store::WorkFolder& work,
                                                 const QDateTime& now) {
    // Read before the removal below, since the path is kept nowhere else.
    const auto archive = requestedRestore(work);
    if (!archive) return std::nullopt;
    // Asked for once: a restore that fails is not tried again at every start.
    QFile::remove(work.file(kRequestName));
    return restoreArchive(work, *archive, now);
}

} // namespace nimbral::housekeeping
