#include "core/masters/master_utilities.h"
#include "support/company_store.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::masters;

namespace {
const QString kYear = QStringLiteral("2026-27");
const QString kLastYear = QStringLiteral("2025-26");

struct Company : test::CompanyStore {

    // Year, code and section overwrite the same keys in the extra fields, while a name given there
    // wins over the default "Party " and code.
    void master(const QString& code, const QString& section, const QString& year,
                QVariantMap more = {}) {
        more.insert("year", year);
        more.insert("ocode", code);
        more.insert("section", section);
        if (!more.contains("name")) more.insert("name", QStringLiteral("Party ") + code);
        t.append(QStringLiteral("ot_mast"), more);
    }
    // Amounts are in paise, so 150000 is 1500 rupees. The collection is booked in the current
    // year.
    void collection(const QString& code, const QString& section, qint64 paise) {
        t.append(QStringLiteral("payment"),
                 {{"year", kYear}, {"ocode", code}, {"section", section}, {"amount", paise}});
    }
    QStringList codesAndSections(const QString& year) {
        QStringList out;
        for (const auto& r :
             t.select(QStringLiteral("ot_mast"), store::Where::equals({{"year", year}})))
            out << r.text("ocode") + "/" + r.text("section");
        return out;
    }
    // Looks by code alone, so the result is clear only where one section holds the code this year.
    std::optional<store::Row> masterOf(const QString& code) {
        return t.first(QStringLiteral("ot_mast"),
                       store::Where::equals({{"year", kYear}, {"ocode", code}}));
    }
};

QList<WorkRow> markAll(QList<WorkRow> rows) {
    for (auto& r : rows)
        r.mark = QStringLiteral("X");
    return rows;
}
} // namespace

TEST(BulkDelete, listIsByCollectionCodeThenNameWithBlankMarks) {
    Company c;
    c.master("B", "L", kYear, {{"name", "Alpha"}});
    c.master("A", "E", kYear, {{"name", "Zed"}});
    c.master("C", "E", kYear, {{"name", "Beta"}});
    c.master("D", "E", kLastYear);
    QStringList order;
    for (const auto& r : bulkDeleteList(c.t, kYear)) {
        order << r.section + r.ocode;
        EXPECT_FALSE(r.marked());
    }
    // Section comes first, then name: Beta (C) stands before Zed (A) although its code is later,
    // and Alpha comes last because it is under L. D belongs to last year and is not listed.
    EXPECT_EQ(order, (QStringList{"EC", "EA", "LB"}));
}

TEST(BulkDelete, worksPerCollectionCodeAndKeepsMastersWithCollections) {
    // K1 stands under two sections but has collections under E alone, so the L master must go
    // while the E master is refused. Z0 adds up to 10000 - 10000 = 0 and is deleted. Last year's
    // K1 must not be touched.
    Company c;
    c.master("K1", "E", kYear, {{"name", "Kiran Traders"}});
    c.master("K1", "L", kYear);
    c.master("Z0", "E", kYear);
    c.master("U1", "E", kYear);
    c.master("K1", "E", kLastYear);
    c.collection("K1", "E", 150000);
    // Collections that add up to 0 do not hold a master back.
    c.collection("Z0", "E", 10000);
    c.collection("Z0", "E", -10000);

    QList<WorkRow> rows = markAll(bulkDeleteList(c.t, kYear));
    for (auto& r : rows)
        if (r.ocode == u"U1") r.mark = QStringLiteral("x"); // a small x is no mark
    const QStringList refused = bdoth(c.t, kYear, rows);

    EXPECT_EQ(
        refused,
        QStringList{
            "Entry exist for Code K1 Name Kiran Traders\r\nUnder Section E\r\nUnable to Delete"});
    EXPECT_EQ(c.codesAndSections(kYear), (QStringList{"K1/E", "U1/E"}));
    EXPECT_EQ(c.codesAndSections(kLastYear), QStringList{"K1/E"});
}

