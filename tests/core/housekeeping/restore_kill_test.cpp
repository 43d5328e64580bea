// A restore killed before each of its moves, and the start that follows: the folder ends
// either restored or as it was, never with the register missing or old and new side by side.
// The restore runs in a forked child that kills itself before the chosen move.
#include "core/housekeeping/restore.h"

#include "core/base/release_calendar.h"
#include "core/housekeeping/backup.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"

#include "support/test_support.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <csignal>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace nimbral;
namespace cal = nimbral::calendar;

namespace {

const QDateTime kNow(QDate::currentDate(), QTime(10, 30));
const QString kAB = QStringLiteral("AB001");
const QString kCD = QStringLiteral("CD002");

// Two companies in the backup, each with one master; after the backup each gets a second
// master and the register a third company, so old and new are told apart everywhere.
struct Folder {
    test::TempWorkFolder folder;
    test::TempWorkFolder backupRoot;
    store::WorkFolder work{folder.path()};
    QString archive;

    Folder() {
        auto db = store::openGlobalDatabase(work);
        store::Tables t(*db);
        for (const QString& code : {kAB, kCD}) {
            t.append(QStringLiteral("company"), {{"ccode", code}, {"year", cal::kTargetYear}});
            store::createCompanyTables(work, code);
            addMaster(code, QStringLiteral("M1"));
        }
        platform::FixedDrives drives{{backupRoot.path()}};
        const auto r = housekeeping::ncback(work, *db, cal::kTargetYear, drives, kNow.date());
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        archive = r.archive;
        for (const QString& code : {kAB, kCD})
            addMaster(code, QStringLiteral("M2"));
        t.append(QStringLiteral("company"), {{"ccode", "ZZ999"}, {"year", cal::kTargetYear}});
    }
    void addMaster(const QString& code, const QString& ocode) const {
        auto c = store::Database::open(work.companyDatabase(code));
        store::Tables(*c).append(QStringLiteral("ot_mast"), {{"ocode", ocode}});
    }
    int masters(const QString& code) const {
        auto c = store::Database::open(work.companyDatabase(code));
        return store::Tables(*c).count(QStringLiteral("ot_mast"));
    }
    int companies() const {
        auto db = store::openGlobalDatabase(work);
        return store::Tables(*db).count(QStringLiteral("company"));
    }
    QStringList entries(const QString& pattern) const {
        return QDir(work.root())
            .entryList({pattern}, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
    }
    // The restore in a child that kills itself before move `at`.
    void killedAt(int at) const {
        EXPECT_EXIT(
            {
                housekeeping::restoreArchive(work, archive, kNow, [at](int move) {
                    if (move == at) raise(SIGKILL);
                });
                _exit(0);
            },
            ::testing::KilledBySignal(SIGKILL), "");
    }
};

QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> out;
    QDirIterator it(root, QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        QFile f(p);
        out.insert(QDir(root).relativeFilePath(p),
                   it.fileInfo().isFile() && f.open(QIODevice::ReadOnly)
                       ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256)
                       : QByteArray());
    }
    return out;
}

// How many moves a whole restore makes (the hook also runs once after the last).
int movesOfARestore() {
    Folder f;
    int seen = 0;
    const auto r = housekeeping::restoreArchive(f.work, f.archive, kNow,
                                                [&](int move) { seen = std::max(seen, move); });
    EXPECT_TRUE(r.ok) << r.message.toStdString();
    return seen;
}

} // namespace

TEST(RestoreKill, aStartAfterAKillBeforeAnyMoveFinishesTheRestore) {
    GTEST_FLAG_SET(death_test_style, "fast");
    const int moves = movesOfARestore();
    // The register and both companies out, then the archive's three in.
    ASSERT_EQ(moves, 6);
    for (int at = 0; at <= moves; ++at) {
        SCOPED_TRACE(at);
        Folder f;
        f.killedAt(at);
        ASSERT_TRUE(QFile::exists(f.work.file(store::kRestoreJournalName)));
        // Nothing opens the folder mid-restore, nor makes an empty register in it.
        const bool hadRegister = QFile::exists(f.work.globalDatabase());
        EXPECT_THROW(store::openGlobalDatabase(f.work), store::StoreError);
        EXPECT_EQ(QFile::exists(f.work.globalDatabase()), hadRegister);

        // The next start.
        const auto settled = housekeeping::runRequestedRestore(f.work, kNow);
        ASSERT_TRUE(settled);
        EXPECT_TRUE(settled->ok) << settled->message.toStdString();
        EXPECT_TRUE(settled->message.contains(QStringLiteral("now finished")));
        EXPECT_EQ(f.companies(), 2);
        EXPECT_EQ(f.masters(kAB), 1);
        EXPECT_EQ(f.masters(kCD), 1);
        EXPECT_TRUE(f.entries(QStringLiteral(".restore-*")).isEmpty());
        EXPECT_FALSE(QFile::exists(f.work.file(store::kRestoreJournalName)));
        // What was replaced is kept whole beside it.
        const QString aside = settled->asideFolder;
        EXPECT_EQ(store::Tables(*store::Database::open(QDir(aside).filePath("nimbral.db")))
                      .count(QStringLiteral("company")),
                  3);
        for (const QString& code : {kAB, kCD})
            EXPECT_EQ(store::Tables(*store::Database::open(
                                        QDir(aside).filePath(code + QStringLiteral("/company.db"))))
                          .count(QStringLiteral("ot_mast")),
                      2);
    }
}

