#pragma once
// The late-deposit report without a window: the late collections of a company and year with
// their delay and interest, then the interest and the late-filing fee still to pay on a day.
// What nimbral-cli's "late" command runs.
#include "core/reports/late.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <functional>

namespace nimbral::reports {

struct LateRequest {
    QString folder; // the working folder
    QString ccode;
    QString year;    // "YYYY-YY"
    int quarter = 0; // 1..4: the quarter's collections only; 0: the whole year
    QString today;   // dd/mm/yyyy: the day overdue collections are counted to; empty: system date
    QString asOf;    // dd/mm/yyyy: the day of the dues; empty: the day of `today`
};

struct LateOutcome {
    enum Status { Listed, NoEntry, Refused };
    Status status = Refused;
    QString message;   // why refused
    QStringList lines; // one per late collection, tab-separated, with a heading line first
    QStringList dues;  // lateDuesLines
    qint64 rows = 0;
    Money tax;           // of the late collections listed
    Money interestToPay; // the dues as of asOf
    Money feeToPay;
};

// Collects the lines in the outcome; for small years and tests.
LateOutcome runLateReport(const LateRequest& request, QDate systemToday);
// Hands each line to `line` as its row is read, the heading just before the first row, so a
// year of any size is printed in flat memory; the outcome's lines stay empty.
using LateLine = std::function<void(const QString&)>;
LateOutcome runLateReport(const LateRequest& request, QDate systemToday, const LateLine& line);

} // namespace nimbral::reports
