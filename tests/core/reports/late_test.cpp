#include "core/reports/late.h"
#include "core/reports/late_run.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/store/rebuild.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

struct Late : test::ReportCompany {
    using ReportCompany::ReportCompany;
    // A collection with its stored due date and deposit date (empty: not deposited).
    void add(const QString& dno, const QString& ocode, QDate date, QDate due, QDate paid,
             qint64 taxPaise, const QString& year_, const QString& section = QStringLiteral("E")) {
        t.append(QStringLiteral("payment"),
                 {{"ccode", ccode},
                  {"year", year_},
                  {"dno", dno},
                  {"ocode", ocode},
                  {"oname", QStringLiteral("Party ") + ocode},
                  {"date", date},
                  {"due_date", due},
                  {"dp_date", paid},
                  {"section", section},
                  {"amount", QVariant::fromValue(Money::fromPaise(taxPaise * 100))},
                  {"total_tds", QVariant::fromValue(Money::fromPaise(taxPaise))},
                  {"adj_amt", QVariant::fromValue(Money::fromPaise(paid.isValid() ? taxPaise : 0))},
                  {"bankcode", QStringLiteral("0510001")},
                  {"challan", QStringLiteral("00042")}});
    }
    void challan(const QString& dno, int month, qint64 interestRupees, qint64 feeRupees) {
        t.append(QStringLiteral("dp_trans"),
                 {{"ccode", ccode},
                  {"year", year},
                  {"section", QStringLiteral("E")},
                  {"dno", dno},
                  {"month", month},
                  {"dp_date", QDate(2025, 12, 1)},
                  {"interest", QVariant::fromValue(Money::fromRupees(interestRupees))},
                  {"fee", QVariant::fromValue(Money::fromRupees(feeRupees))},
                  {"amount", QVariant::fromValue(Money::fromRupees(interestRupees + feeRupees))}});
    }
    struct Listed {
        qint64 days, mo;
        Money interest;
    };
    QMap<QString, Listed> listed(const QString& year_, QDate today, const LateFilter& f = {}) {
        QMap<QString, Listed> out;
        selectLate(t, year_, f, today).forEach([&](const ReportRow& r) {
            out.insert(r.text("dno"), {r.integer("days"), r.integer("mo"), r.money("INTR")});
        });
        return out;
    }
};

const QDate kNone;

struct LateSelection : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateSelection, test::kBothBackends, test::backendName);
struct LateFile : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateFile, test::kBothBackends, test::backendName);
struct LateFilingFee : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateFilingFee, test::kBothBackends, test::backendName);
struct LateDuesOwed : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateDuesOwed, test::kBothBackends, test::backendName);
struct LateRun : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateRun, test::kBothBackends, test::backendName);