TEST(RestoreKill, aRestoreThatCanNoLongerBeFinishedPutsTheOldFolderBack) {
    GTEST_FLAG_SET(death_test_style, "fast");
    // Killed with the archive's companies in place and no register at all; the staged
    // register is then lost, so the restore cannot be finished.
    Folder f;
    const auto before = snapshot(f.work.root());
    f.killedAt(5);
    ASSERT_FALSE(QFile::exists(f.work.globalDatabase()));
    const QStringList stages = f.entries(QStringLiteral(".restore-*"));
    ASSERT_EQ(stages.size(), 1);
    const QDir stage(f.work.file(stages.first()));
    ASSERT_EQ(stage.entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
              QStringList{QStringLiteral("nimbral.db")});
    ASSERT_TRUE(QFile::remove(stage.filePath(QStringLiteral("nimbral.db"))));

    const auto settled = housekeeping::settleInterruptedRestore(f.work);
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->ok);
    EXPECT_TRUE(settled->message.contains(QStringLiteral("as it was before")))
        << settled->message.toStdString();
    EXPECT_EQ(snapshot(f.work.root()), before);
    EXPECT_EQ(f.companies(), 3);
    EXPECT_EQ(f.masters(kAB), 2);
}

TEST(RestoreKill, theUnpackingFolderOfAKilledRestoreGoesAtTheNextStartOrRestore) {
    for (const bool byRestore : {false, true}) {
        SCOPED_TRACE(byRestore ? "next restore" : "next start");
        Folder f;
        // Killed while unpacking: no journal, a stage with a part of the archive.
        ASSERT_TRUE(QDir(f.work.root()).mkpath(QStringLiteral(".restore-Ab12Cd/AB001")));
        QFile part(f.work.file(QStringLiteral(".restore-Ab12Cd/AB001/company.db")));
        ASSERT_TRUE(part.open(QIODevice::WriteOnly));
        part.write("partial");
        part.close();
        if (byRestore)
            EXPECT_TRUE(housekeeping::restoreArchive(f.work, f.archive, kNow).ok);
        else
            EXPECT_FALSE(housekeeping::runRequestedRestore(f.work, kNow));
        EXPECT_TRUE(f.entries(QStringLiteral(".restore-*")).isEmpty());
        EXPECT_EQ(f.companies(), byRestore ? 2 : 3);
    }
}

TEST(RestoreKill, noFreshRegisterIsMadeOverCompanyFolders) {
    Folder f;
    ASSERT_TRUE(QFile::remove(f.work.globalDatabase()));
    try {
        store::openGlobalDatabase(f.work);
        ADD_FAILURE() << "a register was made over the company folders";
    } catch (const store::StoreError& e) {
        EXPECT_TRUE(e.message().contains(QStringLiteral("holds company folders")))
            << e.message().toStdString();
    }
    EXPECT_FALSE(QFile::exists(f.work.globalDatabase()));
    // The way back the message names works: the restore needs no register.
    EXPECT_TRUE(housekeeping::restoreArchive(f.work, f.archive, kNow).ok);
    EXPECT_EQ(f.companies(), 2);
}

TEST(RestoreKill, aJournalNamingPlacesOutsideTheFolderIsNotFollowed) {
    Folder f;
    const auto before = snapshot(f.work.root());
    QFile j(f.work.file(store::kRestoreJournalName));
    ASSERT_TRUE(j.open(QIODevice::WriteOnly));
    j.write("archive\tx.zip\nstage\t.restore-abcdef\naside\tBEFORE-RESTORE-1\n"
            "move\tnimbral.db\t../stolen.db\n");
    j.close();
    const auto settled = housekeeping::settleInterruptedRestore(f.work);
    ASSERT_TRUE(settled);
    EXPECT_FALSE(settled->ok);
    EXPECT_TRUE(QFile::exists(f.work.globalDatabase()));
    EXPECT_FALSE(QFile::exists(QDir(f.work.root()).filePath("../stolen.db")));
    QFile::remove(f.work.file(store::kRestoreJournalName));
    EXPECT_EQ(snapshot(f.work.root()), before);
}
