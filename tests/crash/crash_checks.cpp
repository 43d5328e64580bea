#include "crash/crash_checks.h"

#include "core/base/release_calendar.h"
#include "core/housekeeping/backup.h"
#include "core/store/database.h"
#include "core/store/paths.h"
#include "core/store/table.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <exception>
#include <zip.h>

namespace nimbral::crash {

namespace {

namespace cal = nimbral::calendar;

qint64 scalar(store::Database& db, const QString& sql, const QVariantList& params = {}) {
    store::Statement st = db.prepare(sql, params);
    return st.step() && !st.isNull(0) ? st.integer(0) : 0;
}
QString text(store::Database& db, const QString& sql, const QVariantList& params = {}) {
    store::Statement st = db.prepare(sql, params);
    return st.step() && !st.isNull(0) ? st.text(0) : QString();
}
bool hasTable(store::Database& db, const QString& name) {
    return scalar(db,
                  QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type = 'table' AND "
                                 "name = ?"),
                  {name}) > 0;
}
QString digest(const QByteArray& bytes) {
    return QString::fromLatin1(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex().left(16));
}
QString fileDigest(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) return QStringLiteral("none");
    return digest(f.readAll());
}

// The entries of an archive by name, size and CRC: the same data give the same text, whatever
// the times stamped in the archive.
QString archiveContents(const QString& path) {
    if (!QFileInfo::exists(path)) return QStringLiteral("none");
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!za) return QStringLiteral("unreadable");
    QStringList entries;
    for (zip_int64_t i = 0; i < zip_get_num_entries(za, 0); ++i) {
        zip_stat_t st;
        zip_stat_init(&st);
        if (zip_stat_index(za, zip_uint64_t(i), 0, &st) == 0)
            entries << QStringLiteral("%1:%2:%3")
                           .arg(QString::fromUtf8(st.name))
                           .arg(st.size)
                           .arg(st.crc);
    }
    zip_close(za);
    entries.sort();
    return digest(entries.join(u',').toUtf8());
}