TEST(LateInterest, monthsCountedAtTheRateInForceInEachMonth) {
    struct Case {
        const char* what;
        QDate due, end;
        qint64 taxPaise;
        qint64 days;
        int months;
        qint64 interestPaise;
    };
    const Case cases[] = {
        {"paid in the due date's month, 1.5%", {2025, 5, 7}, {2025, 5, 20}, 1000000, 13, 2, 30000},
        {"paid two months on, 1.5%", {2025, 5, 7}, {2025, 7, 3}, 1000000, 57, 4, 60000},
        {"paid in the due date's month, 1%", {2024, 5, 7}, {2024, 5, 20}, 1000000, 13, 2, 20000},
        {"paid two months on, 1%", {2024, 5, 7}, {2024, 7, 3}, 1000000, 57, 4, 40000},
        // March 2025 at 1%, April and May at 1.5%.
        {"across 1 April 2025", {2025, 4, 7}, {2025, 5, 20}, 1000000, 43, 3, 40000},
        {"February and March at 1%, April at 1.5%",
         {2025, 3, 7},
         {2025, 4, 2},
         1000000,
         26,
         3,
         35000},
        // 0.25 at 2% is half a paisa: away from zero.
        {"half a paisa", {2024, 5, 7}, {2024, 5, 8}, 25, 1, 2, 1},
        {"on the due date", {2025, 5, 7}, {2025, 5, 7}, 1000000, 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LateInterest li = lateInterest(c.due, c.end, Money::fromPaise(c.taxPaise));
        EXPECT_EQ(li.days, c.days);
        EXPECT_EQ(li.months, c.months);
        EXPECT_EQ(li.interest.paise(), c.interestPaise);
    }
    EXPECT_EQ(calendar::lateInterestRate(QDate(2025, 3, 31)).thousandths(), 1000);
    EXPECT_EQ(calendar::lateInterestRate(QDate(2025, 4, 1)).thousandths(), 1500);
}

TEST_P(LateSelection, listsLateAndOverdueCollectionsByTheStoredDueDate) {
    Late c(GetParam());
    const QString y26 = QStringLiteral("2026-27"), y25 = QStringLiteral("2025-26");
    const QDate today(2025, 9, 10);
    struct Case {
        const char* what;
        QString year;
        QDate date, due, paid;
        bool listed;
        qint64 days, mo, interestPaise; // tax 10,000.00
    };
    const Case cases[] = {
        {"paid 20 May", y26, {2025, 4, 15}, {2025, 5, 7}, {2025, 5, 20}, true, 13, 2, 30000},
        {"paid 3 July", y26, {2025, 4, 16}, {2025, 5, 7}, {2025, 7, 3}, true, 57, 4, 60000},
        {"paid 20 May 2024", y25, {2024, 4, 15}, {2024, 5, 7}, {2024, 5, 20}, true, 13, 2, 20000},
        {"paid 3 July 2024", y25, {2024, 4, 16}, {2024, 5, 7}, {2024, 7, 3}, true, 57, 4, 40000},
        {"March, due 7 April, paid 25 April",
         y26,
         {2026, 3, 10},
         {2026, 4, 7},
         {2026, 4, 25},
         true,
         18,
         2,
         30000},
        {"paid on the due date", y26, {2025, 5, 10}, {2025, 6, 7}, {2025, 6, 7}, false, 0, 0, 0},
        {"paid early", y26, {2025, 5, 11}, {2025, 6, 7}, {2025, 6, 1}, false, 0, 0, 0},
        {"not deposited, due ahead", y26, {2025, 9, 1}, {2025, 10, 7}, kNone, false, 0, 0, 0},
        {"not deposited, due today", y26, {2025, 8, 20}, {2025, 9, 10}, kNone, false, 0, 0, 0},
        {"not deposited, overdue", y26, {2025, 7, 20}, {2025, 8, 7}, kNone, true, 34, 3, 45000},
    };
    for (int i = 0; i < int(std::size(cases)); ++i)
        c.add(QString::number(i), QStringLiteral("P1"), cases[i].date, cases[i].due, cases[i].paid,
              1000000, cases[i].year);
    const auto dueDates = [&] {
        QStringList out;
        c.t.forEach(QStringLiteral("payment"), {}, {}, [&](const store::Row& r) {
            out << r.text(QStringLiteral("dno")) + u'=' + dmy(r.date(QStringLiteral("due_date")));
        });
        return out;
    };
    const QStringList before = dueDates();
    const auto l26 = c.listed(y26, today), l25 = c.listed(y25, today);
    for (int i = 0; i < int(std::size(cases)); ++i) {
        const Case& k = cases[i];
        SCOPED_TRACE(k.what);
        const auto& got = k.year == y26 ? l26 : l25;
        ASSERT_EQ(got.contains(QString::number(i)), k.listed);
        if (!k.listed) continue;
        const Late::Listed& r = got[QString::number(i)];
        EXPECT_EQ(r.days, k.days);
        EXPECT_EQ(r.mo, k.mo);
        EXPECT_EQ(r.interest.paise(), k.interestPaise);
    }
    // Nothing is written: the March collection keeps its 7 April.
    EXPECT_EQ(dueDates(), before);
}

TEST_P(LateSelection, categoryAndCodeFiltersKeepCollectionsWithoutMaster) {
    Late c(GetParam());
    c.master("CORP", "A", "ABCDE1234F", 1);
    c.master("IND", "B", "ABCDE1234F", 2);
    c.master("HUF", "C", "ABCDE1234F", 3);
    const QDate d(2025, 4, 15), due(2025, 5, 7), paid(2025, 6, 1);
    c.add("1", "CORP", d, due, paid, 1000, c.year);
    c.add("2", "IND", d, due, paid, 1000, c.year);
    c.add("3", "HUF", d, due, paid, 1000, c.year, QStringLiteral("L"));
    c.add("4", "GONE", d, due, paid, 1000, c.year);
    const struct {
        Category category;
        const char* code;
        QStringList dnos;
    } cases[] = {
        {Category::All, "ALL", {"1", "2", "3", "4"}},
        {Category::Corporate, "", {"1", "4"}},
        {Category::NonCorporate, "", {"2", "3", "4"}},
        {Category::All, "L - Motor Vehicle", {"3"}},
        {Category::NonCorporate, "E - Scrap", {"2", "4"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.code);
        LateFilter f;
        f.category = k.category;
        f.code = QString::fromLatin1(k.code);
        EXPECT_EQ(c.listed(c.year, QDate(2025, 9, 1), f).keys(), k.dnos);
    }
}

// The late ones are found apart from their rows; they still come in date order and, on one
// date, in the order entered, whichever filter picks them.
TEST_P(LateSelection, listedInDateOrderThenAsEntered) {
    Late c(GetParam());
    c.master("P1", "A", "ABCDE1234F", 1);
    const QDate may(2025, 5, 10), april(2025, 4, 20);
    const QDate mayDue(2025, 6, 7), aprilDue(2025, 5, 7), late(2025, 8, 1);
    c.add("a", "P1", may, mayDue, late, 1000, c.year);
    c.add("b", "P1", april, aprilDue, late, 1000, c.year);
    c.add("c", "P1", may, mayDue, kNone, 1000, c.year);
    c.add("d", "P1", april, aprilDue, aprilDue, 1000, c.year); // in time
    c.add("e", "P1", april, aprilDue, late, 1000, c.year);
    c.add("f", "P1", april, aprilDue, late, 1000, QStringLiteral("2025-26"));
    const struct {
        const char* what;
        Category category;
        QString code;
    } cases[] = {{"every collection", Category::All, {}},
                 {"one code", Category::All, QStringLiteral("E - Scrap")},
                 {"corporate", Category::Corporate, {}}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        LateFilter f;
        f.category = k.category;
        f.code = k.code;
        QStringList order;
        selectLate(c.t, c.year, f, QDate(2025, 9, 1)).forEach([&](const ReportRow& r) {
            order << r.text("dno");
        });
        EXPECT_EQ(order, (QStringList{"b", "e", "a", "c"}));
    }
}

// After the rebuild a year's collections in time cost an index entry each: the late ones are
// picked from payment_late alone, already in order, and only they are read whole.
TEST(LateSelectionPlan, theCollectionsInTimeAreReadFromTheIndexAlone) {
    Late c;
    store::ncindex(c.global, c.t);
    LateFilter f;
    f.from = QDate(2025, 4, 1);
    f.to = QDate(2026, 3, 31);
    const QString plan =
        selectLate(c.t, c.year, f, QDate(2025, 9, 1)).plan().join(QStringLiteral(" | "));
    EXPECT_TRUE(plan.contains(QStringLiteral("COVERING INDEX payment_late"))) << qPrintable(plan);
    EXPECT_FALSE(plan.contains(QStringLiteral("TEMP B-TREE"))) << qPrintable(plan);
}

TEST_P(LateFile, listsTheLateCollectionsWithTaxUnderTheFieldNames) {
    Late c(GetParam());
    c.add("1", "P1", {2025, 4, 15}, {2025, 5, 7}, {2025, 6, 1}, 12345, c.year);
    c.add("2", "P2", {2025, 4, 16}, {2025, 5, 7}, {2025, 6, 1}, 0, c.year);
    c.add("3", "P3", {2025, 4, 17}, {2025, 5, 7}, kNone, 500, c.year);
    const QString path = c.work.file(kLateFile);
    const FileResult r = writeLateFile(selectLate(c.t, c.year, {}, QDate(2025, 9, 1)), path);
    ASSERT_TRUE(r.ok) << qPrintable(r.message);
    EXPECT_EQ(r.rows, 2);
    EXPECT_EQ(r.message, createdMessage(path));
    if (!test::xlrdAvailable()) GTEST_SKIP() << "python3-xlrd is not installed";
    QString error;
    const QJsonArray sheets = test::readXls(path, QStringLiteral("full"), &error);
    ASSERT_EQ(sheets.size(), 1) << qPrintable(error);
    const QJsonObject sheet = sheets[0].toObject();
    EXPECT_EQ(sheet["nrows"].toInt(), 3);
    QStringList heads;
    const QJsonArray rows = sheet["rows"].toArray();
    for (const auto& cell : rows[0].toObject()["cells"].toArray())
        heads << cell.toObject()["v"].toString();
    EXPECT_EQ(heads, (QStringList{"dno", "date", "section", "ocode", "oname", "amount", "total_tds",
                                  "dp_date", "adj_amt", "bankcode", "challan"}));
    const QJsonArray first = rows[1].toObject()["cells"].toArray();
    EXPECT_EQ(first[0].toObject()["v"].toString(), "1");
    EXPECT_EQ(first[6].toObject()["t"].toInt(), 2); // a number
    EXPECT_DOUBLE_EQ(first[6].toObject()["v"].toDouble(), 123.45);
    EXPECT_EQ(rows[2].toObject()["cells"].toArray()[0].toObject()["v"].toString(), "3");
}

TEST_P(LateFilingFee, twoHundredADayAfterTheDueDateCappedAtTheTaxCollectible) {
    struct Case {
        const char* what;
        int quarter;
        QDate asOf;
        bool filed;
        qint64 days, feeRupees, toPayRupees;
    };
    // Quarter 1 collects 5,000.00; quarter 3 nothing; quarter 2 is due 15 October 2025.
    const Case cases[] = {
        {"on the due date", 1, {2025, 7, 15}, false, 0, 0, 0},
        {"a day late, covered by the fee paid", 1, {2025, 7, 16}, false, 1, 200, 0},
        {"ten days late, fee of 500 paid", 1, {2025, 7, 25}, false, 10, 2000, 1500},
        {"past the cap", 1, {2025, 9, 1}, false, 48, 5000, 4500},
        {"filed", 1, {2025, 9, 1}, true, 0, 0, 0},
        {"not yet due", 2, {2025, 9, 1}, false, 0, 0, 0},
        {"no tax to cap at", 3, {2026, 2, 1}, false, 17, 0, 0},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Late c(GetParam());
        c.global.append(QStringLiteral("company"),
                        {{"ccode", c.ccode},
                         {"year", c.year},
                         {"P26Q1", k.filed ? QStringLiteral("123456789012345")
                                           : QStringLiteral("000000000000000")}});
        c.add("1", "P1", {2025, 5, 1}, {2025, 6, 7}, {2025, 6, 7}, 300000, c.year);
        c.add("2", "P1", {2025, 6, 1}, {2025, 7, 7}, {2025, 7, 7}, 200000, c.year);
        c.add("3", "P1", {2025, 7, 1}, {2025, 8, 7}, {2025, 8, 7}, 0, c.year);
        c.challan("F1", 3, 0, 500);
        const FilingFee f = filingFee(c.global, c.t, c.ccode, c.year, k.quarter, k.asOf);
        EXPECT_EQ(f.due, calendar::statementDueDate(c.year, k.quarter));
        EXPECT_EQ(f.filed, k.filed);
        EXPECT_EQ(f.days, k.days);
        EXPECT_EQ(f.fee, Money::fromRupees(k.feeRupees));
        EXPECT_EQ(f.toPay(), Money::fromRupees(k.toPayRupees));
    }
    const QList<QDate> due = {
        calendar::statementDueDate("2026-27", 1), calendar::statementDueDate("2026-27", 2),
        calendar::statementDueDate("2026-27", 3), calendar::statementDueDate("2026-27", 4)};
    EXPECT_EQ(due, (QList<QDate>{{2025, 7, 15}, {2025, 10, 15}, {2026, 1, 15}, {2026, 5, 15}}));
}

TEST_P(LateDuesOwed, interestToTheChosenDayLessWhatTheChallansPaid) {
    Late c(GetParam());
    c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
    c.add("1", "P1", {2025, 4, 15}, {2025, 5, 7}, {2025, 5, 20}, 1000000, c.year); // 300.00
    c.add("2", "P1", {2025, 5, 15}, {2025, 6, 7}, kNone, 1000000, c.year);
    c.challan("I1", 1, 100, 0);
    c.challan("I2", 7, 999, 0); // another quarter's months
    LateFilter q1;
    q1.from = QDate(2025, 4, 1);
    q1.to = QDate(2025, 6, 30);
    // Not deposited: May, June, July counted by 20 July (4.5%), to 20 August one more month.
    const struct {
        QDate asOf;
        qint64 interestRupees, toPayRupees;
        qint64 feeRupees;
    } cases[] = {{{2025, 7, 20}, 300 + 450, 650, 1000}, {{2025, 8, 20}, 300 + 600, 800, 7200}};
    for (const auto& k : cases) {
        SCOPED_TRACE(qPrintable(dmy(k.asOf)));
        const LateDues d = lateDues(c.global, c.t, c.ccode, c.year, q1, k.asOf);
        EXPECT_EQ(d.collections, 2);
        EXPECT_EQ(d.interest, Money::fromRupees(k.interestRupees));
        EXPECT_EQ(d.deposited, Money::fromRupees(100));
        EXPECT_EQ(d.interestToPay(), Money::fromRupees(k.toPayRupees));
        ASSERT_EQ(d.fees.size(), 1);
        EXPECT_EQ(d.feeToPay(), Money::fromRupees(k.feeRupees));
        EXPECT_EQ(lateDuesLines(d).size(), 2);
    }
}

} // namespace

namespace {

TEST_P(LateRun, fixedDaysGiveTheSameFiguresAndBadInputIsRefused) {
    Late c(GetParam());
    c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
    c.add("1", "P1", {2025, 4, 15}, {2025, 5, 7}, {2025, 5, 20}, 1000000, c.year);
    c.add("2", "P1", {2025, 7, 20}, {2025, 8, 7}, {}, 100000, c.year);
    LateRequest rq;
    rq.folder = c.work.root();
    rq.ccode = c.ccode;
    rq.year = c.year;
    rq.quarter = 1;
    rq.today = QStringLiteral("10/09/2025");
    rq.asOf = QStringLiteral("30/09/2025");
    const LateOutcome a = runLateReport(rq, QDate(2025, 10, 1));
    const LateOutcome b = runLateReport(rq, QDate(2026, 2, 1)); // another system date
    ASSERT_EQ(a.status, LateOutcome::Listed) << qPrintable(a.message);
    EXPECT_EQ(a.rows, 1); // quarter 1 only
    EXPECT_EQ(a.lines, b.lines);
    EXPECT_EQ(a.dues, b.dues);
    EXPECT_EQ(a.lines.value(1).split(u'\t').mid(8), (QStringList{"13", "2", "300.00"}));
    EXPECT_TRUE(a.dues.value(1).endsWith(QStringLiteral("to pay 10000.00")))
        << qPrintable(a.dues.value(1));

    // Counted to one day, the dues reuse the listed rows' totals: they must be what a count of
    // their own gives. Streamed, the same lines come one by one, none when nothing is late.
    for (int quarter : {1, 2, 4}) {
        SCOPED_TRACE(quarter);
        LateRequest same = rq;
        same.quarter = quarter;
        same.asOf = same.today;
        QStringList streamed;
        const LateOutcome s =
            runLateReport(same, QDate(2025, 10, 1), [&](const QString& l) { streamed << l; });
        EXPECT_TRUE(s.lines.isEmpty());
        EXPECT_EQ(streamed, runLateReport(same, QDate(2025, 10, 1)).lines);
        EXPECT_EQ(streamed.size(), s.rows == 0 ? 0 : s.rows + 1);
        const FinancialYear fy(c.year);
        LateFilter f;
        f.from = fy.quarterStart(quarter);
        f.to = fy.quarterEnd(quarter);
        EXPECT_EQ(s.dues,
                  lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, f, QDate(2025, 9, 10))));
    }

    const struct {
        const char* what;
        void (*spoil)(LateRequest&);
    } refusals[] = {
        {"year", [](LateRequest& r) { r.year = QStringLiteral("2026"); }},
        {"quarter", [](LateRequest& r) { r.quarter = 5; }},
        {"today", [](LateRequest& r) { r.today = QStringLiteral("31/02/2025"); }},
        {"company", [](LateRequest& r) { r.ccode = QStringLiteral("NONE"); }},
    };
    for (const auto& k : refusals) {
        SCOPED_TRACE(k.what);
        LateRequest bad = rq;
        k.spoil(bad);
        EXPECT_EQ(runLateReport(bad, QDate(2025, 10, 1)).status, LateOutcome::Refused);
    }
}

} // namespace

