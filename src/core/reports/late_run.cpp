#include "core/reports/late_run.h"

#include "core/reports/report_run.h"

#include "core/base/financial_year.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/store/paths.h"

#include <QFileInfo>
#include <QRegularExpression>

namespace nimbral::reports {

namespace {

LateOutcome refused(const QString& message) {
    LateOutcome o;
    o.message = message;
    return o;
}

bool readDate(const QString& text, QDate fallback, QDate& out) {
    out = text.trimmed().isEmpty() ? fallback : parseDmy(text.trimmed());
    return out.isValid();
}

} // namespace

LateOutcome runLateReport(const LateRequest& rq, QDate systemToday) {
    QStringList lines;
    LateOutcome o = runLateReport(rq, systemToday, [&](const QString& l) { lines << l; });
    o.lines = std::move(lines);
    return o;
}

LateOutcome runLateReport(const LateRequest& rq, QDate systemToday, const LateLine& line) {
    if (rq.quarter < 0 || rq.quarter > 4) return refused(QStringLiteral("The quarter is 1 to 4"));
    QDate today, asOf;
    if (!readDate(rq.today, systemToday, today))
        return refused(QStringLiteral("\"%1\" is not a date dd/mm/yyyy").arg(rq.today));
    // The dues are counted to the day the delays are, unless another is named.
    if (!readDate(rq.asOf, today, asOf))
        return refused(QStringLiteral("\"%1\" is not a date dd/mm/yyyy").arg(rq.asOf));
    QString refusal;
    auto opened = openReportCompany(rq.folder, rq.ccode, rq.year, &refusal);
    if (!opened) return refused(refusal);
    const QString& year = opened->year;
    const QString& ccode = opened->ccode;
    const FinancialYear fy(year);
    store::Tables& global = *opened->global;
    store::Tables& company = *opened->company;

    LateFilter f;
    f.from = rq.quarter ? fy.quarterStart(rq.quarter) : fy.fydate();
    f.to = rq.quarter ? fy.quarterEnd(rq.quarter) : fy.fcdate();
    f.xcat = collectorCategory(global, ccode, year);

    LateOutcome o;
    store::LongReads reads(company.db());
    LateTotals seen;
    const RowSet late = selectLate(company, year, f, today);
    const QStringList shown = {"dno",      "date",    "section", "ocode", "oname", "total_tds",
                               "due_date", "dp_date", "days",    "mo",    "INTR"};
    std::vector<int> at;
    for (const QString& name : shown)
        at.push_back(late.indexOf(name));
    const int intr = late.indexOf(QStringLiteral("INTR"));
    const int tax = late.indexOf(QStringLiteral("total_tds"));
    QString text;
    late.forEach([&](const ReportRow& r) {
        if (o.rows == 0) line(shown.join(u'\t'));
        text.clear();
        for (size_t k = 0; k < at.size(); ++k) {
            if (k) text += u'\t';
            r.appendDisplay(text, at[k]);
        }
        line(text);
        ++o.rows;
        ++seen.collections;
        seen.interest += r.money(intr);
        o.tax += r.money(tax);
    });
    // Counted to the same day, the dues' late collections are the ones just listed.
    const LateDues dues =
        lateDues(global, company, ccode, year, f, asOf, asOf == today ? &seen : nullptr);
    o.dues = lateDuesLines(dues);
    o.interestToPay = dues.interestToPay();
    o.feeToPay = dues.feeToPay();
    o.status = o.rows == 0 && o.interestToPay.isZero() && o.feeToPay.isZero() ? LateOutcome::NoEntry
                                                                              : LateOutcome::Listed;
    if (o.status == LateOutcome::NoEntry) o.message = kNoEntry;
    return o;
}

} // namespace nimbral::reports
