#include "core/housekeeping/upgrade.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"

#include "support/company_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <stdexcept>

using namespace nimbral;
namespace cal = nimbral::calendar;

namespace {

// Counted from the target year and not from the clock, so the tests give the same result on
// whatever day they run.
const QDate kToday = FinancialYear(cal::kTargetYear).fydate().addDays(40);
const QString kOlderYear = FinancialYear(cal::kSourceYear).prev();
const QString kCompany = QStringLiteral("company");
const QString kCompany2 = QStringLiteral("company2");
const QString kOtMast = QStringLiteral("ot_mast");

// Three companies of the source year: AB001 with masters of every kind, CD002 with one
// full-rate master, EF003 with a folder but no tables at all.
struct Data : test::GlobalStore {
    test::TempWorkFolder backupRoot;
    platform::FixedDrives drives{{backupRoot.path()}};

    explicit Data(test::Backend backend) : GlobalStore(backend) {
        for (const char* code : {"AB001", "CD002", "EF003"}) {
            const QString c = QString::fromLatin1(code);
            global.append(kCompany, {{"ccode", c},
                                     {"year", cal::kSourceYear},
                                     {"cname", c + QStringLiteral(" LTD")},
                                     {"l_date", FinancialYear(cal::kSourceYear).fcdate()},
                                     {"P26Q1", QStringLiteral("RCPT") + c},
                                     {"P27Q4", QStringLiteral("LAST") + c}});
            global.append(kCompany2, {{"ccode", c}, {"year", cal::kSourceYear}});
            if (c == u"EF003")
                QDir().mkpath(work.companyDir(c));
            else
                store::createCompanyTables(work, c);
        }
        // A stale target-year record to be replaced, and an older year to be left alone.
        global.append(kCompany, {{"ccode", "AB001"}, {"year", cal::kTargetYear}, {"cname", "OLD"}});
        global.append(kCompany, {{"ccode", "AB001"}, {"year", kOlderYear}, {"P26Q1", "KEEP"}});
        global.append(kCompany2, {{"ccode", "AB001"}, {"year", kOlderYear}});

        auto ab = store::openCompanyDatabase(work, QStringLiteral("AB001"));
        store::Tables t(*ab);
        auto master = [&](const char* year, const char* code, const char* name, int rateChoice) {
            t.append(kOtMast, {{"ccode", "AB001"},
                               {"year", QString::fromLatin1(year)},
                               {"ocode", QString::fromLatin1(code)},
                               {"name", QString::fromLatin1(name)},
                               {"section", "A"},
                               {"trate", 1000},
                               {"tds_r_at", rateChoice}});
        };
        const QByteArray src = cal::kSourceYear.toLatin1(), tgt = cal::kTargetYear.toLatin1(),
                         old = kOlderYear.toLatin1();
        master(src.constData(), "ab12", "ram KUMAR  sons", 1);
        master(src.constData(), "LOW1", "lower rate", 2);
        master(src.constData(), "NONE", "no collection", 3);
        master(tgt.constData(), "TYPED", "entered early", 1);
        master(old.constData(), "OLD1", "older year", 1);
        auto cd = store::openCompanyDatabase(work, QStringLiteral("CD002"));
        store::Tables(*cd).append(kOtMast, {{"ccode", "CD002"},
                                            {"year", cal::kSourceYear},
                                            {"ocode", "X1"},
                                            {"name", "x one"},
                                            {"tds_r_at", 1}});
    }

    QList<store::Row> masters(const QString& code, const QString& year) {
        auto c = store::openCompanyDatabase(work, code);
        return store::Tables(*c).select(kOtMast, store::Where::equals({{"year", year}}),
                                        {QStringLiteral("ocode")});
    }
    QList<store::Row> register_(const QString& table, const QString& year) {
        return global.select(table, store::Where::equals({{"year", year}}));
    }
};

QByteArray hashOf(const QString& path) {
    QFile f(path);
    f.open(QIODevice::ReadOnly);
    return QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256);
}

} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
class YearUpgrade : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, YearUpgrade, test::kBothBackends, test::backendName);

