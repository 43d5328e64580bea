#pragma once
// One register report without a window: the selection of a company and year written as the
// report's .xls file. What nimbral-cli's "report" command runs for each company.
#include "core/reports/register_files.h"

#include "core/store/database.h"
#include "core/store/table.h"

#include <QDate>
#include <QString>
#include <memory>
#include <optional>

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

// A company's year opened for a report without a window: both databases and their tables.
struct ReportCompany {
    QString ccode; // upper case
    QString year;  // "YYYY-YY"
    std::unique_ptr<store::Database> globalDb, companyDb;
    std::unique_ptr<store::Tables> global, company;
};
// Checks the year's shape and that the folder, the company and its year exist, then opens
// them; nullopt with `refusal` saying why.
std::optional<ReportCompany> openReportCompany(const QString& folder, const QString& ccode,
                                               const QString& year, QString* refusal);

// Tax collected runs from the year's first day to its last unless given; tax deposited to today.
ReportOutcome runRegisterReport(const ReportRequest& request, QDate today);

} // namespace nimbral::reports