// The company folders of the working folder that hold a database.
QStringList companyCodes(const store::WorkFolder& work) {
    QStringList codes;
    for (const QString& name : QDir(work.root()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
        if (QFileInfo::exists(work.companyDatabase(name))) codes << name;
    return codes;
}

QStringList archivesIn(const QString& folder) {
    QStringList out;
    for (const QString& name : QDir(folder).entryList({QStringLiteral("*.zip")}, QDir::Files))
        out << QDir(folder).filePath(name);
    return out;
}
QStringList backupFolders(const QString& run) {
    return {QDir(backupDir(run)).filePath(housekeeping::kBackupFolder),
            store::WorkFolder(workDir(run)).file(housekeeping::kBackupFolder)};
}

// What a payment or deposit field holds, in paise.
qint64 scaleToPaise(store::Tables& t, const QString& table, const QString& field) {
    int decimals = t.layoutOf(table)->field(field)->decimals;
    qint64 f = 1;
    for (; decimals < 2; ++decimals)
        f *= 10;
    return f;
}

void adjustmentInvariants(const QString& code, store::Database& db, QStringList& out) {
    if (!hasTable(db, QStringLiteral("payment")) || !hasTable(db, QStringLiteral("dep_adj")))
        return;
    const qint64 wrong = scalar(
        db, QStringLiteral("SELECT count(*) FROM payment p WHERE COALESCE(p.adj_amt, 0) <> "
                           "(SELECT COALESCE(SUM(a.adj_amt), 0) FROM dep_adj a WHERE a.year = "
                           "p.year AND a.pdno = p.dno)"));
    if (wrong)
        out << QStringLiteral(
                   "%1: %2 collections whose adjusted amount is not the sum of their links")
                   .arg(code)
                   .arg(wrong);
    const qint64 orphans = scalar(
        db, QStringLiteral("SELECT count(*) FROM dep_adj a WHERE NOT EXISTS (SELECT 1 FROM payment "
                           "p WHERE p.year = a.year AND p.dno = a.pdno)"));
    if (orphans) out << QStringLiteral("%1: %2 links to no collection").arg(code).arg(orphans);
    store::Tables t(db);
    const qint64 dep = scaleToPaise(t, QStringLiteral("dp_trans"), QStringLiteral("tds"));
    const qint64 over = scalar(
        db,
        QStringLiteral("SELECT count(*) FROM dp_trans d WHERE (SELECT COALESCE(SUM(a.adj_amt), 0) "
                       "FROM dep_adj a WHERE a.year = d.year AND a.ddno = d.dno) > "
                       "(COALESCE(d.tds, 0) + COALESCE(d.surcharge, 0) + COALESCE(d.cess, 0)) * ?"),
        {dep});
    if (over) out << QStringLiteral("%1: %2 deposits over-adjusted").arg(code).arg(over);
}

} // namespace

QStringList invariants(const QString& run) {
    QStringList out;
    const store::WorkFolder work(workDir(run));
    try {
        QStringList paths{work.globalDatabase()};
        const QStringList codes = companyCodes(work);
        for (const QString& code : codes)
            paths << work.companyDatabase(code);
        for (int i = 0; i < paths.size(); ++i) {
            if (!QFileInfo::exists(paths[i])) continue;
            auto db = store::Database::open(paths[i]);
            const QString check = text(*db, QStringLiteral("PRAGMA integrity_check"));
            if (check != u"ok")
                out << QStringLiteral("%1: integrity check says %2").arg(paths[i], check);
            if (i > 0) adjustmentInvariants(codes[i - 1], *db, out);
        }
    } catch (const store::StoreError& e) {
        out << QStringLiteral("a database does not open: ") + e.message();
    }
    for (const QString& folder : backupFolders(run))
        for (const QString& archive : archivesIn(folder))
            if (const QString why = housekeeping::checkArchive(archive); !why.isEmpty())
                out << QStringLiteral("%1 counts as a backup but is not whole: %2")
                           .arg(QFileInfo(archive).fileName(), why);
    return out;
}

Facts facts(Kind kind, const QString& run) {
    Facts f;
    const store::WorkFolder work(workDir(run));
    {
        auto g = store::Database::open(work.globalDatabase());
        f[QStringLiteral("backdt")] = text(*g, QStringLiteral("SELECT date FROM backdt"));
        if (kind == Kind::Upgrade) {
            const QVariantList years{cal::kTargetYear, cal::kNextYear};
            const QString records =
                text(*g,
                     QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT ccode || year || "
                                    "COALESCE(cname, '') || COALESCE(l_date, '') AS x FROM company "
                                    "WHERE year IN (?, ?) ORDER BY x)"),
                     years);
            f[QStringLiteral("register")] =
                digest(records.toUtf8()) + u'/' +
                QString::number(
                    scalar(*g, QStringLiteral("SELECT count(*) FROM company2 WHERE year IN (?, ?)"),
                           years));
        }
        if (kind == Kind::EReturn)
            f[QStringLiteral("ack")] =
                text(*g, QStringLiteral("SELECT P27Q1 FROM company WHERE ccode = ? AND year = ?"),
                     {kCode, kYear});
    }
    if (kind == Kind::Upgrade) {
        for (const QString& code : companyCodes(work)) {
            auto db = store::Database::open(work.companyDatabase(code));
            const QString masters =
                text(*db,
                     QStringLiteral("SELECT group_concat(x, ',') FROM (SELECT ocode || '|' || name "
                                    "AS x FROM ot_mast WHERE year = ? ORDER BY x)"),
                     {cal::kTargetYear});
            const qint64 marks =
                hasTable(*db, QStringLiteral("nimbral_upgrade"))
                    ? scalar(*db, QStringLiteral("SELECT count(*) FROM nimbral_upgrade"))
                    : 0;
            f[QStringLiteral("carried:") + code] =
                digest(masters.toUtf8()) + u'/' + QString::number(marks);
        }
    }
    if (QFileInfo::exists(work.companyDatabase(kCode))) {
        auto db = store::Database::open(work.companyDatabase(kCode));
        f[QStringLiteral("adjusted")] =
            QString::number(scalar(*db, QStringLiteral("SELECT SUM(adj_amt) FROM payment")));
        f[QStringLiteral("links")] =
            QString::number(scalar(*db, QStringLiteral("SELECT count(*) FROM dep_adj")));
        f[QStringLiteral("rows")] =
            QStringLiteral("%1/%2/%3")
                .arg(scalar(*db, QStringLiteral("SELECT count(*) FROM payment")))
                .arg(scalar(*db, QStringLiteral("SELECT count(*) FROM dp_trans")))
                .arg(scalar(*db, QStringLiteral("SELECT count(*) FROM ot_mast")));
    }
    if (kind == Kind::Backup || kind == Kind::BackupAgain)
        f[QStringLiteral("archive")] =
            archiveContents(QDir(backupDir(run))
                                .filePath(housekeeping::kBackupFolder + u'/' +
                                          housekeeping::archiveName(kBackupDay)));
    if (kind == Kind::Import)
        f[QStringLiteral("file")] =
            QFileInfo::exists(importFile(run)) ? QStringLiteral("kept") : QStringLiteral("gone");
    if (kind == Kind::EReturn) {
        // Every file of the return folders by its name, temporary ones included.
        QDirIterator it(work.companyDir(kCode) + QStringLiteral("/RETURN"), QDir::Files,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            const QString path = it.next();
            f[QStringLiteral("file:") + QDir(work.root()).relativeFilePath(path)] =
                fileDigest(path);
        }
    }
    return f;
}