TEST_P(YearUpgrade, carriesTheRegisterAndTheFullRateMastersAndLeavesOtherYearsAlone) {
    Data d(GetParam());
    const auto result = housekeeping::upgradeYear(d.work, *d.globalDb, d.drives, kToday);
    ASSERT_TRUE(result.ok) << result.message.toStdString();
    EXPECT_EQ(result.archive,
              QDir(d.backupRoot.path())
                  .filePath(QStringLiteral("BACKTCS/") + housekeeping::upgradeArchiveName(kToday)));
    EXPECT_TRUE(housekeeping::checkArchive(result.archive).isEmpty());
    EXPECT_EQ(d.global.first(QStringLiteral("backdt"))->date(QStringLiteral("date")), kToday);

    for (const QString& year : {cal::kTargetYear, cal::kNextYear}) {
        SCOPED_TRACE(year.toStdString());
        const auto rows = d.register_(kCompany, year);
        ASSERT_EQ(rows.size(), 3); // the stale "OLD" record is gone
        for (const store::Row& r : rows) {
            EXPECT_EQ(r.date("l_date"), FinancialYear(cal::kTargetYear).fcdate());
            EXPECT_EQ(r.text("P26Q1"), QString());
            EXPECT_EQ(r.text("P27Q4"), QString());
            EXPECT_EQ(r.text("cname"), r.text("ccode") + QStringLiteral(" LTD"));
        }
        EXPECT_EQ(d.register_(kCompany2, year).size(), 3);
    }
    // The source and older years are as they were.
    EXPECT_EQ(d.register_(kCompany, cal::kSourceYear).first().text("P26Q1"),
              QStringLiteral("RCPTAB001"));
    EXPECT_EQ(d.register_(kCompany, kOlderYear).first().text("P26Q1"), QStringLiteral("KEEP"));
    EXPECT_EQ(d.register_(kCompany2, kOlderYear).size(), 1);

    // Full rate only, code in capitals, name in proper case, rate as it was; the target
    // year's own masters replaced; the source and older years untouched.
    const auto carried = d.masters(QStringLiteral("AB001"), cal::kTargetYear);
    ASSERT_EQ(carried.size(), 1);
    EXPECT_EQ(carried[0].text("ocode"), QStringLiteral("AB12"));
    EXPECT_EQ(carried[0].text("name"), QStringLiteral("Ram Kumar  Sons"));
    EXPECT_EQ(carried[0].number("trate"), 1000);
    EXPECT_EQ(d.masters(QStringLiteral("AB001"), cal::kSourceYear).size(), 3);
    EXPECT_EQ(d.masters(QStringLiteral("AB001"), kOlderYear).size(), 1);
    EXPECT_EQ(d.masters(QStringLiteral("CD002"), cal::kTargetYear).size(), 1);
    // A company without tables gets its register records and still no tables.
    EXPECT_FALSE(store::companyStoreExists(d.work, QStringLiteral("EF003")));
    const QString bare = QStringLiteral("GH004");
    QDir().mkpath(d.work.companyDir(bare));
    EXPECT_TRUE(housekeeping::carryMasters(d.work, bare));
    EXPECT_FALSE(housekeeping::mastersCarried(d.work, bare));
    EXPECT_FALSE(store::companyStoreExists(d.work, bare));
}

TEST_P(YearUpgrade, aRunStoppedAfterTheSecondCompanyResumesAndCarriesEachCompanyOnce) {
    Data d(GetParam());
    housekeeping::UpgradeHooks failing;
    failing.company = [](const QString& code, int, int) {
        if (code == u"EF003") throw std::runtime_error("disk gone");
    };
    const auto first = housekeeping::upgradeYear(d.work, *d.globalDb, d.drives, kToday, failing);
    ASSERT_FALSE(first.ok);
    EXPECT_EQ(first.failedCompany, QStringLiteral("EF003"));
    EXPECT_TRUE(first.message.contains(QStringLiteral("EF003"))) << first.message.toStdString();
    EXPECT_EQ(first.carried, (QStringList{"AB001", "CD002"}));
    // Nothing of the register changed, so start-up still finds the upgrade due.
    EXPECT_EQ(d.register_(kCompany, cal::kNextYear).size(), 0);
    EXPECT_EQ(d.register_(kCompany, cal::kTargetYear).first().text("cname"), QStringLiteral("OLD"));

    const auto carriedBefore = d.masters(QStringLiteral("AB001"), cal::kTargetYear);
    const QByteArray backupBefore = hashOf(first.archive);
    const auto second = housekeeping::upgradeYear(d.work, *d.globalDb, d.drives, kToday);
    ASSERT_TRUE(second.ok) << second.message.toStdString();
    EXPECT_EQ(second.carried, QStringList{"EF003"});
    // The backup of the untouched data stands; the carried masters are the same records.
    EXPECT_TRUE(second.archive.isEmpty());
    EXPECT_EQ(hashOf(first.archive), backupBefore);
    const auto carriedAfter = d.masters(QStringLiteral("AB001"), cal::kTargetYear);
    ASSERT_EQ(carriedAfter.size(), 1);
    EXPECT_EQ(carriedAfter[0].recno(), carriedBefore[0].recno());
    EXPECT_EQ(d.register_(kCompany, cal::kNextYear).size(), 3);
    EXPECT_FALSE(housekeeping::carryMasters(d.work, QStringLiteral("CD002")));
}

TEST_P(YearUpgrade, nothingIsCarriedWhenItsBackupCannotBeTaken) {
    Data d(GetParam());
    // A company of the source year whose folder is gone cannot be archived.
    QDir(d.work.companyDir(QStringLiteral("EF003"))).removeRecursively();
    const auto result = housekeeping::upgradeYear(d.work, *d.globalDb, d.drives, kToday);
    EXPECT_FALSE(result.ok);
    EXPECT_TRUE(result.message.startsWith(QStringLiteral("Backup not taken")));
    EXPECT_EQ(d.masters(QStringLiteral("AB001"), cal::kTargetYear).first().text("ocode"),
              QStringLiteral("TYPED"));
    EXPECT_EQ(d.register_(kCompany, cal::kNextYear).size(), 0);
}
