/*
 * Reads, checks and saves the last date of the financial year in the company table. Reading and
 * saving both find their row through record, while the checks touch no table and only return the
 * message that refuses a date. Saving does not check, so callers run checkLastDate first.
 */
#include "core/company/last_date.h"

#include "core/base/financial_year.h"

namespace nimbral::company {

namespace {
// A blank code finds nothing without a query; otherwise the code is trimmed but its letter case is
// left alone.
std::optional<store::Row> record(store::Tables& global, const QString& ccode, const QString& year) {
    if (ccode.trimmed().isEmpty()) return std::nullopt;
    return global.first(QStringLiteral("company"),
                        store::Where::equals({{QStringLiteral("ccode"), ccode.trimmed()},
                                              {QStringLiteral("year"), year}}));
}
} // namespace

std::optional<QDate> lastDate(store::Tables& global, const QString& ccode, const QString& year) {
    const auto r = record(global, ccode, year);
    if (!r) return std::nullopt;
    return r->date(QStringLiteral("l_date"));
}

std::optional<QString> checkLastDate(QDate date, const QString& year) {
    if (!date.isValid()) return QStringLiteral("Last Date of Financial Year cannot be Blank !");
    return FinancialYear(year).pdates(date);
}

std::optional<QString> checkLastDate(const QString& typed, const QString& year) {
    QString digits = typed;
    digits.remove(u'/');
    // A date box left empty may still hold its slashes, so "  /  /    " counts as blank and gets
    // the blank message, not the invalid one.
    if (digits.trimmed().isEmpty()) return checkLastDate(QDate(), year);
    const QDate date = parseDmy(typed);
    if (!date.isValid()) return QStringLiteral("Last Date of Financial Year is not a valid date !");
    return checkLastDate(date, year);
}

bool saveLastDate(store::Tables& global, const QString& ccode, const QString& year, QDate date) {
    const auto r = record(global, ccode, year);
    if (!r) return false;
    global.update(QStringLiteral("company"), r->recno(), {{QStringLiteral("l_date"), date}});
    return true;
}

} // namespace nimbral::company
