#include "core/housekeeping/backup.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"

#include "core/store/error_text.h"
#include "support/company_store.h"
#include "support/small_disk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace nimbral;

namespace {
// The archive is named after this day: 15 July 2026 gives 20260715.zip.
const QDate kToday(2026, 7, 15);

struct Data : test::GlobalStore {
    test::TempWorkFolder backupRoot;
    store::Tables& tables = global;
    Data() {
        for (const auto& [code, year] :
             {std::pair{"AB001", "2026-27"}, std::pair{"CD002", "2026-27"},
              std::pair{"EF003", "2025-26"}, std::pair{"AB001", "2025-26"}}) {
            tables.append(QStringLiteral("company"),
                          {{QStringLiteral("ccode"), QString::fromLatin1(code)},
                           {QStringLiteral("year"), QString::fromLatin1(year)}});
            store::createCompanyTables(work, QString::fromLatin1(code));
        }
        QFile ret(
            QDir(work.return27eqDir(QStringLiteral("AB001"))).filePath(QStringLiteral("27EQ.txt")));
        EXPECT_TRUE(ret.open(QIODevice::WriteOnly));
        ret.write("FH^1\n");
    }
    QDate backdt() { return tables.first(QStringLiteral("backdt"))->date(QStringLiteral("date")); }
};

// Lists the entry names one to a line by means of the unzip program, which must be installed. If
// it cannot be run the list is empty, and the search for the wanted names fails.
QStringList listing(const QString& archive) {
    QProcess p;
    p.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), archive});
    p.waitForFinished();
    return QString::fromUtf8(p.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
}
} // namespace

TEST(ExitBackup, writesACheckedArchiveOfTheGlobalDatabaseAndTheYearsCompanies) {
    Data d;
    platform::FixedDrives drives({d.backupRoot.path()});
    QList<int> percents;
    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday,
                             [&](const housekeeping::BackupProgress& p) { percents << p.percent; });
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.archive,
              QDir(d.backupRoot.path()).filePath(QStringLiteral("BACKTCS/20260715.zip")));
    EXPECT_EQ(percents.last(), 100);
    EXPECT_EQ(d.backdt(), kToday);

    QProcess test;
    test.start(QStringLiteral("unzip"), {QStringLiteral("-tq"), result.archive});
    ASSERT_TRUE(test.waitForFinished());
    EXPECT_EQ(test.exitCode(), 0) << test.readAllStandardOutput().constData();

    const QStringList names = listing(result.archive);
    for (const char* want : {"nimbral.db", "AB001/company.db", "AB001/RETURN/27EQ/",
                             "AB001/RETURN/27EQ/27EQ.txt", "CD002/company.db"})
        EXPECT_TRUE(names.contains(QString::fromLatin1(want))) << want;
    for (const QString& n : names) {
        EXPECT_FALSE(n.startsWith(QStringLiteral("EF003"))) << "another year's company";
        EXPECT_FALSE(n.endsWith(QStringLiteral("-wal")) || n.endsWith(QStringLiteral("-shm")))
            << n.toStdString();
        EXPECT_FALSE(n.startsWith(u'/') || n.contains(QStringLiteral(".."))) << n.toStdString();
    }
    // The copies are whole databases, not the live files' first pages.
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"),
                {QStringLiteral("-q"), result.archive, QStringLiteral("nimbral.db"),
                 QStringLiteral("-d"), d.backupRoot.file(QStringLiteral("out"))});
    ASSERT_TRUE(unzip.waitForFinished());
    auto copy = store::Database::open(d.backupRoot.file(QStringLiteral("out/nimbral.db")));
    EXPECT_EQ(store::Tables(*copy).count(QStringLiteral("company")), 4);

    // A second backup on the same day replaces the archive and leaves nothing else.
    ASSERT_TRUE(
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday).ok);
    EXPECT_EQ(QDir(d.backupRoot.file(QStringLiteral("BACKTCS"))).entryList(QDir::Files),
              QStringList{QStringLiteral("20260715.zip")});
}

