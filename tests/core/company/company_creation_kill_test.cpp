// A company creation killed at a random moment leaves the whole company or nothing that
// passes for kept data. The creation runs in a child program (kill_child.cpp).
#include "core/company/company_register.h"
#include "core/platform/fakes.h"
#include "core/store/catalogue.h"
#include "core/store/global_db.h"
#include "support/test_support.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QThread>
#include <cstdio>
#include <gtest/gtest.h>
#include <random>

using namespace nimbral;
using namespace nimbral::company;

namespace {

const QString kCode = QStringLiteral("ABC12");

// Runs the child on the folder; with a delay, kills it that many microseconds after it
// said "go". True when it ran to its end.
bool runChild(const QString& folder, std::optional<int> killAfterUs) {
    QProcess p;
    p.start(QStringLiteral(NIMBRAL_KILL_CHILD), {folder});
    if (!p.waitForStarted(10000)) {
        ADD_FAILURE() << "the child does not start";
        return false;
    }
    QByteArray out;
    while (!out.contains("go\n") && p.waitForReadyRead(10000))
        out += p.readAllStandardOutput();
    if (killAfterUs) {
        QThread::usleep(static_cast<unsigned long>(*killAfterUs));
        p.kill();
    }
    p.waitForFinished(10000);
    out += p.readAllStandardOutput();
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0 && out.contains("done\n");
}

struct Found {
    int years = 0;          // years with both records of the code
    int records = 0;        // records of the code in company and company2
    bool folder = false;    // the code's folder with every table and RETURN/27EQ
    bool anyFolder = false; // anything under the code's name
    bool kept = false;      // what a New would take for kept data
    QStringList strays;     // anything else left beside the register
};

Found look(const store::WorkFolder& work, bool settle) {
    Found f;
    auto db = store::openGlobalDatabase(work);
    store::Tables global(*db);
    platform::MemoryKeyStore keys;
    Credentials credentials(keys);
    CompanyRegister reg(global, work, credentials);
    if (settle) reg.settleUnfinishedCreations();
    for (const QString& y : CompanyRegister::afreshYears())
        if (reg.hasRecord(kCode, y) &&
            global.count(QStringLiteral("company2"),
                         store::Where::equals(
                             {{QStringLiteral("ccode"), kCode}, {QStringLiteral("year"), y}})) == 1)
            ++f.years;
    for (const QString& t : {QStringLiteral("company"), QStringLiteral("company2")})
        f.records += global.count(t, store::Where::equals({{QStringLiteral("ccode"), kCode}}));
    f.anyFolder = QFileInfo::exists(work.companyDir(kCode));
    if (QFileInfo::exists(work.companyDatabase(kCode))) {
        auto cdb = store::openCompanyDatabase(work, kCode);
        store::Tables tables(*cdb);
        f.folder = QDir(work.return27eqDir(kCode)).exists();
        for (const store::TableDef& def : store::catalogue::companyTables())
            f.folder = f.folder && tables.exists(def.name);
    }
    f.kept = reg.keptDataExists(kCode);
    for (const QString& name :
         QDir(work.root()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot))
        if (!name.startsWith(QStringLiteral("nimbral.db")) && name != kCode) f.strays << name;
    return f;
}

bool whole(const Found& f) {
    return f.years == 3 && f.records == 6 && f.folder;
}
bool nothing(const Found& f) {
    return f.records == 0 && !f.anyFolder && !f.kept;
}

} // namespace

TEST(CompanyCreation, aKillAtAnyMomentLeavesTheWholeCompanyOrNothingThatMisleads) {
    const int runs = qEnvironmentVariableIntValue("NIMBRAL_KILL_RUNS") > 0
                         ? qEnvironmentVariableIntValue("NIMBRAL_KILL_RUNS")
                         : 50;
    // One creation to its end tells how long the moments to kill at last.
    int spanUs = 0;
    {
        test::TempWorkFolder folder;
        store::openGlobalDatabase(store::WorkFolder(folder.path()));
        QElapsedTimer t;
        t.start();
        ASSERT_TRUE(runChild(folder.path(), std::nullopt));
        spanUs = std::max<int>(1000, int(t.nsecsElapsed() / 1000));
        const Found f = look(store::WorkFolder(folder.path()), false);
        ASSERT_TRUE(whole(f));
        EXPECT_TRUE(f.strays.isEmpty()) << f.strays.join(u' ').toStdString();
    }
    const unsigned seed = std::random_device{}();
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, spanUs);
    int wholeRuns = 0, nothingRuns = 0, finishedLater = 0, removedLater = 0;
    for (int run = 0; run < runs; ++run) {
        const int us = delay(random);
        SCOPED_TRACE(QStringLiteral("run %1, killed after %2 us, seed %3")
                         .arg(run)
                         .arg(us)
                         .arg(seed)
                         .toStdString());
        test::TempWorkFolder folder;
        const store::WorkFolder work(folder.path());
        store::openGlobalDatabase(work);
        runChild(folder.path(), us);
        const Found before = look(work, false);
        // The next creation or opening of the company form settles what was cut short.
        const Found after = look(work, true);
        EXPECT_TRUE(whole(after) || nothing(after))
            << "years " << after.years << ", records " << after.records << ", folder "
            << after.folder << ", kept data " << after.kept;
        EXPECT_TRUE(after.strays.isEmpty()) << after.strays.join(u' ').toStdString();
        // Before that, a stray temporary folder is never taken for kept data.
        EXPECT_FALSE(before.kept);
        wholeRuns += whole(after);
        nothingRuns += nothing(after);
        finishedLater += whole(after) && !whole(before);
        removedLater += nothing(after) && !before.strays.isEmpty();
    }
    std::printf("%d kills within 0..%d us: %d whole, %d nothing; settled later: %d finished, "
                "%d removed\n",
                runs, spanUs, wholeRuns, nothingRuns, finishedLater, removedLater);
}
