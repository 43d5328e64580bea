#include "core/store/upgrade.h"

#include "support/pg_server.h"

#include <gtest/gtest.h>

using namespace nimbral::store;
using nimbral::test::Backend;

namespace {
struct Db {
    nimbral::test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Db(Backend backend) : stores(backend) {}
};

// Works on its own copy of the layout, cutting fields from the end or adding text fields until
// count is reached. An added field is named after the size at that moment, so a layout of 54
// fields would gain x54, and no two added names are alike.
TableDef withSpareCount(TableDef def, int count) {
    while (def.fields.size() > count)
        def.fields.removeLast();
    while (def.fields.size() < count)
        def.fields.append({QStringLiteral("x%1").arg(def.fields.size()), FieldType::Text, 5, 0});
    return def;
}
} // namespace

// Every case runs on the embedded store and on a PostgreSQL server.
class LayoutUpgrade : public nimbral::test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LayoutUpgrade, nimbral::test::kBothBackends,
                         nimbral::test::backendName);

TEST_P(LayoutUpgrade, companyOfFiftyFourFieldsAloneGainsItPassword) {
    struct Case {
        int fields;
        bool upgraded;
    };
    for (const Case c : {Case{53, false}, Case{54, true}, Case{55, false}}) {
        Db d(GetParam());
        TableDef def = c.fields == 54 ? catalogue::legacyCompany54()
                                      : withSpareCount(catalogue::legacyCompany54(), c.fields);
        if (c.fields == 55) def = catalogue::company();
        d.t.create(def);
        d.t.append(QStringLiteral("company"), {{QStringLiteral("ccode"), QStringLiteral("AB001")}});
        EXPECT_EQ(upgradeCompanyLayout(d.t), c.upgraded) << c.fields;
        EXPECT_EQ(d.t.fieldCount(QStringLiteral("company")), c.upgraded ? 55 : c.fields);
        EXPECT_EQ(
            d.t.layout(QStringLiteral("company")).field(QStringLiteral("itpassword")).has_value(),
            c.fields != 53);
        EXPECT_EQ(d.t.select(QStringLiteral("company"))[0].text(QStringLiteral("ccode")),
                  QStringLiteral("AB001"));
    }
}

TEST_P(LayoutUpgrade, currentCompanyTablesAreLeftAlone) {
    Db d(GetParam());
    for (const auto& def : catalogue::companyTables())
        d.t.create(def);
    const CompanyUpgrade u = upgradeCompanyTables(d.t);
    EXPECT_FALSE(u.sectionWidened || u.depAdjUpgraded || u.paymentUpgraded || u.otMastUpgraded ||
                 u.form143Fields);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("dep_adj")), 16);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("payment")), 34);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("ot_mast")), 32);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("dp_trans")), 20);
}

// Tables made before the 2025 Act's statement gain its fields empty, deleted rows too, once.
TEST_P(LayoutUpgrade, tablesBeforeForm143GainItsFieldsEmpty) {
    Db d(GetParam());
    for (const auto& def :
         {catalogue::payment(), catalogue::depAdj(), catalogue::beforeForm143(catalogue::dpTrans()),
          catalogue::beforeForm143(catalogue::otMast()),
          catalogue::beforeForm143(catalogue::company2()), catalogue::section()})
        d.t.create(def);
    d.t.recreate({QStringLiteral("section"), catalogue::section().fields.mid(0, 3)});
    const qint64 kept =
        d.t.append(QStringLiteral("ot_mast"), {{QStringLiteral("ocode"), QStringLiteral("M1")}});
    const qint64 gone =
        d.t.append(QStringLiteral("ot_mast"), {{QStringLiteral("ocode"), QStringLiteral("M2")}});
    d.t.remove(QStringLiteral("ot_mast"), gone);
    d.t.append(QStringLiteral("dp_trans"), {{QStringLiteral("dno"), QStringLiteral("D1")}});
    d.t.append(QStringLiteral("company2"), {{QStringLiteral("ccode"), QStringLiteral("AB001")}});

    EXPECT_TRUE(upgradeCompanyTables(d.t).form143Fields);
    EXPECT_TRUE(upgradeGlobalLayouts(d.t));
    d.t.restore(QStringLiteral("ot_mast"), gone);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("ot_mast")), 32);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("dp_trans")), 20);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("company2")), 21);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("section")), 7);
    for (qint64 recno : {kept, gone})
        EXPECT_EQ(d.t.get(QStringLiteral("ot_mast"), recno)->text(QStringLiteral("pe")), QString());
    EXPECT_FALSE(d.t.select(QStringLiteral("dp_trans"))[0].logical(QStringLiteral("book_entry")));
    EXPECT_EQ(d.t.select(QStringLiteral("company2"))[0].text(QStringLiteral("c_r_email")),
              QString());
    EXPECT_FALSE(upgradeCompanyTables(d.t).form143Fields);
    EXPECT_FALSE(upgradeGlobalLayouts(d.t));
}

