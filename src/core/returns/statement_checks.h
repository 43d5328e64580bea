#pragma once
// The checks of the statement screens before anything is stored or written: the date of
// the return, the responsible person's PAN and the previous statement's number. The e-return
// screen and `nimbral-cli ereturn` both ask here, so they refuse the same entries.
#include "core/base/checks.h"
#include "core/base/financial_year.h"

#include <QDate>
#include <QString>

namespace nimbral::returns {

struct StatementEntries {
    QDate date;  // the date of the return
    QString pan; // the responsible person's PAN
    QString ack; // the previous statement's acknowledgement or token number
};

// Field names of the failures: "c_r_date", "c_r_pan", "ack". The date checks stop at the
// first that fails, the others are all made; a line is given once.
Checks statementEntryChecks(const StatementEntries& e, const FinancialYear& year, int quarter,
                            QDate today);

} // namespace nimbral::returns
