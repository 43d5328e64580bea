#include "core/reports/summary.h"

#include "core/base/release_calendar.h"
#include "core/store/fields.h"
#include "core/store/table.h"

#include <QHash>

namespace nimbral::reports {

namespace {

QString col(const QString& alias, const QString& field) {
    return alias + u'.' + store::quoted(field);
}

const QString kMix = QStringLiteral("MIX");

struct Kind {
    enum { Corporate, NonCorporate, NoMaster };
};

} // namespace

QStringList summaryQuarterTexts() {
    return {QStringLiteral("Quarter 1"), QStringLiteral("Quarter 2"), QStringLiteral("Quarter 3"),
            QStringLiteral("Quarter 4")};
}

int summaryQuarter(const FinancialYear& year, QDate today) {
    for (int q = 1; q < 4; ++q) {
        const QDate due = calendar::statementDueDate(year.text(), q);
        if (today <= QDate(due.year(), due.month(), due.daysInMonth())) return q;
    }
    return 4;
}

QList<SummaryLine> quarterSummary(store::Tables& global, store::Tables& company,
                                  const QString& year, int quarter) {
    namespace P = fld::payment;
    namespace M = fld::ot_mast;
    namespace D = fld::dp_trans;
    const FinancialYear fy(year);
    const int first = 3 * quarter - 2;
    std::array<int, 3> months{first, first + 1, first + 2};

    QHash<QString, SummaryLine> byCode;
    const auto line = [&](const QString& code) -> SummaryLine& {
        auto it = byCode.find(code);
        if (it == byCode.end()) {
            SummaryLine l;
            l.secc = code;
            l.month = months;
            it = byCode.insert(code, l);
        }
        return *it;
    };

    // Collections by code, calendar month and the collectee's kind.
    const auto p = [](const QString& f) { return col(QStringLiteral("p"), f); };
    const QString sql =
        QStringLiteral("SELECT TRIM(%1), %12, "
                       "CASE WHEN m.recno IS NULL THEN 2 WHEN %3 = 1 THEN 0 ELSE 1 END AS kind, "
                       "SUM(%4), SUM(%5) FROM %6 p LEFT JOIN %7 m ON %8 = %9 AND %10 = %11 "
                       "WHERE %9 = ? AND %2 >= ? AND %2 <= ? GROUP BY 1, 2, 3")
            .arg(p(P::section), p(P::date), col(QStringLiteral("m"), M::status), p(P::amount),
                 p(P::total_tds), store::quoted(QStringLiteral("payment")),
                 store::quoted(QStringLiteral("ot_mast")), col(QStringLiteral("m"), M::year),
                 p(P::year))
            .arg(col(QStringLiteral("m"), M::ocode), p(P::ocode), company.db().monthOf(p(P::date)));
    store::Statement st =
        company.db().prepare(sql, {year, fy.quarterStart(quarter), fy.quarterEnd(quarter)});
    while (st.step()) {
        SummaryLine& l = line(st.text(0));
        const int at = FinancialYear::fyMonth(QDate(2000, int(st.integer(1)), 1)) - first;
        const Money amount = Money::fromPaise(st.integer(3));
        const Money tax = Money::fromPaise(st.integer(4));
        if (at >= 0 && at < 3) {
            l.amt[at] += amount;
            l.tds[at] += tax;
        }
        switch (st.integer(2)) {
        case Kind::Corporate:
            l.amtCorp += amount;
            l.tdsCorp += tax;
            break;
        case Kind::NonCorporate:
            l.amtNonCorp += amount;
            l.tdsNonCorp += tax;
            break;
        default:
            l.amtNoMaster += amount;
            l.tdsNoMaster += tax;
            break;
        }
    }

    // Deposits by the first two characters of their code and month; "X" is the mixed challan.
    const auto d = [](const QString& f) { return col(QStringLiteral("d"), f); };
    store::Statement dep = company.db().prepare(
        QStringLiteral("SELECT SUBSTR(TRIM(%1), 1, 2), %2, SUM(%3 + %4 + %5) FROM %6 d "
                       "WHERE %7 = ? AND %2 >= ? AND %2 <= ? GROUP BY 1, 2")
            .arg(d(D::section), d(D::month), d(D::tds), d(D::surcharge), d(D::cess),
                 store::quoted(QStringLiteral("dp_trans")), d(D::year)),
        {year, first, first + 2});
    while (dep.step()) {
        const QString code = dep.text(0) == u"X" ? kMix : dep.text(0);
        const int at = int(dep.integer(1)) - first;
        // Deposit amounts are whole rupees.
        line(code).tax[at] += Money::fromRupees(dep.integer(2));
    }

    QList<SummaryLine> out;
    const auto keep = [&](const QString& code, bool mix) {
        auto it = byCode.find(code);
        if (it == byCode.end()) return;
        SummaryLine l = *it;
        l.mix = mix;
        if (!(l.tdsQuarter() + l.taxQuarter()).isZero()) out << l;
    };
    global.forEach(QStringLiteral("section"), {}, {}, [&](const store::Row& r) {
        const QString code = r.text(fld::section::code).trimmed();
        if (!code.isEmpty() && code != kMix) keep(code.left(2), false);
    });
    keep(kMix, true);
    return out;
}

QStringList summaryClosing(store::Tables& company, const QString& year, int quarter) {
    if (!calendar::underAct2025(year)) return {};
    namespace D = fld::dp_trans;
    const calendar::YearRules& rules = calendar::rules(year);
    const int first = 3 * quarter - 2;
    store::Statement st = company.db().prepare(
        QStringLiteral("SELECT SUM(%1), SUM(%2) FROM %3 WHERE %4 = ? AND %5 >= ? AND %5 <= ?")
            .arg(store::quoted(D::interest), store::quoted(D::fee),
                 store::quoted(QStringLiteral("dp_trans")), store::quoted(D::year),
                 store::quoted(D::month)),
        {year, first, first + 2});
    // Challan amounts are whole rupees.
    Money interest, fee;
    if (st.step()) {
        interest = Money::fromRupees(st.isNull(0) ? 0 : st.integer(0));
        fee = Money::fromRupees(st.isNull(1) ? 0 : st.integer(1));
    }
    return {QStringLiteral("Statement of Quarter %1 in %2 due %3")
                .arg(quarter)
                .arg(rules.formTitle, dmy(calendar::statementDueDate(year, quarter))),
            QStringLiteral("Paid with the challans of the quarter: interest u/s %1 %2, fee u/s "
                           "%3 %4")
                .arg(rules.interestSection, interest.toString(), rules.feeSection, fee.toString())};
}

} // namespace nimbral::reports
