#include "core/housekeeping/restore.h"

#include "core/base/release_calendar.h"
#include "core/housekeeping/backup.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"

#include "core/store/error_text.h"
#include "support/company_store.h"
#include "support/small_disk.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

using namespace nimbral;
namespace cal = nimbral::calendar;

namespace {

const QDate kToday(QDate::currentDate());
// Built from kToday, so it has to stay below it: constants of one file are initialised in the
// order they are defined.
const QDateTime kNow(kToday, QTime(10, 30));

// AB001 of the target year (in the backups) and CD002 of the source year (not in them).
struct Data : test::GlobalStore {
    test::TempWorkFolder backupRoot;
    platform::FixedDrives drives{{backupRoot.path()}};

    Data() {
        store::Tables t(*globalDb);
        t.append(QStringLiteral("company"), {{"ccode", "AB001"}, {"year", cal::kTargetYear}});
        t.append(QStringLiteral("company"), {{"ccode", "CD002"}, {"year", cal::kSourceYear}});
        store::createCompanyTables(work, QStringLiteral("AB001"));
        store::createCompanyTables(work, QStringLiteral("CD002"));
        addMaster(QStringLiteral("AB001"), QStringLiteral("M1"));
    }
    void addMaster(const QString& code, const QString& ocode) {
        auto c = store::Database::open(work.companyDatabase(code));
        store::Tables(*c).append(QStringLiteral("ot_mast"), {{"ocode", ocode}});
    }
    int masters(const QString& code) {
        auto c = store::Database::open(work.companyDatabase(code));
        return store::Tables(*c).count(QStringLiteral("ot_mast"));
    }
    int companies() { return store::Tables(*globalDb).count(QStringLiteral("company")); }
    QString backup() {
        const auto r = housekeeping::ncback(work, *globalDb, cal::kTargetYear, drives, kToday);
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return r.archive;
    }
};

// An archive of the given entries (name -> bytes; a name ending in '/' is a folder).
QString writeZip(const QString& path, const QList<std::pair<QString, QByteArray>>& entries) {
    int code = 0;
    zip_t* za = zip_open(QFile::encodeName(path).constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    for (const auto& [name, bytes] : entries) {
        if (name.endsWith(u'/')) {
            zip_dir_add(za, name.toUtf8().constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The last argument of zip_source_buffer hands the buffer to libzip, which releases it
        // with free, so it must come from malloc. The bytes are read only at zip_close, so a
        // pointer into the caller's data would have to live until then.
        void* copy = malloc(size_t(bytes.size()));
        memcpy(copy, bytes.constData(), size_t(bytes.size()));
        zip_source_t* src = zip_source_buffer(za, copy, zip_uint64_t(bytes.size()), 1);
        zip_file_add(za, name.toUtf8().constData(), src, ZIP_FL_ENC_UTF_8);
    }
    zip_close(za);
    return path;
}

QByteArray fileBytes(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The working folder's names and the bytes of every file in it, to see that nothing moved.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> out;
    // Hidden entries are included so that leftovers with a leading dot show up as a difference
    // too.
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // A folder is entered with empty bytes, so a folder that appears or vanishes changes the
        // map even when it holds no files.
        out.insert(QDir(root).relativeFilePath(p),
                   it.fileInfo().isFile()
                       ? QCryptographicHash::hash(fileBytes(p), QCryptographicHash::Sha256)
                       : QByteArray());
    }
    return out;
}

} // namespace

TEST(Restore, putsBackTheDataAsAtTheBackupAndKeepsWhatItReplaced) {
    Data d;
    const QString archive = d.backup();
    d.addMaster(QStringLiteral("AB001"), QStringLiteral("M2"));
    d.addMaster(QStringLiteral("CD002"), QStringLiteral("C1"));
    store::Tables(*d.globalDb).append(QStringLiteral("company"), {{"ccode", "ZZ999"}});
    ASSERT_EQ(d.companies(), 3);

    ASSERT_TRUE(housekeeping::checkRestoreArchive(archive).ok);
    ASSERT_TRUE(housekeeping::requestRestore(d.work, archive));
    d.globalDb.reset(); // as at start-up: the global database is not open yet
    const auto result = housekeeping::runRequestedRestore(d.work, kNow);
    ASSERT_TRUE(result && result->ok) << (result ? result->message.toStdString() : "no request");
    EXPECT_FALSE(housekeeping::requestedRestore(d.work));

    d.globalDb = store::openGlobalDatabase(d.work);
    EXPECT_EQ(d.companies(), 2);
    EXPECT_EQ(d.masters(QStringLiteral("AB001")), 1);
    // A company the archive does not hold is left as it is.
    EXPECT_EQ(d.masters(QStringLiteral("CD002")), 1);
    // The replaced files are kept, whole.
    const auto kept = store::Database::open(QDir(result->asideFolder).filePath("nimbral.db"));
    EXPECT_EQ(store::Tables(*kept).count(QStringLiteral("company")), 3);
    EXPECT_TRUE(QFile::exists(QDir(result->asideFolder).filePath("AB001/company.db")));
    EXPECT_FALSE(QFile::exists(QDir(result->asideFolder).filePath("CD002")));
}

TEST(Restore, refusesACraftedOrDamagedArchiveAndChangesNothing) {
    Data d;
    const QString good = d.backup();
    QTemporaryDir tmp;
    QTemporaryDir extracted;
    // A good global database, and one with its pages overwritten behind a valid CRC.
    const QString copy = tmp.filePath(QStringLiteral("copy.db"));
    d.globalDb->copyTo(copy);
    const QByteArray globalBytes = fileBytes(copy);
    QByteArray damaged = globalBytes;
    for (qsizetype i = 4096 + 8; i < damaged.size(); i += 3)
        damaged[i] = char(0xA5);
    const QByteArray master = fileBytes(d.work.companyDatabase(QStringLiteral("AB001")));

    const struct {
        const char* label;
        QList<std::pair<QString, QByteArray>> entries;
    } cases[] = {
        {"an entry climbing out", {{"nimbral.db", globalBytes}, {"../evil.txt", "x"}}},
        {"an entry climbing out of a company",
         {{"nimbral.db", globalBytes}, {"AB001/../../evil.txt", "x"}}},
        {"a file that is no part of the data", {{"nimbral.db", globalBytes}, {"nimbral", "x"}}},
        {"a damaged global database", {{"nimbral.db", damaged}}},
        {"a damaged company database",
         {{"nimbral.db", globalBytes}, {"AB001/", {}}, {"AB001/company.db", damaged}}},
        {"no global database", {{"AB001/", {}}, {"AB001/company.db", master}}},
    };
    d.globalDb.reset();
    const auto before = snapshot(d.work.root());
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        const QString path =
            writeZip(tmp.filePath(QString::fromLatin1(c.label) + ".zip"), c.entries);
        EXPECT_FALSE(housekeeping::checkRestoreArchive(path).ok);
        const auto result = housekeeping::restoreArchive(d.work, path, kNow);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("The backup")))
            << result.message.toStdString();
        EXPECT_EQ(snapshot(d.work.root()), before);
        EXPECT_FALSE(QFile::exists(QDir(d.work.root()).filePath("../evil.txt")));
    }
    // The real backup still restores.
    EXPECT_TRUE(housekeeping::restoreArchive(d.work, good, kNow).ok);
}

