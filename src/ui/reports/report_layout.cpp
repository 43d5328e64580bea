#include "ui/reports/report_layout.h"

#include "core/base/financial_year.h"
#include "core/transactions/deposit_checks.h"

namespace nimbral::ui::reports {

namespace core = nimbral::reports;

QString monthName(qint64 month) {
    return month >= 1 && month <= 12 ? nimbral::transactions::kMonthNames[month - 1] : QString();
}

QStringList companyLines(const Session& session, QDate from, QDate to) {
    QStringList lines{session.xcname.trimmed() + QStringLiteral(" (") + session.xccode +
                          QStringLiteral(")"),
                      QStringLiteral("TAN : ") + session.xtanno +
                          QStringLiteral("    Assessment Year : ") + session.xyear};
    if (from.isValid() || to.isValid())
        lines << QStringLiteral("From ") + dmy(from) + QStringLiteral(" To ") + dmy(to);
    return lines;
}

PagedReport pagedRows(const core::RowSet& rows, const QList<LayoutColumn>& columns,
                      const QString& groupField) {
    struct Source {
        int index;
        core::ColumnType type;
        bool monthName;
    };
    QList<Source> sources;
    PagedReport r;
    for (const LayoutColumn& c : columns) {
        const int i = rows.indexOf(c.field);
        const core::ColumnType type = i >= 0 ? rows.columns()[i].type : core::ColumnType::Text;
        sources.append({i, type, c.monthName});
        PagedColumn pc{c.heading, c.chars};
        if (c.monthName) {
            // A name reads from the left, as the other text columns do.
        } else if (type == core::ColumnType::Money) {
            pc.align = Qt::AlignRight;
            pc.summed = true;
        } else if (type == core::ColumnType::Rate || type == core::ColumnType::Integer) {
            pc.align = Qt::AlignRight;
        }
        r.columns << pc;
    }
    const int group = groupField.isEmpty() ? -1 : rows.indexOf(groupField);
    // The row set is a query, cheap to copy and to read again for each pass.
    r.rows = [rows, sources, group](const RowSink& sink) {
        PagedRow out;
        rows.forEachWhile([&](const core::ReportRow& row) {
            out.cells.clear();
            out.amounts.clear();
            for (const Source& s : sources) {
                if (s.index < 0) {
                    out.cells << QString();
                    continue;
                }
                if (s.monthName) {
                    out.cells << monthName(row.integer(s.index));
                    continue;
                }
                switch (s.type) {
                case core::ColumnType::Money: {
                    const Money m = row.money(s.index);
                    out.amounts << m;
                    out.cells << indianMoney(m);
                    break;
                }
                case core::ColumnType::Text:
                    out.cells << row.text(s.index).trimmed();
                    break;
                default:
                    out.cells << row.display(s.index);
                    break;
                }
            }
            out.group = group >= 0 ? row.text(group).trimmed() : QString();
            return sink(out);
        });
    };
    if (group >= 0) r.groupCaption = QStringLiteral("Collection Code");
    return r;
}

} // namespace nimbral::ui::reports