TEST(YearTransfer, copiesMarkedMastersThatTheYearLacks) {
    Company c;
    // The old rates add up to 750 + 100 + 30 + 5 = 885. None of them may survive, because a
    // full-rate master takes its rates from this year's row, found by section and s_status.
    c.master("T1", "E", kLastYear,
             {{"name", "SHREE STEELS"},
              {"add1", "Road 1"},
              {"statecode", "99"},
              {"nri", "Y"},
              {"bac", "N"},
              {"panno", "ABCPE1234F"},
              {"status", 2},
              {"s_status", 2},
              {"tds_r_at", 1},
              {"trate", 750},
              {"surcharge", 100},
              {"cess", 30},
              {"lrate", 5},
              {"total_rat", 885},
              {"cert_no", "OLD"}});
    // The code exists this year under another section, and that is enough to block the copy.
    c.master("EXIST", "E", kLastYear, {{"name", "Last year's name"}});
    c.master("EXIST", "L", kYear, {{"name", "This year's name"}});
    c.master("LOW", "L", kLastYear,
             {{"tds_r_at", 2}, {"lrate", 250}, {"total_rat", 250}, {"cert_no", "ABCDE12345"}});
    c.master("NONE", "L", kLastYear, {{"tds_r_at", 3}, {"cert_no", "CERT000000000001"}});
    c.master("GONE", "E", kLastYear,
             {{"tds_r_at", 1}, {"s_status", 9}, {"trate", 100}, {"total_rat", 100}});
    c.master("SKIP", "E", kLastYear);

    QList<WorkRow> rows = markAll(transferList(c.t, kLastYear));
    ASSERT_EQ(rows.size(), 6);
    EXPECT_EQ(rows[0].ocode, QStringLiteral("T1"));
    // The list is in stored order, so the sixth row is SKIP.
    rows[5].mark.clear();
    // Of six rows, SKIP is unmarked and EXIST is already there, which leaves four.
    EXPECT_EQ(ytrans(c.t, c.global, "C0001", kYear, kLastYear, rows), 4);

    const auto full = c.masterOf("T1");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->text("ccode"), QStringLiteral("C0001"));
    EXPECT_EQ(full->text("name"), QStringLiteral("Shree Steels"));
    EXPECT_EQ(full->text("add1"), QStringLiteral("Road 1"));
    EXPECT_EQ(full->text("statecode"), QStringLiteral("99"));
    EXPECT_EQ(full->number("status"), 2);
    EXPECT_TRUE(full->text("cert_no").isEmpty());
    // Residence and the 115BAC option come along; blank would read as opting.
    EXPECT_EQ(full->text("nri"), QStringLiteral("Y"));
    EXPECT_EQ(full->text("bac"), QStringLiteral("N"));
    // Full rate: this year's E row 2 (1 + 0.040 cess), no surcharge, no low rate.
    EXPECT_EQ(full->number("trate"), 1000);
    EXPECT_EQ(full->number("surcharge"), 0);
    EXPECT_EQ(full->number("cess"), 40);
    EXPECT_EQ(full->number("lrate"), 0);
    EXPECT_EQ(full->number("total_rat"), 1040);

    const auto low = c.masterOf("LOW");
    // A lower rate belongs to the master and not to the year's rate row, so it is carried over
    // unchanged and is the total too.
    EXPECT_EQ(low->number("lrate"), 250);
    EXPECT_EQ(low->number("total_rat"), 250);
    EXPECT_TRUE(low->text("cert_no").isEmpty()) << "certificates are not carried";
    EXPECT_EQ(c.masterOf("NONE")->number("tds_r_at"), 3);

    // E has no row 9 this year: every rate is 0.
    const auto gone = c.masterOf("GONE");
    for (const char* f : {"trate", "surcharge", "cess", "lrate", "total_rat"})
        EXPECT_EQ(gone->number(f), 0) << f;

    EXPECT_EQ(c.masterOf("EXIST")->text("name"), QStringLiteral("This year's name"));
    EXPECT_FALSE(c.masterOf("SKIP"));
    // The four copies and the EXIST master that was there before.
    EXPECT_EQ(c.codesAndSections(kYear).size(), 5);
}