// A restore onto a disk that fills says so in plain words and leaves the folder as it was.
TEST(Restore, aFullDiskIsToldAndChangesNothing) {
    test::SmallDisk disk("size=1m");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk is not allowed here";
    const store::WorkFolder work(disk.path());
    { auto db = store::openGlobalDatabase(work); }
    QTemporaryDir tmp;
    const QString big = tmp.filePath(QStringLiteral("nimbral.db"));
    {
        auto db = store::Database::open(big);
        db->execScript(QStringLiteral("CREATE TABLE pad (b BLOB); "
                                      "INSERT INTO pad VALUES (zeroblob(3000000));"));
    }
    const QString path = writeZip(tmp.filePath(QStringLiteral("big.zip")),
                                  {{QStringLiteral("nimbral.db"), fileBytes(big)}});
    const auto before = snapshot(work.root());
    const auto result = housekeeping::restoreArchive(work, path, kNow);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.endsWith(store::diskFullText(QDir(disk.path()).absolutePath())))
        << result.message.toStdString();
    EXPECT_EQ(snapshot(work.root()), before);
}

TEST(Restore, listsExitAndUpgradeBackupsNewestFirst) {
    Data d;
    const QString exit = d.backup();
    const QString upgrade =
        housekeeping::upgradeBackup(d.work, *d.globalDb, cal::kTargetYear, d.drives, kToday)
            .archive;
    QFile(exit).setFileTime(kNow.addDays(-1), QFileDevice::FileModificationTime);
    QFile(upgrade).setFileTime(kNow, QFileDevice::FileModificationTime);
    QFile stray(QFileInfo(exit).absoluteDir().filePath(QStringLiteral("notes.zip")));
    stray.open(QIODevice::WriteOnly);

    const auto list = housekeeping::listBackupArchives(d.work, d.drives);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0].path, upgrade);
    EXPECT_TRUE(list[0].upgrade);
    EXPECT_EQ(list[1].path, exit);
    EXPECT_EQ(list[1].size, QFileInfo(exit).size());
}
