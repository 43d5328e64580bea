#pragma once
// The quarterly summary: for every collection code of the reference list, the amounts and
// tax collected and the tax deposited in each month of the quarter, and the quarter's
// collections split by the collectee's kind; a last line "MIX" with the tax of the single
// challans that cover several codes.
#include "core/base/financial_year.h"
#include "core/base/money.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace nimbral::store {
class Tables;
}

namespace nimbral::reports {

struct SummaryLine {
    QString secc; // the code, or "MIX"
    bool mix = false;
    std::array<int, 3> month{}; // financial-year month numbers (1 = April)
    std::array<Money, 3> amt{}; // amount of the month's collections
    std::array<Money, 3> tds{}; // their total_tds
    std::array<Money, 3> tax{}; // tds + surcharge + cess of the deposits for the month
    // The quarter's collections: collectee status 1 (Corporate), any other status, and those
    // whose collectee master is missing, so that the three add up to the quarter.
    Money amtCorp, tdsCorp, amtNonCorp, tdsNonCorp, amtNoMaster, tdsNoMaster;
    Money amtQuarter() const { return amt[0] + amt[1] + amt[2]; }
    Money tdsQuarter() const { return tds[0] + tds[1] + tds[2]; }
    Money taxQuarter() const { return tax[0] + tax[1] + tax[2]; }
};

// "Quarter 1" .. "Quarter 4".
QStringList summaryQuarterTexts();
// The quarter preselected on a day: a quarter stays preselected to the end of the month its
// statement is due in (1 up to 31 July, also before the year; 2 from 1 August; 3 from
// 1 November; 4 from 1 February).
int summaryQuarter(const FinancialYear& year, QDate today);

// The lines of a quarter, codes in the reference table's order and MIX last, without the
// lines whose tax collected and deposited are both zero. Two grouped queries, whatever the
// number of collections.
QList<SummaryLine> quarterSummary(store::Tables& global, store::Tables& company,
                                  const QString& year, int quarter);

// The lines under the summary of a year under the 2025 Act: the quarter's statement, its
// form and due date, and the interest and fee paid with the challans of the quarter's months
// under their sections. Empty under the 1961 Act, whose summary has no such lines.
QStringList summaryClosing(store::Tables& company, const QString& year, int quarter);

} // namespace nimbral::reports