TEST(YearTransfer, fullRateMastersWithoutAPanTakeTheNoPanRateOfThisYearsRow) {
    struct Case {
        const char* code;
        const char* section;
        int sno;
        const char* pan;
        qint64 trate, cess;
    };
    // The expected rates fit one rule: without a PAN the row's rate is doubled, but is never below
    // 5 nor above 20 per cent. So 1 gives 5 and not 2, 5 gives 10, and 20 stays 20. Cess stays as
    // the row has it.
    const Case cases[] = {
        {"NP", "E", 2, "PANNOTAVBL", 5000, 40}, // 1 per cent: 5
        {"NO", "O", 1, "PANAPPLIED", 10000, 0}, // 5 per cent: twice
        {"NQ", "Q", 2, "", 20000, 800},         // 20 per cent: stays 20
        {"WP", "Q", 1, "ABCPE1234F", 20000, 0}, // with a PAN: the row's own
        {"WE", "E", 2, "ABCPE1234F", 1000, 40},
    };
    Company c;
    for (const Case& k : cases)
        c.master(k.code, k.section, kLastYear,
                 {{"panno", k.pan},
                  {"tds_r_at", 1},
                  {"s_status", k.sno},
                  {"trate", 5000},
                  {"surcharge", 100},
                  {"total_rat", 5100}});
    ytrans(c.t, c.global, "C0001", kYear, kLastYear, markAll(transferList(c.t, kLastYear)));
    for (const Case& k : cases) {
        SCOPED_TRACE(k.code);
        const auto m = c.masterOf(k.code);
        ASSERT_TRUE(m);
        EXPECT_EQ(m->number("trate"), k.trate);
        EXPECT_EQ(m->number("surcharge"), 0);
        EXPECT_EQ(m->number("cess"), k.cess);
        // Surcharge is 0 in these cases, so the total is rate and cess: for NQ 20000 + 800 =
        // 20800.
        EXPECT_EQ(m->number("total_rat"), k.trate + k.cess);
    }
}

TEST(YearTransfer, eachMarkedRowTakesTheMasterOfItsOwnCollectionCode) {
    Company c;
    c.master("K1", "E", kLastYear, {{"name", "Kiran Scrap"}, {"tds_r_at", 3}});
    c.master("K1", "L", kLastYear, {{"name", "Kiran Motors"}, {"tds_r_at", 3}});
    QList<WorkRow> rows = transferList(c.t, kLastYear);
    ASSERT_EQ(rows.size(), 2);
    // Marks the L master alone. A lookup by code without the section would find Kiran Scrap first
    // and copy the wrong party.
    rows[1].mark = QStringLiteral("X");
    EXPECT_EQ(ytrans(c.t, c.global, "C0001", kYear, kLastYear, rows), 1);
    EXPECT_EQ(c.codesAndSections(kYear), QStringList{"K1/L"});
    EXPECT_EQ(c.masterOf("K1")->text("name"), QStringLiteral("Kiran Motors"));
}

TEST(YearTransfer, mastersOfACodeThisYearWithdrewAreLeftOutAndTold) {
    Company c;
    c.master("R1", "R", kLastYear, {{"tds_r_at", 1}, {"s_status", 1}});
    c.master("P1", "P", kLastYear, {{"tds_r_at", 3}});
    c.master("E1", "E", kLastYear, {{"tds_r_at", 3}});
    QList<WorkRow> leftOut;
    // The return value counts copied masters; those left out go to the optional list, in the order
    // of the work list. R1 and P1 are refused although their rate choices differ, so the section
    // alone decides.
    EXPECT_EQ(ytrans(c.t, c.global, "C0001", kYear, kLastYear,
                     markAll(transferList(c.t, kLastYear)), &leftOut),
              1);
    EXPECT_EQ(c.codesAndSections(kYear), QStringList{"E1/E"});
    QStringList told;
    for (const WorkRow& r : leftOut)
        told << r.ocode + "/" + r.section;
    EXPECT_EQ(told, (QStringList{"R1/R", "P1/P"}));
    // The year before still offered them.
    const QString older = QStringLiteral("2024-25");
    c.master("R2", "R", older, {{"tds_r_at", 3}});
    // The same section R passes when the target is last year, so the check must follow the target
    // year and not a fixed list.
    EXPECT_EQ(ytrans(c.t, c.global, "C0001", kLastYear, older, markAll(transferList(c.t, older))),
              1);
}
