#pragma once
// The exception reports of what is still open: collections whose tax is not yet wholly
// covered by challans, and challan deposits not yet wholly used by adjustments.
#include "core/reports/register.h"

namespace nimbral::reports {

// Tax to be deposited: the year's collections dated in the range (and of the code) whose
// total_tds less adj_amt is not zero, in date order. The code shown is the collectee's own
// when the master is found, else the collection's. Columns: dno, date, section, ocode, oname,
// panno, amount, total_tds, adj_amt, balance (total_tds less adj_amt), due_date, dp_date,
// ddno, status, found, recno.
struct PendingFilter {
    QDate from, to;
    QString code; // empty or "ALL": every code
};
RowSet selectToDeposit(store::Tables& company, const QString& year, const PendingFilter& f);

// Unadjusted deposits: the year's challan deposits with dp_date in the range whose amount less
// the adjustments against them (dep_adj, by ddno) is not zero in whole rupees; a deposit
// adjusted beyond its amount stays with a negative balance. Columns: dno, dp_date, section,
// month, bankcode, challan, amount (whole rupees), adjusted (paise), bamount (whole rupees,
// halves away from zero), recno.
RowSet selectUnadjusted(store::Tables& company, const QString& year, QDate from, QDate to);

} // namespace nimbral::reports
