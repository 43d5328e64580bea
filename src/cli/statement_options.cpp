#include "cli/statement_options.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/store/company_tables.h"

#include <QRegularExpression>

namespace nimbral::cli {

QString yearRefusal(const QString& year) {
    static const QRegularExpression yearShape(QStringLiteral("^\\d{4}-\\d{2}$"));
    if (yearShape.match(year).hasMatch()) return {};
    return QStringLiteral("--year needs an assessment year such as %1").arg(calendar::kTargetYear);
}

std::optional<StatementChoice> readStatementChoice(const QCommandLineParser& parser,
                                                   const StatementOptionSet& o,
                                                   const QString& defaultYear, QString* error,
                                                   bool anyCompany) {
    const auto refuse = [&](const QString& text) {
        if (error) *error = text;
        return std::nullopt;
    };
    StatementChoice c;
    c.ccode = parser.value(o.company).trimmed().toUpper();
    if (!anyCompany && !store::isCompanyCode(c.ccode))
        return refuse(QStringLiteral("--company needs a company code of five letters or digits"));
    c.year = parser.isSet(o.year) ? parser.value(o.year).trimmed() : defaultYear;
    if (const QString why = yearRefusal(c.year); !why.isEmpty()) return refuse(why);
    bool ok = false;
    c.quarter = parser.value(o.quarter).toInt(&ok);
    if (!ok || c.quarter < 1 || c.quarter > 4)
        return refuse(QStringLiteral("--quarter needs a quarter 1 to 4"));
    if (parser.isSet(o.date)) {
        const QDate d = parseDmy(parser.value(o.date).trimmed());
        if (!d.isValid()) return refuse(QStringLiteral("--date needs a date DD/MM/YYYY"));
        c.date = d;
    }
    if (parser.isSet(o.out)) c.out = parser.value(o.out);
    return c;
}

} // namespace nimbral::cli
