#include "core/returns/statement_checks.h"

#include "core/base/release_calendar.h"
#include "core/returns/statement.h"
#include "core/text/pan_tan.h"

namespace nimbral::returns {

Checks statementEntryChecks(const StatementEntries& e, const FinancialYear& year, int quarter,
                            QDate today) {
    Checks c;
    const QString dateField = QStringLiteral("c_r_date");
    if (e.date.isValid() && e.date > today)
        c.add(QStringLiteral("Date of furnishing Return is Greater Then System Date According "
                             "to NSDL Guidelines"),
              dateField);
    else if (!e.date.isValid() || e.date < year.fydate())
        c.add(QStringLiteral("Date Cannot be before financial year"), dateField);
    else if (e.date < quarterOf(year, quarter).earliestReturn)
        c.add(QStringLiteral("Date Cannot be before quarter"), dateField);

    const QString pan = e.pan.trimmed().toUpper();
    const QString panMessage = QStringLiteral("Please provide proper PAN Number");
    auto panLine = [&c](const QString& line) {
        if (!c.lines.contains(line)) c.add(line, QStringLiteral("c_r_pan"));
    };
    if (pan.size() < 10) panLine(panMessage);
    if (const text::ShapeCheck shape = text::panchk(pan); !shape.ok) {
        panLine(shape.message);
        panLine(panMessage);
    }
    if (pan.mid(3, 1) != u"P")
        panLine(QStringLiteral("Please provide PAN Number of the responsible Person"));

    // The first Form 143 quarter has no earlier Form 143 statement to name.
    if (!calendar::firstForm143Quarter(year.text(), quarter) && e.ack.trimmed().size() < 15)
        // A first statement has no earlier one; the validator takes fifteen zeros for it.
        c.add(QStringLiteral("Please provide proper Accepted Previous Quarter Acknowledgement "
                             "Number. When there is no earlier statement, enter fifteen zeros "
                             "(000000000000000)."),
              QStringLiteral("ack"));
    return c;
}

} // namespace nimbral::returns
