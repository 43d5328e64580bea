#pragma once
// The automatic adjustment over a period: every deposit with an unadjusted balance, in order
// of the date of deposit, each adjusted as the adjustment screen's right-click does
// (Adjustment::autoAdjust, one unit of work per deposit). A mixed deposit is matched against
// collections of every code, any other against the collections of its own code.
#include "core/base/money.h"
#include "core/store/table.h"
#include "core/transactions/adjustment.h"

#include <QDate>
#include <QList>
#include <QString>
#include <functional>

namespace nimbral::transactions {

// The scope the screen adjusts a deposit of this code in.
AdjustScope autoAdjustScope(const QString& depositSection);

// The months of the financial year (1 = April ... 12 = March) a run covers.
struct AdjustPeriod {
    int fromMonth = 1;
    int toMonth = 12;
    static AdjustPeriod wholeYear() { return {}; }
    static AdjustPeriod quarter(int q) { return {3 * q - 2, 3 * q}; }
    static AdjustPeriod month(int fyMonth) { return {fyMonth, fyMonth}; }
    bool holds(int fyMonth) const { return fyMonth >= fromMonth && fyMonth <= toMonth; }
};

struct AutoAdjusted {
    QString dno;
    QString section;
    QDate dpDate;
    int month = 0;
    int collections = 0; // linked by this run
    Money linked;        // their amount
    Money unadjusted;    // what the deposit still has left
};

struct AutoAdjustRun {
    QList<AutoAdjusted> deposits; // every deposit looked at, in the order adjusted
    int collections() const;
    Money linked() const;
    Money unadjusted() const;
};

// Before each deposit: its place (from 0) and the number of deposits.
using AutoAdjustProgress = std::function<void(int index, int total, const QString& dno)>;

AutoAdjustRun autoAdjustPeriod(store::Tables& company, const QString& ccode, const QString& year,
                               const AdjustPeriod& period, const AutoAdjustProgress& progress = {});

} // namespace nimbral::transactions
