#pragma once
// One register report without a window: the selection of a company and year written as the
// report's .xls file. What nimbral-cli's "report" command runs for each company.
#include "core/reports/register_files.h"

#include <QDate>
#include <QString>

namespace nimbral::reports {

struct ReportRequest {
    QString kind;   // "masters", "collected" or "deposited"
    QString folder; // the working folder
    QString ccode;
    QString year;     // "YYYY-YY"
    QString from, to; // dd/mm/yyyy; empty: the report's defaults
    QString section;  // a code or its list text; empty: ALL
    QString criteria; // masters: "Code wise", "Name wise" (default), "Without PAN"
    QString category; // collected: "Non Corporate", "Corporate", "All" (default)
    QString rate;     // collected: "Full Rate", "Lower Rate", "No TCS", "ALL" (default)
    QString xlsPath;  // empty: the report's file name in the working folder
};

struct ReportOutcome {
    enum Status { Written, NoEntry, Refused };
    Status status = Refused;
    QString message;
    QString path;
    qint64 rows = 0;
};

// Tax collected runs from the year's first day to its last unless given; tax deposited to today.
ReportOutcome runRegisterReport(const ReportRequest& request, QDate today);

} // namespace nimbral::reports