namespace {

struct LateYears : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateYears, test::kBothBackends, test::backendName);

// Every year of the calendar: the statements fall due on its row's days and the dues name its
// sections; years under the 1961 Act read as they always did.
TEST_P(LateYears, everyYearGivesItsDueDatesAndSections) {
    for (const calendar::YearRules& row : calendar::years()) {
        SCOPED_TRACE(row.year.toStdString());
        const bool act2025 = row.law == calendar::Law::Act2025;
        Late c(GetParam());
        c.year = row.year;
        const FinancialYear fy(row.year);
        const int y = fy.fydate().year();
        const int day = act2025 ? 31 : 15;
        const QList<QDate> due = {{y, 7, day}, {y, 10, day}, {y + 1, 1, day}, {y + 1, 5, day}};
        c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
        // Collected in May, due 7 June, deposited 17 June: two months of 100.00 at 1%, or
        // 1.5% from April 2025.
        c.add("1", "P1", {y, 5, 10}, {y, 6, 7}, {y, 6, 17}, 10000, c.year);
        for (int q = 1; q <= 4; ++q)
            EXPECT_EQ(filingFee(c.global, c.t, c.ccode, c.year, q, due[q - 1]).due, due[q - 1]);

        LateFilter q1;
        q1.from = fy.quarterStart(1);
        q1.to = fy.quarterEnd(1);
        const QDate asOf = due[0].addDays(2);
        const QStringList lines = lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, q1, asOf));
        ASSERT_EQ(lines.size(), 2);
        const QString interest =
            act2025 ? QStringLiteral("interest u/s 398") : QStringLiteral("interest");
        const QString owed = y >= 2025 ? QStringLiteral("3.00") : QStringLiteral("2.00");
        EXPECT_EQ(lines[0].toStdString(),
                  QStringLiteral("As of %1: %2 on 1 late collections %3, paid with challans "
                                 "0.00, still to pay %3")
                      .arg(dmy(asOf), interest, owed)
                      .toStdString());
        EXPECT_EQ(lines[1].toStdString(),
                  QStringLiteral("Quarter 1 statement due %1, not filed: fee u/s %2 2 days x "
                                 "200.00 = 400.00, at most the tax collectible 100.00: 100.00; "
                                 "paid 0.00; to pay 100.00")
                      .arg(dmy(due[0]), act2025 ? QStringLiteral("427") : QStringLiteral("234E"))
                      .toStdString());
        EXPECT_EQ(lateInterestHeading(row.year),
                  act2025 ? QStringLiteral("Interest\nu/s 398") : QStringLiteral("Interest"));
    }
}

