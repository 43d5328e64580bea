#include "core/housekeeping/restore.h"

#include "core/store/error_text.h"

#include "core/base/financial_year.h"
#include "core/housekeeping/backup.h"
#include "core/platform/durable.h"
#include "core/store/database.h"
#include "core/store/global_db.h"
#include "core/store/stored_copy.h"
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

// A file of the archive that could not be put down: the disk full (told with the folder the
// data goes to, not the unpacking folder inside it), or the file.
QString writeProblem(const QFile& out, const QString& target, const QDir& root) {
    const QString told = store::fileFailureText(out.error(), target);
    if (store::diskFull(QFileInfo(target).absolutePath()))
        return store::diskFullText(QFileInfo(root.absolutePath()).absolutePath());
    return told;
}

// Writes every entry under `folder`; empty when done, else the fault.
QString extract(const QString& archive, const QString& folder) {
    int code = 0;
    zip_t* za = zip_open(fsName(archive).constData(), ZIP_RDONLY | ZIP_CHECKCONS, &code);
    if (!za) return QStringLiteral("it cannot be opened");
    QString problem;
    const QDir root(folder);
    QByteArray buffer(1 << 16, '\0');
    const zip_int64_t n = zip_get_num_entries(za, 0);
    for (zip_int64_t i = 0; i < n && problem.isEmpty(); ++i) {
        const QString name = QString::fromUtf8(zip_get_name(za, zip_uint64_t(i), 0));
        const QString target = QDir::cleanPath(root.filePath(name));
        if (!target.startsWith(root.path() + u'/')) {
            problem = QStringLiteral("the entry %1 points outside the working folder").arg(name);
            break;
        }
        if (name.endsWith(u'/')) {
            if (!QDir().mkpath(target)) problem = QStringLiteral("%1 cannot be made").arg(target);
            continue;
        }
        QDir().mkpath(QFileInfo(target).absolutePath());
        QFile out(target);
        zip_file_t* f = zip_fopen_index(za, zip_uint64_t(i), 0);
        if (!f || !out.open(QIODevice::WriteOnly)) {
            problem = QStringLiteral("%1 cannot be read or written").arg(name);
            if (f) zip_fclose(f);
            break;
        }
        zip_int64_t got = 0;
        bool written = true;
        while ((got = zip_fread(f, buffer.data(), zip_uint64_t(buffer.size()))) > 0)
            if (out.write(buffer.constData(), got) != got) {
                written = false;
                break;
            }
        // libzip checks the entry's CRC when its last byte has been read.
        if (!written)
            problem = writeProblem(out, target, root);
        else if (got < 0)
            problem = QStringLiteral("%1 cannot be read: the archive is damaged").arg(name);
        zip_fclose(f);
        const bool flushed = out.flush();
        if (problem.isEmpty() && !flushed) problem = writeProblem(out, target, root);
        out.close();
        if (problem.isEmpty() && !platform::syncFile(target))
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
        const QString name = QDir(folder).relativeFilePath(path);
        try {
            const auto db = store::Database::open(path);
            if (!store::passesIntegrityCheck(*db))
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

// A move of one name, both sides relative to the working folder.
struct Move {
    QString from, to;
};

const QString kStagePrefix = QStringLiteral(".restore-");
const QString kAsidePrefix = QStringLiteral("BEFORE-RESTORE-");

// What a restore writes before its first move: the stage, the folder of the replaced files,
// the archive (for the message), and every move in order.
struct Journal {
    QString archive;
    QString stage; // relative
    QString aside; // relative
    QList<Move> moves;
};

QString journalPath(const store::WorkFolder& work) {
    return work.file(store::kRestoreJournalName);
}

bool writeJournal(const store::WorkFolder& work, const Journal& j) {
    QString text = QStringLiteral("archive\t%1\nstage\t%2\naside\t%3\n")
                       .arg(QDir::fromNativeSeparators(j.archive), j.stage, j.aside);
    for (const Move& m : j.moves)
        text += QStringLiteral("move\t%1\t%2\n").arg(m.from, m.to);
    QSaveFile f(journalPath(work));
    if (!f.open(QIODevice::WriteOnly)) return false;
    f.write(text.toUtf8());
    if (!f.commit()) return false;
    // Written through before the first move, or a power cut could leave moves no record names.
    return platform::syncFile(journalPath(work)) && platform::syncFolder(work.root());
}

bool removeJournal(const store::WorkFolder& work) {
    const bool gone = QFile::remove(journalPath(work)) || !QFileInfo::exists(journalPath(work));
    platform::syncFolder(work.root());
    return gone;
}

// A name the journal may hold: the global database (and its companions), a company folder,
// or something inside the stage or the folder of replaced files. The journal lies in the
// working folder, so nothing else it says is followed.
bool journalName(const QString& name, const Journal& j) {
    if (name.isEmpty() || name.startsWith(u'/') || name.contains(u'\\') || name.contains(u':'))
        return false;
    const QStringList parts = name.split(u'/');
    for (const QString& part : parts)
        if (part.isEmpty() || part == u"." || part == u"..") return false;
    const QString& top = parts.first();
    if (parts.size() == 1)
        return top == kGlobalName ||
               std::any_of(kGlobalCompanions.begin(), kGlobalCompanions.end(),
                           [&](const QString& s) { return top == kGlobalName + s; }) ||
               companyFolderName(top);
    return parts.size() == 2 && (top == j.stage || top == j.aside);
}

std::optional<Journal> readJournal(const store::WorkFolder& work) {
    QFile f(journalPath(work));
    if (!f.open(QIODevice::ReadOnly)) return std::nullopt;
    Journal j;
    for (const QString& line : QString::fromUtf8(f.readAll()).split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList cells = line.split(u'\t');
        if (cells.size() == 2 && cells[0] == u"archive")
            j.archive = cells[1];
        else if (cells.size() == 2 && cells[0] == u"stage")
            j.stage = cells[1];
        else if (cells.size() == 2 && cells[0] == u"aside")
            j.aside = cells[1];
        else if (cells.size() == 3 && cells[0] == u"move")
            j.moves.append({cells[1], cells[2]});
        else
            return Journal{};
    }
    if (!j.stage.startsWith(kStagePrefix) || j.stage.contains(u'/') ||
        !j.aside.startsWith(kAsidePrefix) || j.aside.contains(u'/') || j.moves.isEmpty())
        return Journal{};
    for (const Move& m : j.moves)
        if (!journalName(m.from, j) || !journalName(m.to, j)) return Journal{};
    return j;
}

bool exists(const store::WorkFolder& work, const QString& name) {
    return QFileInfo::exists(work.file(name));
}

// Every name is moved in order, skipping those already moved (a move's target is always
// free until its own move, so a target that exists means the move was made). False at the
// first move that cannot be made.
bool forward(const store::WorkFolder& work, const QList<Move>& moves,
             const RestoreMoveHook& beforeMove = {}, QString* failed = nullptr) {
    for (int i = 0; i < moves.size(); ++i) {
        const Move& m = moves[i];
        if (exists(work, m.to)) continue;
        if (beforeMove) beforeMove(i);
        if (!exists(work, m.from) || !move(work.file(m.from), work.file(m.to))) {
            if (failed) *failed = m.from;
            return false;
        }
    }
    return platform::syncFolder(work.root());
}

// The moves made are undone, the last first. False when one cannot be.
bool backward(const store::WorkFolder& work, const QList<Move>& moves) {
    bool all = true;
    for (auto m = moves.crbegin(); m != moves.crend(); ++m) {
        if (!exists(work, m->to) || exists(work, m->from)) continue;
        if (!move(work.file(m->to), work.file(m->from))) all = false;
    }
    platform::syncFolder(work.root());
    return all;
}

// Unpacking folders no journal names: left by a restore killed before its first move.
void removeStages(const store::WorkFolder& work, const QString& keep = {}) {
    const QDir root(work.root());
    for (const QString& name :
         root.entryList({kStagePrefix + u'*'}, QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot))
        if (name != keep) QDir(root.filePath(name)).removeRecursively();
}

} // namespace

std::optional<RestoreResult> settleInterruptedRestore(const store::WorkFolder& work) {
    if (!QFileInfo::exists(journalPath(work))) {
        removeStages(work);
        return std::nullopt;
    }
    RestoreResult r;
    const auto j = readJournal(work);
    if (!j || j->moves.isEmpty()) {
        r.message = QStringLiteral("A restore was cut short and its record %1 cannot be read. "
                                   "The files it moved are in the folders named BEFORE-RESTORE "
                                   "and .restore- in %2: put them back by hand, then remove %1.")
                        .arg(QDir::toNativeSeparators(journalPath(work)),
                             QDir::toNativeSeparators(work.root()));
        return r;
    }
    const QString archive = QDir::toNativeSeparators(j->archive);
    // The archive was checked whole before the first move: finish what the user asked for.
    if (forward(work, j->moves) && removeJournal(work)) {
        removeStages(work);
        r.ok = true;
        r.asideFolder = work.file(j->aside);
        r.message = QStringLiteral("The restore of the backup %1 was cut short; it is now "
                                   "finished. The files it replaced are in %2")
                        .arg(archive, QDir::toNativeSeparators(r.asideFolder));
        return r;
    }
    if (backward(work, j->moves) && removeJournal(work)) {
        removeStages(work);
        QDir(work.file(j->aside)).removeRecursively();
        r.message = QStringLiteral("The restore of the backup %1 was cut short and cannot be "
                                   "finished; the working folder is as it was before it.")
                        .arg(archive);
        return r;
    }
    r.message = QStringLiteral("The restore of the backup %1 was cut short, and its files can be "
                               "neither put in place nor put back. The replaced files are in %2, "
                               "the restored ones in %3.")
                    .arg(archive, QDir::toNativeSeparators(work.file(j->aside)),
                         QDir::toNativeSeparators(work.file(j->stage)));
    return r;
}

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
                             const QDateTime& now, const RestoreMoveHook& beforeMove) {
    if (auto settled = settleInterruptedRestore(work);
        settled && !settled->ok && QFileInfo::exists(journalPath(work))) {
        settled->message = refused(archive, settled->message);
        return *settled;
    }
    RestoreResult r;
    QTemporaryDir stage(work.file(kStagePrefix + QStringLiteral("XXXXXX")));
    if (!stage.isValid()) {
        r.message = refused(archive, QStringLiteral("the working folder cannot be written"));
        return r;
    }
    const ArchiveContents contents = unpack(archive, stage.path());
    if (!contents.ok) {
        r.message = refused(archive, contents.problem);
        return r;
    }

    const QString stamp = now.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString aside = kAsidePrefix + stamp;
    for (int n = 2; exists(work, aside); ++n)
        aside = kAsidePrefix + stamp + u'-' + QString::number(n);
    if (!QDir().mkpath(work.file(aside))) {
        r.message = refused(archive, QStringLiteral("the folder %1 cannot be made")
                                         .arg(QDir::toNativeSeparators(work.file(aside))));
        return r;
    }

    Journal journal{archive, QFileInfo(stage.path()).fileName(), aside, {}};
    QStringList present{kGlobalName};
    for (const QString& s : kGlobalCompanions)
        present << kGlobalName + s;
    present += contents.companies;
    for (const QString& name : present)
        if (exists(work, name)) journal.moves.append({name, aside + u'/' + name});
    const QDir staged(stage.path());
    for (const QString& name : staged.entryList(QDir::AllEntries | QDir::NoDotAndDotDot))
        journal.moves.append({journal.stage + u'/' + name, name});

    auto fail = [&](const QString& what) {
        const bool undone = backward(work, journal.moves);
        if (undone) {
            removeJournal(work);
            QDir(work.file(aside)).removeRecursively();
        }
        r.message =
            refused(archive, what + (undone ? QStringLiteral("; nothing was changed")
                                            : QStringLiteral("; the replaced files are "
                                                             "in ") +
                                                  QDir::toNativeSeparators(work.file(aside))));
        if (!undone) stage.setAutoRemove(false);
        return r;
    };
    if (!writeJournal(work, journal)) {
        removeJournal(work);
        QDir(work.file(aside)).removeRecursively();
        r.message = refused(archive, QStringLiteral("the working folder cannot be written"));
        return r;
    }
    QString failed;
    if (!forward(work, journal.moves, beforeMove, &failed))
        return fail(
            QStringLiteral("%1 cannot be moved").arg(QDir::toNativeSeparators(work.file(failed))));
    if (beforeMove) beforeMove(int(journal.moves.size()));
    removeJournal(work);
    r.ok = true;
    r.asideFolder = work.file(aside);
    r.message =
        QStringLiteral("The backup %1 is restored. The files it replaced are in %2")
            .arg(QDir::toNativeSeparators(archive), QDir::toNativeSeparators(r.asideFolder));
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
    if (auto settled = settleInterruptedRestore(work)) return settled;
    const auto archive = requestedRestore(work);
    if (!archive) return std::nullopt;
    // Asked for once: a restore that fails is not tried again at every start.
    QFile::remove(work.file(kRequestName));
    return restoreArchive(work, *archive, now);
}

} // namespace nimbral::housekeeping
