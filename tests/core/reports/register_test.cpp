#include "core/reports/register.h"

#include "core/text/pan_tan.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

QStringList column(const RowSet& set, const QString& name) {
    QStringList out;
    set.forEach([&](const ReportRow& r) { out << r.display(r.indexOf(name)); });
    return out;
}

struct MastersSelection : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, MastersSelection, test::kBothBackends, test::backendName);
struct CollectedSelection : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, CollectedSelection, test::kBothBackends, test::backendName);
struct DepositedSelection : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, DepositedSelection, test::kBothBackends, test::backendName);
struct CollectionCodes : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, CollectionCodes, test::kBothBackends, test::backendName);

TEST_P(MastersSelection, withoutPanListsExactlyTheMastersLackingAUsablePan) {
    test::ReportCompany c(GetParam());
    const QList<std::pair<QString, bool>> pans = {
        {"ABCDE1234F", false}, {"abcde1234f", false}, {"PANAPPLIED", true},
        {"PANNOTAVBL", true},  {"PANINVALID", true},  {"", true},
        {"ABCD", true},        {"ABCD12345F", true},  {"ABCDE12345", true},
        {"1BCDE1234F", true},
    };
    for (int i = 0; i < pans.size(); ++i)
        c.master(QStringLiteral("M%1").arg(i, 2, 10, QChar(u'0')),
                 QStringLiteral("Name %1").arg(char('Z' - i)), pans[i].first);
    c.master("M99", "Other Year", "PANAPPLIED", 1, 1, "2025-26");

    const RowSet without = selectMasters(c.t, c.year, MasterCriteria::WithoutPan);
    const QStringList listed = column(without, "panno");
    for (const auto& [pan, lacks] : pans) {
        SCOPED_TRACE(pan.toStdString());
        EXPECT_EQ(listed.contains(pan), lacks);
        if (pan.size() == 10 && text::panchk(pan).ok) {
            EXPECT_FALSE(listed.contains(pan));
        }
    }
    EXPECT_EQ(without.count(), listed.size());
    EXPECT_EQ(column(without, "ocode").count("M99"), 0); // another year's master

    // Code wise by ocode, Name wise by name (the names run backwards against the codes).
    const QStringList byCode =
        column(selectMasters(c.t, c.year, MasterCriteria::CodeWise), "ocode");
    const QStringList byName =
        column(selectMasters(c.t, c.year, MasterCriteria::NameWise), "ocode");
    ASSERT_EQ(byCode.size(), pans.size());
    EXPECT_EQ(byCode.first(), "M00");
    EXPECT_EQ(byName.first(), "M09");
    EXPECT_EQ(masterCriteriaFromText("Without PAN"), MasterCriteria::WithoutPan);
}

struct FilterCase {
    Category category;
    RateChoice rate;
    QStringList dnos;
};

TEST_P(CollectedSelection, categoryAndRateFiltersKeepCollectionsWithoutMaster) {
    test::ReportCompany c(GetParam());
    // status 1 = Corporate; 2 and 3 are other statuses; rate kinds 1 full, 2 lower, 3 none.
    c.master("CORPFULL", "A", "ABCDE1234F", 1, 1);
    c.master("CORPLOW", "B", "ABCDE1234F", 1, 2);
    c.master("INDFULL", "C", "ABCDE1234F", 2, 1);
    c.master("HUFNONE", "D", "ABCDE1234F", 3, 3);
    const QDate d(2025, 6, 1);
    c.collection("1", "CORPFULL", d, 100000, 1000);
    c.collection("2", "CORPLOW", d, 100000, 1000);
    c.collection("3", "INDFULL", d, 100000, 1000);
    c.collection("4", "HUFNONE", d, 100000, 0);
    c.collection("5", "GONE", d, 100000, 1000); // master missing

    const QList<FilterCase> cases = {
        {Category::All, RateChoice::All, {"1", "2", "3", "4", "5"}},
        {Category::Corporate, RateChoice::All, {"1", "2", "5"}},
        {Category::NonCorporate, RateChoice::All, {"3", "4", "5"}},
        {Category::All, RateChoice::Full, {"1", "3", "5"}},
        {Category::All, RateChoice::Lower, {"2", "5"}},
        {Category::All, RateChoice::NoTcs, {"4", "5"}},
        {Category::Corporate, RateChoice::Lower, {"2", "5"}},
        {Category::NonCorporate, RateChoice::Lower, {"5"}},
    };
    for (const FilterCase& fc : cases) {
        SCOPED_TRACE(
            (categoryText(fc.category) + " / " + rateChoiceTexts().at(int(fc.rate))).toStdString());
        CollectedFilter f;
        f.category = fc.category;
        f.rate = fc.rate;
        const RowSet set = selectCollected(c.t, c.year, f);
        EXPECT_EQ(column(set, "dno"), fc.dnos);
        EXPECT_EQ(set.count(), fc.dnos.size());
    }
    EXPECT_EQ(categoryFromText("Non Corporate"), Category::NonCorporate);
    EXPECT_EQ(rateChoiceFromText("No TCS"), RateChoice::NoTcs);
}