TEST_P(LayoutUpgrade, narrowSectionIsWidenedInAllThreeTables) {
    Db d(GetParam());
    d.t.create(catalogue::withNarrowSection(catalogue::payment()));
    d.t.create(catalogue::withNarrowSection(catalogue::dpTrans()));
    d.t.create(catalogue::withNarrowSection(catalogue::depAdj()));
    d.t.create(catalogue::otMast());
    EXPECT_THROW(
        d.t.append(QStringLiteral("payment"), {{QStringLiteral("section"), QStringLiteral("MA")}}),
        StoreError);
    EXPECT_TRUE(upgradeCompanyTables(d.t).sectionWidened);
    for (const char* t : {"payment", "dp_trans", "dep_adj"}) {
        EXPECT_EQ(d.t.fieldWidth(QString::fromLatin1(t), QStringLiteral("section")), 2) << t;
        d.t.append(QString::fromLatin1(t), {{QStringLiteral("section"), QStringLiteral("MA")}});
    }
}

TEST_P(LayoutUpgrade, oldAdjustmentAndCollectionTablesGainUserAndWiderAdjustedAmount) {
    Db d(GetParam());
    d.t.create(catalogue::legacyPayment33());
    d.t.create(catalogue::dpTrans());
    d.t.create(catalogue::legacyDepAdj15());
    d.t.create(catalogue::otMast());
    d.t.append(QStringLiteral("dep_adj"), {{QStringLiteral("pdno"), QStringLiteral("P1")},
                                           {QStringLiteral("adj_amt"), qint64(12345)}});
    const CompanyUpgrade u = upgradeCompanyTables(d.t);
    EXPECT_TRUE(u.depAdjUpgraded);
    EXPECT_TRUE(u.paymentUpgraded);
    for (const char* t : {"payment", "dep_adj"}) {
        const TableDef def = d.t.layout(QString::fromLatin1(t));
        EXPECT_EQ(def.field(QStringLiteral("user"))->width, 10) << t;
        EXPECT_EQ(def.field(QStringLiteral("adj_amt"))->width, 13) << t;
        EXPECT_EQ(def.field(QStringLiteral("adj_amt"))->decimals, 2) << t;
    }
    EXPECT_EQ(d.t.select(QStringLiteral("dep_adj"))[0].money(QStringLiteral("adj_amt")).toString(),
              QStringLiteral("123.45"));
    // A second opening finds nothing more to do.
    const CompanyUpgrade again = upgradeCompanyTables(d.t);
    EXPECT_FALSE(again.depAdjUpgraded || again.paymentUpgraded);
}

TEST_P(LayoutUpgrade, oldCollecteeMastersGetResidenceStatusAndBacFromTheirOldValues) {
    Db d(GetParam());
    for (const auto& def : {catalogue::payment(), catalogue::dpTrans(), catalogue::depAdj(),
                            catalogue::legacyOtMast29()})
        d.t.create(def);
    struct Case {
        const char* pan;
        int oldStatus;
        const char* nri;
        int status;
    };
    const Case cases[] = {{"ABCPE1234F", 3, "Y", 2},  {"ABCCE1234F", 1, "N", 1},
                          {"ABCHE1234F", 2, "N", 3},  {"ABCFE1234F", 3, "Y", 7},
                          {"PANNOTAVBL", 5, "N", 10}, {"", 0, "N", 10}};
    QList<qint64> deleted;
    for (const auto& c : cases) {
        const qint64 recno = d.t.append(QStringLiteral("ot_mast"),
                                        {{QStringLiteral("panno"), QString::fromLatin1(c.pan)},
                                         {QStringLiteral("status"), c.oldStatus}});
        if (recno % 2 == 0) deleted << recno;
    }
    // Rows deleted before the upgrade come back converted when restored after it.
    for (qint64 recno : deleted)
        d.t.remove(QStringLiteral("ot_mast"), recno);
    EXPECT_TRUE(upgradeCompanyTables(d.t).otMastUpgraded);
    for (qint64 recno : deleted)
        d.t.restore(QStringLiteral("ot_mast"), recno);
    EXPECT_EQ(d.t.fieldCount(QStringLiteral("ot_mast")), 32);
    EXPECT_EQ(d.t.fieldWidth(QStringLiteral("ot_mast"), QStringLiteral("status")), 2);
    const auto rows = d.t.select(QStringLiteral("ot_mast"));
    for (int i = 0; i < rows.size(); ++i) {
        EXPECT_EQ(rows[i].text(QStringLiteral("nri")), QString::fromLatin1(cases[i].nri))
            << cases[i].pan;
        EXPECT_EQ(rows[i].number(QStringLiteral("status")), cases[i].status) << cases[i].pan;
        EXPECT_EQ(rows[i].text(QStringLiteral("bac")), QStringLiteral("N"));
    }
}

// A rate table of nine fields (before rates could start inside a year) and its working copy
// gain the start day empty: their rows apply all year.
TEST_P(LayoutUpgrade, rateTablesGainTheirStartDayEmpty) {
    Db d(GetParam());
    for (const QString& name : {QStringLiteral("trate"), QStringLiteral("TTRATE")}) {
        TableDef old = catalogue::trate(name);
        old.fields = old.fields.mid(0, 9);
        d.t.create(old);
        d.t.append(name, {{QStringLiteral("year"), QStringLiteral("2024-25")},
                          {QStringLiteral("section"), QStringLiteral("Q")}});
    }
    EXPECT_TRUE(upgradeGlobalLayouts(d.t));
    for (const QString& name : {QStringLiteral("trate"), QStringLiteral("TTRATE")}) {
        EXPECT_EQ(d.t.fieldCount(name), 10);
        EXPECT_FALSE(d.t.select(name)[0].date(QStringLiteral("from_date")).isValid());
    }
    EXPECT_FALSE(upgradeGlobalLayouts(d.t));
}