// The command line's report of tax year 2026-27, a day after its third statement fell due.
TEST_P(LateYears, theCommandLineReportServesTheYearUnderThe2025Act) {
    Late c(GetParam());
    c.year = QStringLiteral("2027-28");
    c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
    c.add("1", "P1", {2026, 11, 10}, {2026, 12, 7}, {}, 100000, c.year);
    LateRequest rq;
    rq.folder = c.work.root();
    rq.ccode = c.ccode;
    rq.year = c.year;
    rq.quarter = 3;
    rq.today = rq.asOf = QStringLiteral("01/02/2027");
    const LateOutcome o = runLateReport(rq, QDate(2027, 2, 1));
    ASSERT_EQ(o.status, LateOutcome::Listed) << qPrintable(o.message);
    EXPECT_EQ(o.rows, 1);
    // November, December, January and February at 1.5% of 1,000.00.
    EXPECT_EQ(o.lines.value(1).split(u'\t').mid(6),
              (QStringList{"07/12/2026", "", "56", "4", "60.00"}));
    ASSERT_EQ(o.dues.size(), 2);
    EXPECT_TRUE(o.dues[0].startsWith(QStringLiteral("As of 01/02/2027: interest u/s 398 on 1 ")))
        << qPrintable(o.dues[0]);
    EXPECT_TRUE(o.dues[1].startsWith(QStringLiteral(
        "Quarter 3 statement due 31/01/2027, not filed: fee u/s 427 1 days x 200.00")))
        << qPrintable(o.dues[1]);
}

} // namespace