namespace {

// Whether a fact holds the value it had before the write or the one it has after a whole run.
void oneOfTwo(const QString& key, const Facts& now, const Facts& before, const Facts& after,
              QStringList& out) {
    const QString v = now.value(key);
    if (v != before.value(key) && v != after.value(key))
        out << QStringLiteral("%1 is %2: neither as before (%3) nor as after (%4)")
                   .arg(key, v, before.value(key), after.value(key));
}

QString archiveOf(Kind kind, const QString& run, const QString& backdt) {
    const QDate day = QDate::fromString(backdt, Qt::ISODate);
    const QString name = kind == Kind::Upgrade ? housekeeping::upgradeArchiveName(day)
                                               : housekeeping::archiveName(day);
    return QDir(backupDir(run)).filePath(housekeeping::kBackupFolder + u'/' + name);
}

QStringList sameFacts(const Facts& now, const Facts& after, const QStringList& skip = {}) {
    QStringList out;
    for (auto it = after.cbegin(); it != after.cend(); ++it)
        if (!skip.contains(it.key()) && now.value(it.key()) != it.value())
            out << QStringLiteral("after the write was done again, %1 is %2, not %3")
                       .arg(it.key(), now.value(it.key()), it.value());
    for (auto it = now.cbegin(); it != now.cend(); ++it)
        if (!after.contains(it.key()))
            out << QStringLiteral("after the write was done again, %1 stays behind").arg(it.key());
    return out;
}

} // namespace

