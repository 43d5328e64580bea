#pragma once
// The last date of the financial year kept for a company and year (company.l_date).
#include "core/store/table.h"

#include <QDate>
#include <QString>
#include <optional>

namespace nimbral::company {

// The record's date; nothing when the company has no record for the year.
std::optional<QDate> lastDate(store::Tables& global, const QString& ccode, const QString& year);
// The information message that refuses a date, or nothing when it may be saved.
std::optional<QString> checkLastDate(QDate date, const QString& year);
// The same for the date as typed (DD/MM/YYYY): blank, not a real day (31/02), or the
// date's own check.
std::optional<QString> checkLastDate(const QString& typed, const QString& year);
// False when there is no record to write to.
bool saveLastDate(store::Tables& global, const QString& ccode, const QString& year, QDate date);

} // namespace nimbral::company
