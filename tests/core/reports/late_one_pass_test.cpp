// The late report's dues: the late collections it lists and their interest, and each quarter's
// fee capped at the tax collectible of all the quarter's collections, whatever the filter.
#include "core/reports/late.h"
#include "core/reports/late_run.h"

#include "core/base/financial_year.h"

#include "core/reports/report_fixture.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

struct DuesCompany : test::ReportCompany {
    using ReportCompany::ReportCompany;
    void add(const QString& dno, QDate date, QDate due, QDate paid, qint64 taxPaise,
             const QString& section = QStringLiteral("E"), const QString& year_ = {}) {
        t.append(QStringLiteral("payment"),
                 {{"ccode", ccode},
                  {"year", year_.isEmpty() ? year : year_},
                  {"dno", dno},
                  {"ocode", QStringLiteral("P1")},
                  {"oname", QStringLiteral("Party")},
                  {"date", date},
                  {"due_date", due},
                  {"dp_date", paid},
                  {"section", section},
                  {"amount", QVariant::fromValue(Money::fromPaise(taxPaise * 100))},
                  {"total_tds", QVariant::fromValue(Money::fromPaise(taxPaise))}});
    }
};

class LateReportDues : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, LateReportDues, test::kBothBackends, test::backendName);

// Every quarter holds collections in time, late, overdue and without a due date; another year's
// collection and one dated outside the year's quarters count for none.
void fill(DuesCompany& c) {
    c.global.append(QStringLiteral("company"), {{"ccode", c.ccode}, {"year", c.year}});
    c.master(QStringLiteral("P1"), QStringLiteral("Party"), QStringLiteral("AAAPA1234A"));
    const FinancialYear fy(c.year);
    int n = 0;
    for (int q = 1; q <= 4; ++q) {
        const QDate d = fy.quarterStart(q).addDays(20);
        const QDate due = QDate(d.year(), d.month(), 1).addMonths(1).addDays(6);
        const qint64 base = 100000 * q;
        c.add(QString::number(++n), d, due, due, base + 1);                     // in time
        c.add(QString::number(++n), d, due, due.addDays(40), base + 20);        // late
        c.add(QString::number(++n), d, due, QDate(), base + 300);               // overdue
        c.add(QString::number(++n), d, QDate(), QDate(), base + 4000);          // no due date
        c.add(QString::number(++n), d, due, due.addDays(5), base + 50000, "L"); // other code
        c.add(QString::number(++n), d, due, QDate(), 7, "E",
              QStringLiteral("2025-26")); // other year
    }
    c.add(QString::number(++n), fy.fydate().addDays(-1), fy.fydate(), QDate(), 900000);
}

TEST_P(LateReportDues, theDuesCountTheListedRowsAndCapAtTheWholeQuartersTax) {
    DuesCompany c(GetParam());
    fill(c);
    const FinancialYear fy(c.year);
    const QDate asOf = fy.fcdate().addMonths(3);
    const struct {
        const char* what;
        QDate from, to;
        QString code;
        Category category;
    } filters[] = {
        {"the whole year", fy.fydate(), fy.fcdate(), {}, Category::All},
        {"open ends", {}, {}, {}, Category::All},
        {"quarter 2", fy.quarterStart(2), fy.quarterEnd(2), {}, Category::All},
        {"part of quarter 3 to the year's end",
         fy.quarterStart(3).addDays(30),
         fy.fcdate(),
         {},
         Category::All},
        {"one code", fy.fydate(), fy.fcdate(), QStringLiteral("E"), Category::All},
        {"corporate", fy.fydate(), fy.fcdate(), {}, Category::Corporate},
    };
    for (const auto& k : filters) {
        SCOPED_TRACE(k.what);
        LateFilter f;
        f.from = k.from;
        f.to = k.to;
        f.code = k.code;
        f.category = k.category;
        const LateDues d = lateDues(c.global, c.t, c.ccode, c.year, f, asOf);
        qint64 late = 0;
        Money interest;
        selectLate(c.t, c.year, f, asOf).forEach([&](const ReportRow& r) {
            ++late;
            interest += r.money(QStringLiteral("INTR"));
        });
        EXPECT_EQ(d.collections, late);
        EXPECT_EQ(d.interest, interest);
        ASSERT_FALSE(d.fees.isEmpty());
        for (const FilingFee& fee : d.fees) {
            SCOPED_TRACE(fee.quarter);
            // The year's five collections of the quarter, of both codes; not the other year's.
            const Money whole = Money::fromPaise(5 * 100000 * fee.quarter + 54321);
            EXPECT_EQ(fee.cap, whole);
            EXPECT_EQ(fee.fee, std::min(fee.uncapped, whole));
        }
    }
}

TEST_P(LateReportDues, theReportsDuesMatchTheDuesCountedOnTheirOwn) {
    DuesCompany c(GetParam());
    fill(c);
    const FinancialYear fy(c.year);
    for (int quarter = 0; quarter <= 4; ++quarter) {
        SCOPED_TRACE(quarter);
        LateRequest rq;
        rq.folder = c.work.root();
        rq.ccode = c.ccode;
        rq.year = c.year;
        rq.quarter = quarter;
        rq.today = dmy(fy.fcdate().addMonths(3));
        rq.asOf = rq.today;
        const LateOutcome o = runLateReport(rq, fy.fcdate());
        ASSERT_EQ(o.status, LateOutcome::Listed) << qPrintable(o.message);
        LateFilter f;
        f.from = quarter ? fy.quarterStart(quarter) : fy.fydate();
        f.to = quarter ? fy.quarterEnd(quarter) : fy.fcdate();
        EXPECT_EQ(o.dues, lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, f,
                                                 fy.fcdate().addMonths(3))));
        // A different day for the dues reads them on their own, and agrees on the caps.
        rq.asOf = dmy(fy.fcdate().addMonths(4));
        const LateOutcome later = runLateReport(rq, fy.fcdate());
        EXPECT_EQ(later.dues, lateDuesLines(lateDues(c.global, c.t, c.ccode, c.year, f,
                                                     fy.fcdate().addMonths(4))));
    }
}

} // namespace