TEST(ExitBackup, aPlaceThatCannotTakeItIsReportedAndLeavesTheDateAlone) {
    Data d;
    QFile plain(d.backupRoot.file(QStringLiteral("plainfile")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    const QStringList cases[] = {
        {},                                               // no backup place at all
        {d.work.root()},                                  // inside the working folder
        {d.backupRoot.file(QStringLiteral("plainfile"))}, // BACKTCS cannot be made under a file
    };
    for (const QStringList& roots : cases) {
        platform::FixedDrives drives(roots);
        const auto result =
            housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
        EXPECT_FALSE(result.ok) << roots.join(u',').toStdString();
        EXPECT_TRUE(result.message.startsWith(QStringLiteral("Backup not taken : ")))
            << result.message.toStdString();
        EXPECT_FALSE(d.backdt().isValid());
    }
    EXPECT_FALSE(QDir(d.work.file(QStringLiteral("BACKTCS"))).exists());
}

// A backup place whose disk fills says so in plain words and keeps no part of an archive.
TEST(ExitBackup, aFullDiskIsToldAndLeavesNoArchive) {
    Data d;
    test::SmallDisk disk("size=16k");
    if (!disk.mounted()) GTEST_SKIP() << "mounting a small disk is not allowed here";
    platform::FixedDrives drives({disk.path()});
    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
    ASSERT_FALSE(result.ok);
    const QString folder = QDir(disk.path()).filePath(QStringLiteral("BACKTCS"));
    EXPECT_EQ(result.message.toStdString(),
              (QStringLiteral("Backup not taken : ") + store::diskFullText(folder)).toStdString());
    EXPECT_FALSE(d.backdt().isValid());
    EXPECT_TRUE(QDir(folder).entryList({QStringLiteral("*.zip*")}, QDir::Files).isEmpty());
}

TEST(ExitBackup, aDamagedArchiveFailsTheReadBack) {
    Data d;
    platform::FixedDrives drives({d.backupRoot.path()});
    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
    ASSERT_TRUE(result.ok);
    EXPECT_TRUE(housekeeping::checkArchive(result.archive).isEmpty());
    EXPECT_FALSE(
        housekeeping::checkArchive(result.archive, {QStringLiteral("nimbral.db")}).isEmpty())
        << "holds more than expected";
    QFile f(result.archive);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    QByteArray bytes = f.readAll();
    // Flip bytes inside the first entry's data, past its local header.
    for (int i = 200; i < 400; ++i)
        bytes[i] = char(bytes[i] ^ 0x5a);
    f.seek(0);
    f.write(bytes);
    f.close();
    EXPECT_FALSE(housekeeping::checkArchive(result.archive).isEmpty());
}

TEST(ExitBackup, aFileSystemRootTakesTheFolderDirectlyAndNeverInsideTheWorkingFolder) {
    const store::WorkFolder elsewhere(QStringLiteral("/tmp/nimbral-work"));
    // The root already ends in a slash, so joining must not give //BACKTCS.
    EXPECT_EQ(housekeeping::backupFolder(elsewhere, platform::FixedDrives({QStringLiteral("/")})),
              QStringLiteral("/BACKTCS"));
    // Started in a root folder: BACKTCS under that root is inside it.
    const store::WorkFolder atRoot(QStringLiteral("/"));
    // The result converts to false when no offered place can be used.
    EXPECT_FALSE(housekeeping::backupFolder(atRoot, platform::FixedDrives({QStringLiteral("/")})));
}

TEST(ExitBackup, aCompanyOfTheYearThatCannotBeArchivedFailsTheBackup) {
    // A code that names no folder of its own, and a company whose folder is gone.
    for (const char* code : {"../X", "GH004"}) {
        SCOPED_TRACE(code);
        Data d;
        d.tables.append(QStringLiteral("company"),
                        {{QStringLiteral("ccode"), QString::fromLatin1(code)},
                         {QStringLiteral("year"), QStringLiteral("2026-27")}});
        platform::FixedDrives drives({d.backupRoot.path()});
        const auto result =
            housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
        EXPECT_FALSE(result.ok);
        EXPECT_TRUE(result.message.contains(QString::fromLatin1(code)))
            << result.message.toStdString();
        EXPECT_FALSE(d.backdt().isValid());
        EXPECT_FALSE(QFileInfo::exists(
            QDir(d.backupRoot.path()).filePath(QStringLiteral("BACKTCS/20260715.zip"))));
    }
}

TEST(ExitBackup, theLeftoversOfABackupCutShortAreRemovedByTheNextOne) {
    Data d;
    platform::FixedDrives drives({d.backupRoot.path()});
    const QDir backtcs(d.backupRoot.file(QStringLiteral("BACKTCS")));
    ASSERT_TRUE(backtcs.mkpath(QStringLiteral(".")));
    auto plant = [](const QString& path) {
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly)) << path.toStdString();
        f.write("left over");
    };
    // The archive before its check, libzip's file before it is renamed, and the copies of
    // the databases of a backup whose program was killed.
    const QStringList unfinished = {backtcs.filePath(QStringLiteral("20260714.zip.part")),
                                    backtcs.filePath(QStringLiteral("20260714.zip.part.k3Xq9Z"))};
    const QStringList kept = {backtcs.filePath(QStringLiteral("20260714.zip")),
                              backtcs.filePath(QStringLiteral("notes.txt"))};
    for (const QString& f : unfinished + kept)
        plant(f);
    QTemporaryDir killed(QDir::temp().filePath(QStringLiteral("nimbral-backup-XXXXXX")));
    killed.setAutoRemove(false);
    ASSERT_TRUE(QDir(killed.path()).mkpath(QStringLiteral("AB001")));
    plant(killed.filePath(QStringLiteral("nimbral.db")));
    plant(killed.filePath(QStringLiteral("AB001/company.db")));
    // Its lock beside it, left empty by the kill.
    plant(killed.path() + QStringLiteral(".lock"));
    QFile(killed.path() + QStringLiteral(".lock")).resize(0);
    // A backup still running (here: its lock held) keeps its copies.
    QTemporaryDir running(QDir::temp().filePath(QStringLiteral("nimbral-backup-XXXXXX")));
    QLockFile runningLock(running.path() + QStringLiteral(".lock"));
    ASSERT_TRUE(runningLock.tryLock(0));

    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    for (const QString& f : unfinished)
        EXPECT_FALSE(QFileInfo::exists(f)) << f.toStdString();
    for (const QString& f : kept)
        EXPECT_TRUE(QFileInfo::exists(f)) << f.toStdString();
    EXPECT_FALSE(QFileInfo::exists(killed.path()));
    QDir(killed.path()).removeRecursively();
    EXPECT_FALSE(QFileInfo::exists(killed.path() + QStringLiteral(".lock")));

    // Start-up may do the same, and hears what went.
    plant(unfinished[0]);
    const QStringList removed = housekeeping::removeBackupLeftovers(d.work, drives);
    EXPECT_TRUE(removed.contains(unfinished[0])) << removed.join(u',').toStdString();
    EXPECT_FALSE(QFileInfo::exists(unfinished[0]));
    EXPECT_TRUE(QFileInfo::exists(runningLock.fileName()));
    EXPECT_TRUE(QFileInfo::exists(running.path()));
    EXPECT_FALSE(QFileInfo::exists(backtcs.filePath(QStringLiteral("backup.lock"))));
}