TEST_P(CollectedSelection, rangeCodeAndYearWithTheMastersFieldsInDateOrder) {
    test::ReportCompany c(GetParam());
    c.master("P1", "Party", "ABCDE1234F");
    c.collection("late", "P1", QDate(2025, 9, 30), 500000, 5000);
    c.collection("early", "P1", QDate(2025, 4, 1), 250050, 2501);
    c.collection("nomaster", "NONE", QDate(2025, 5, 1), 100, 1);
    c.collection("before", "P1", QDate(2025, 3, 31), 100, 1);
    c.collection("after", "P1", QDate(2025, 10, 1), 100, 1);
    c.collection("scrapnot", "P1", QDate(2025, 6, 1), 100, 1, "R");
    c.collection("lastyear", "P1", QDate(2025, 6, 1), 100, 1, "E", "2025-26");

    CollectedFilter f;
    f.from = QDate(2025, 4, 1);
    f.to = QDate(2025, 9, 30);
    f.code = "E - Scrap";
    const RowSet set = selectCollected(c.t, c.year, f);
    EXPECT_EQ(column(set, "dno"), QStringList({"early", "nomaster", "late"}));
    EXPECT_EQ(column(set, "panno"), QStringList({"ABCDE1234F", "", "ABCDE1234F"}));
    EXPECT_EQ(column(set, "cert_no"), QStringList({"CERT-P1", "", "CERT-P1"}));
    EXPECT_EQ(column(set, "found"), QStringList({"1", "0", "1"}));
    EXPECT_EQ(column(set, "date").first(), "01/04/2025");
    EXPECT_EQ(set.sum("amount"), Money::fromPaise(750150));
    EXPECT_EQ(set.sum("total_tds"), Money::fromPaise(7502));
    EXPECT_EQ(withTax(set).count(), 3);

    f.code = "ALL";
    EXPECT_EQ(selectCollected(c.t, c.year, f).count(), 4);
}

TEST_P(DepositedSelection, rangeAndCodeIncludingMixedChallans) {
    test::ReportCompany c(GetParam());
    c.deposit("D3", QDate(2025, 8, 7), 300);
    c.deposit("D1", QDate(2025, 5, 7), 100, "X");
    c.deposit("D2", QDate(2025, 6, 7), 200, "R");
    c.deposit("D0", QDate(2025, 3, 7), 50);

    DepositedFilter f;
    f.from = QDate(2025, 4, 1);
    f.to = QDate(2025, 12, 31);
    RowSet set = selectDeposited(c.t, c.year, f);
    EXPECT_EQ(column(set, "dno"), QStringList({"D1", "D2", "D3"}));
    EXPECT_EQ(set.sum("amount"), Money::fromRupees(603)); // whole rupees read as money
    f.code = "X - MIX ( Single Challan )";
    EXPECT_EQ(column(selectDeposited(c.t, c.year, f), "dno"), QStringList({"D1"}));
}

TEST_P(CollectionCodes, comeFromTheSectionTableWithMixOnlyForDeposits) {
    test::ReportCompany c(GetParam());
    const QList<CodeChoice> collected = collectionCodes(c.global, false);
    const QList<CodeChoice> deposited = collectionCodes(c.global, true);
    ASSERT_EQ(collected.size(), 27);
    EXPECT_EQ(collected.first().text, "ALL");
    EXPECT_EQ(collected.first().code, "");
    EXPECT_EQ(collected[1].text, "R - Sale of Goods");
    QStringList luxury;
    for (const CodeChoice& ch : collected)
        if (ch.code.startsWith(u'M')) luxury << ch.text;
    EXPECT_EQ(luxury.size(), 10);
    EXPECT_TRUE(luxury.contains("ME - Sale of Sunglasses"));
    EXPECT_EQ(luxury.last(), "MJ - Sale of Horse");
    EXPECT_EQ(deposited.size(), 28);
    EXPECT_EQ(deposited.last().text, "X - MIX ( Single Challan )");
    EXPECT_EQ(codeOfText("MA - Sale of Wrist Watch"), "MA");
    EXPECT_EQ(codeOfText("R - Sale of Goods"), "R");
    EXPECT_EQ(codeOfText("ALL"), "");
    // Under the 2025 Act each code shows its Form 143 code; the code is still read back.
    const QList<CodeChoice> taxYear = collectionCodes(c.global, true, "2027-28");
    EXPECT_EQ(taxYear[2].text, "E 1073 394(1) - Scrap");
    EXPECT_EQ(taxYear[1].text, "R - Sale of Goods"); // no place in the new Act
    for (const CodeChoice& ch : taxYear)
        EXPECT_EQ(codeOfText(ch.text), ch.code) << ch.text.toStdString();
    EXPECT_EQ(collectionCodes(c.global, false, "2026-27")[2].text, "E - Scrap");
}

} // namespace