QStringList afterKill(Kind kind, const QString& run, const Facts& before, const Facts& after) {
    QStringList out;
    const Facts now = facts(kind, run);
    switch (kind) {
    case Kind::Adjust:
    case Kind::CancelMonth:
        break; // the invariants say it all
    case Kind::Import:
        oneOfTwo(QStringLiteral("rows"), now, before, after, out);
        if (now.value(QStringLiteral("rows")) == before.value(QStringLiteral("rows")) &&
            now.value(QStringLiteral("file")) != u"kept")
            out << QStringLiteral("the import file is gone but its rows are not in");
        break;
    case Kind::Upgrade: {
        bool anyCarried = false;
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("carried:"))) {
                oneOfTwo(it.key(), now, before, after, out);
                anyCarried = anyCarried || now.value(it.key()) != before.value(it.key());
            }
        oneOfTwo(QStringLiteral("register"), now, before, after, out);
        oneOfTwo(QStringLiteral("backdt"), now, before, after, out);
        const bool registerCarried =
            now.value(QStringLiteral("register")) == after.value(QStringLiteral("register"));
        if (registerCarried !=
            (now.value(QStringLiteral("backdt")) == after.value(QStringLiteral("backdt"))))
            out << QStringLiteral("the register and the backup date were not carried together");
        if (registerCarried)
            for (auto it = after.cbegin(); it != after.cend(); ++it)
                if (it.key().startsWith(QStringLiteral("carried:")) &&
                    now.value(it.key()) != it.value())
                    out << QStringLiteral("the register is carried before %1").arg(it.key());
        if (anyCarried && !QFileInfo::exists(archiveOf(kind, run, after.value("backdt"))))
            out << QStringLiteral("a company was carried before the upgrade backup was in place");
        break;
    }
    case Kind::EReturn:
        oneOfTwo(QStringLiteral("ack"), now, before, after, out);
        for (auto it = after.cbegin(); it != after.cend(); ++it)
            if (it.key().startsWith(QStringLiteral("file:")))
                oneOfTwo(it.key(), now, before, after, out);
        break;
    case Kind::Backup:
    case Kind::BackupAgain:
        oneOfTwo(QStringLiteral("backdt"), now, before, after, out);
        oneOfTwo(QStringLiteral("archive"), now, before, after, out);
        break;
    }
    // A backup date set says a backup of that day is whole in its place.
    if ((kind == Kind::Upgrade || kind == Kind::Backup || kind == Kind::BackupAgain) &&
        !now.value(QStringLiteral("backdt")).isEmpty()) {
        const QString archive = archiveOf(kind, run, now.value(QStringLiteral("backdt")));
        if (!QFileInfo::exists(archive))
            out << QStringLiteral("the backup date says %1 but there is no %2")
                       .arg(now.value(QStringLiteral("backdt")), QFileInfo(archive).fileName());
    }
    return out;
}

QStringList afterResume(Kind kind, const QString& run, const Facts& before, const Facts& after) {
    QStringList out;
    const Facts now = facts(kind, run);
    // A write already whole is not done again (a second backup would hold the date the first
    // one set), and an import in stays in: a second one would be a second copy of the quarter.
    const bool again =
        now != after && !(kind == Kind::Import &&
                          now.value(QStringLiteral("rows")) == after.value(QStringLiteral("rows")));
    if (again) {
        try {
            work(kind, run);
        } catch (const store::StoreError& e) {
            return {QStringLiteral("the write does not finish after the kill: ") + e.message()};
        } catch (const std::exception& e) {
            return {QStringLiteral("the write does not finish after the kill: ") +
                    QString::fromLocal8Bit(e.what())};
        }
    }
    Q_UNUSED(before);
    const Facts done = facts(kind, run);
    // A file the import could not delete after its rows went in is told about, not an error.
    out << sameFacts(done, after, again ? QStringList{} : QStringList{QStringLiteral("file")});
    // A backup first clears the staging copies a killed one left in the temporary folder.
    if (again && (kind == Kind::Backup || kind == Kind::BackupAgain) &&
        !QDir::temp()
             .entryList({QStringLiteral("nimbral-backup-*")}, QDir::Dirs | QDir::NoDotAndDotDot)
             .isEmpty())
        out << QStringLiteral("the staging copies of a killed backup stay after the next backup");
    for (const QString& folder : backupFolders(run))
        if (!QDir(folder).entryList({QStringLiteral("*.part")}, QDir::Files).isEmpty())
            out << QStringLiteral("a cut-short archive stays in %1 after a backup")
                       .arg(QFileInfo(folder).fileName());
    return out;
}

} // namespace nimbral::crash