// A backup killed between making its lock file and writing its process number into it
// leaves the file empty; nobody holds it, so the next backup goes ahead.
TEST(ExitBackup, anEmptyLockLeftByAKilledBackupDoesNotStopTheNext) {
    Data d;
    platform::FixedDrives drives({d.backupRoot.path()});
    const QDir backtcs(d.backupRoot.file(QStringLiteral("BACKTCS")));
    ASSERT_TRUE(backtcs.mkpath(QStringLiteral(".")));
    QFile left(backtcs.filePath(QStringLiteral("backup.lock")));
    ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    left.close();

    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
    EXPECT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(d.backdt(), kToday);
}

TEST(ExitBackup, aBackupBeingWrittenIntoTheFolderIsLeftAlone) {
    Data d;
    platform::FixedDrives drives({d.backupRoot.path()});
    const QDir backtcs(d.backupRoot.file(QStringLiteral("BACKTCS")));
    ASSERT_TRUE(backtcs.mkpath(QStringLiteral(".")));
    QLockFile other(backtcs.filePath(QStringLiteral("backup.lock")));
    ASSERT_TRUE(other.tryLock(0));
    QFile theirs(backtcs.filePath(QStringLiteral("20260715.zip.part")));
    ASSERT_TRUE(theirs.open(QIODevice::WriteOnly));
    theirs.close();

    const auto result =
        housekeeping::ncback(d.work, *d.globalDb, QStringLiteral("2026-27"), drives, kToday);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.contains(QStringLiteral("another backup")))
        << result.message.toStdString();
    EXPECT_FALSE(d.backdt().isValid());
    EXPECT_TRUE(theirs.exists());
    EXPECT_FALSE(housekeeping::removeBackupLeftovers(d.work, drives).contains(theirs.fileName()));
    EXPECT_TRUE(theirs.exists());
}
