#include "core/store/company_tables.h"
#include "core/store/rebuild.h"

#include "core/store/backend.h"
#include "core/store/global_db.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace nimbral::store;
using nimbral::test::Backend;

namespace {
struct Stores {
    nimbral::test::TempWorkFolder folder;
    WorkFolder work{folder.path()};
    nimbral::test::TestStores stores;
    std::unique_ptr<Database> globalDb = stores.scratch();
    Tables global{*globalDb};
    std::unique_ptr<Database> companyDb;
    std::unique_ptr<Tables> company;
    explicit Stores(Backend backend) : stores(backend) {
        stores.configure(work);
        for (const auto& def : {catalogue::company(), catalogue::company2(), catalogue::trate()})
            global.create(def);
        createCompanyTables(work, QStringLiteral("AB001"));
        companyDb = openCompanyDatabase(work, QStringLiteral("AB001"));
        company = std::make_unique<Tables>(*companyDb);
    }
};
} // namespace

// Every case runs on the embedded store and on a PostgreSQL server.
class CompanyTables : public nimbral::test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, CompanyTables, nimbral::test::kBothBackends,
                         nimbral::test::backendName);
class Rebuild : public CompanyTables {};
INSTANTIATE_TEST_SUITE_P(Backends, Rebuild, nimbral::test::kBothBackends,
                         nimbral::test::backendName);

TEST_P(CompanyTables, newCompanyHasFiveEmptyUntaggedTablesAndReturnFolder) {
    Stores s(GetParam());
    EXPECT_TRUE(QDir(s.work.return27eqDir(QStringLiteral("AB001"))).exists());
    for (const char* t : {"payment", "dep_adj", "dp_trans", "ot_mast", "extrf"}) {
        EXPECT_TRUE(s.company->exists(QString::fromLatin1(t))) << t;
        EXPECT_EQ(s.company->count(QString::fromLatin1(t)), 0) << t;
        EXPECT_TRUE(s.company->tags(QString::fromLatin1(t)).isEmpty()) << t;
    }
    // Making the tables again over a used folder replaces them without asking.
    s.company->append(QStringLiteral("payment"), {{QStringLiteral("dno"), QStringLiteral("1")}});
    s.company.reset();
    s.companyDb.reset();
    createCompanyTables(s.work, QStringLiteral("AB001"));
    auto db = openCompanyDatabase(s.work, QStringLiteral("AB001"));
    EXPECT_EQ(Tables(*db).count(QStringLiteral("payment")), 0);
}

TEST_P(CompanyTables, aCodeThatIsNotFiveLettersOrDigitsMakesNoFolder) {
    nimbral::test::TempWorkFolder folder;
    const WorkFolder work(folder.path());
    const nimbral::test::TestStores stores(GetParam());
    stores.configure(work);
    for (const char* code : {"", "AB01", "AB0012", "../AB", "AB 01"}) {
        EXPECT_THROW(createCompanyTables(work, QString::fromLatin1(code)), StoreError) << code;
        EXPECT_FALSE(QFileInfo::exists(work.companyDatabase(QString::fromLatin1(code)))) << code;
    }
    QStringList left = QDir(work.root()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries);
    left.removeAll(QFileInfo(storeSettingsFile(work)).fileName());
    EXPECT_TRUE(left.isEmpty()) << left.join(u' ').toStdString();
}

TEST_P(Rebuild, quietRebuildMakesItsTagsAndPacksNothing) {
    Stores s(GetParam());
    const qint64 rec = s.company->append(QStringLiteral("payment"),
                                         {{QStringLiteral("dno"), QStringLiteral("1")}});
    s.company->remove(QStringLiteral("payment"), rec);
    QStringList seen;
    ncindex(s.global, *s.company, [&](const RebuildStep& st) { seen << st.table + u'.' + st.tag; });
    for (const auto& tag : catalogue::quietRebuildTags()) {
        Tables& t = (tag.table == u"company" || tag.table == u"company2" || tag.table == u"trate")
                        ? s.global
                        : *s.company;
        EXPECT_EQ(t.tagExpression(tag.table, tag.name), tag.expression)
            << tag.table.toStdString() << "." << tag.name.toStdString();
    }
    EXPECT_EQ(seen.first(), QStringLiteral("company.ccode"));
    EXPECT_EQ(seen.last(), QStringLiteral("ot_mast.sectname"));
    EXPECT_FALSE(s.company->hasTag(QStringLiteral("payment"), QStringLiteral("bankadd")));
    EXPECT_EQ(s.company->deletedCount(QStringLiteral("payment")), 1);
}

TEST_P(Rebuild, indexingPacksDropsBlankCollectionAdjustmentsAndSetsTheFlag) {
    Stores s(GetParam());
    for (const char* y : {"2026-27", "2025-26"})
        s.global.append(QStringLiteral("company2"),
                        {{QStringLiteral("ccode"), QStringLiteral("AB001")},
                         {QStringLiteral("year"), QString::fromLatin1(y)}});
    for (const char* p : {"P1", "", "  ", "P2"})
        s.company->append(QStringLiteral("dep_adj"),
                          {{QStringLiteral("pdno"), QString::fromLatin1(p)},
                           {QStringLiteral("ddno"), QStringLiteral("D1")}});
    const qint64 gone = s.company->append(QStringLiteral("ot_mast"),
                                          {{QStringLiteral("ocode"), QStringLiteral("X")}});
    s.company->remove(QStringLiteral("ot_mast"), gone);
    const qint64 dpGone = s.company->append(QStringLiteral("dp_trans"),
                                            {{QStringLiteral("dno"), QStringLiteral("D1")}});
    s.company->remove(QStringLiteral("dp_trans"), dpGone);
    ncindex(s.global, *s.company);

    QStringList targets;
    trindex(s.global, *s.company, QStringLiteral("AB001"), QStringLiteral("2026-27"),
            [&](const RebuildStep& st) {
                if (!st.tag.isEmpty()) targets << rebuildTargetText(s.work.root(), st);
            });

    QStringList left;
    for (const Row& r : s.company->select(QStringLiteral("dep_adj")))
        left << r.text(QStringLiteral("pdno"));
    EXPECT_EQ(left, (QStringList{"P1", "P2"}));
    EXPECT_EQ(s.company->deletedCount(QStringLiteral("dep_adj")), 0);
    EXPECT_EQ(s.company->deletedCount(QStringLiteral("ot_mast")), 0);
    EXPECT_EQ(s.company->deletedCount(QStringLiteral("dp_trans")), 1); // not packed here
    const auto flags = s.global.select(QStringLiteral("company2"), {}, {QStringLiteral("year")});
    EXPECT_FALSE(flags[0].logical(QStringLiteral("l1"))); // 2025-26
    EXPECT_TRUE(flags[1].logical(QStringLiteral("l1")));  // 2026-27
    // The key of the rebuild that ran last wins.
    EXPECT_EQ(s.company->tagExpression(QStringLiteral("payment"), QStringLiteral("onamedat")),
              QStringLiteral("oname+ocode+dtos(date)"));
    EXPECT_TRUE(s.company->hasTag(QStringLiteral("dep_adj"), QStringLiteral("bankadd")));
    const QString sep = QDir::separator();
    EXPECT_TRUE(targets.contains(QDir::toNativeSeparators(s.work.root()) + sep +
                                 QStringLiteral("PAYMENT") + sep + QStringLiteral("YEARDNO")));
    ncindex(s.global, *s.company);
    EXPECT_EQ(s.company->tagExpression(QStringLiteral("payment"), QStringLiteral("onamedat")),
              QStringLiteral("oname+dtos(date)"));
}
