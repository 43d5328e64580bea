#pragma once
// A register's paged layout described as data: which fields of the row set go in which
// column, under which heading, and what the pages say about the company and the range.
// Money columns are right-aligned in Indian grouping and totalled; dates dd/mm/yyyy; months
// by name where the column says so.
#include "core/company/session.h"
#include "core/reports/register.h"
#include "ui/common/paged_report.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace nimbral::ui::reports {

struct LayoutColumn {
    QString field;   // the row set's column
    QString heading; // "\n" for two heading lines
    int chars = 10;
    bool monthName = false; // a month of the financial year (1 = April) shown by its name
};

// "April" for 1 ... "March" for 12; blank for any other number.
QString monthName(qint64 month);

// The company, its TAN and the year; then "From dd/mm/yyyy To dd/mm/yyyy" when the range
// is given.
QStringList companyLines(const Session& session, QDate from = {}, QDate to = {});

// The paged report over the rows: the columns' types decide alignment and totals; the
// totals by group are over groupField when given (the collection code).
PagedReport pagedRows(const nimbral::reports::RowSet& rows, const QList<LayoutColumn>& columns,
                      const QString& groupField = {});

} // namespace nimbral::ui::reports
