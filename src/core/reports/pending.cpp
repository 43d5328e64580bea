#include "core/reports/pending.h"

#include "core/store/fields.h"

namespace nimbral::reports {

namespace {

QString col(const QString& alias, const QString& field) {
    return alias + u'.' + store::quoted(field);
}

struct Selected {
    QString expr;
    Column column;
};

QString selectList(const QList<Selected>& cols) {
    QStringList out;
    for (const Selected& s : cols)
        out << s.expr;
    return out.join(u", ");
}

QList<Column> columnsOf(const QList<Selected>& cols) {
    QList<Column> out;
    for (const Selected& s : cols)
        out << s.column;
    return out;
}

void dateRange(Query& q, const QString& field, QDate from, QDate to) {
    if (from.isValid()) {
        q.conditions << field + QStringLiteral(" >= ?");
        q.params << from;
    }
    if (to.isValid()) {
        q.conditions << field + QStringLiteral(" <= ?");
        q.params << to;
    }
}

} // namespace

RowSet selectToDeposit(store::Tables& company, const QString& year, const PendingFilter& f) {
    namespace P = fld::payment;
    namespace M = fld::ot_mast;
    using T = ColumnType;
    const auto p = [](const QString& field) { return col(QStringLiteral("p"), field); };
    const QString balance = p(P::total_tds) + QStringLiteral(" - ") + p(P::adj_amt);
    const QList<Selected> cols = {
        {p(P::dno), {P::dno}},
        {p(P::date), {P::date, T::Date}},
        {QStringLiteral("CASE WHEN m.recno IS NULL THEN ") + p(P::section) +
             QStringLiteral(" ELSE ") + col(QStringLiteral("m"), M::section) +
             QStringLiteral(" END"),
         {P::section}},
        {p(P::ocode), {P::ocode}},
        {p(P::oname), {P::oname}},
        {col(QStringLiteral("m"), M::panno), {M::panno}},
        {p(P::amount), {P::amount, T::Money, 2}},
        {p(P::total_tds), {P::total_tds, T::Money, 2}},
        {p(P::adj_amt), {P::adj_amt, T::Money, 2}},
        {balance, {QStringLiteral("balance"), T::Money, 2}},
        {p(P::due_date), {P::due_date, T::Date}},
        {p(P::dp_date), {P::dp_date, T::Date}},
        {p(P::ddno), {P::ddno}},
        {QStringLiteral("COALESCE(") + col(QStringLiteral("m"), M::status) + QStringLiteral(", 0)"),
         {M::status, T::Integer}},
        {QStringLiteral("m.recno IS NOT NULL"), {QStringLiteral("found"), T::Integer}},
        {QStringLiteral("p.recno"), {QStringLiteral("recno"), T::Integer}},
    };
    Query q;
    q.select = selectList(cols);
    q.from = store::quoted(QStringLiteral("payment")) + QStringLiteral(" p LEFT JOIN ") +
             store::quoted(QStringLiteral("ot_mast")) + QStringLiteral(" m ON ") +
             col(QStringLiteral("m"), M::year) + QStringLiteral(" = ") + p(P::year) +
             QStringLiteral(" AND ") + col(QStringLiteral("m"), M::ocode) + QStringLiteral(" = ") +
             p(P::ocode);
    // As in the register: the date index serves the range and the order.
    q.conditions << company.db().indexNeutral(p(P::year)) + QStringLiteral(" = ?");
    q.params << year;
    dateRange(q, p(P::date), f.from, f.to);
    if (const QString code = codeOfText(f.code); !code.isEmpty()) {
        q.conditions << p(P::section) + QStringLiteral(" = ?");
        q.params << code;
    }
    q.conditions << balance + QStringLiteral(" <> 0");
    q.orderBy = p(P::date) + QStringLiteral(", p.recno");
    return RowSet(company.db(), q, columnsOf(cols));
}

RowSet selectUnadjusted(store::Tables& company, const QString& year, QDate from, QDate to) {
    namespace D = fld::dp_trans;
    namespace A = fld::dep_adj;
    using T = ColumnType;
    const auto d = [](const QString& field) { return col(QStringLiteral("d"), field); };
    // The balance in paise (deposits are whole rupees, adjustments carry paise), then in
    // whole rupees rounded half away from zero, as the balance column holds it. The server's
    // sum of BIGINT is NUMERIC, which would divide exactly: the cast keeps the division whole.
    const QString paise = d(D::amount) + QStringLiteral(" * 100 - COALESCE(a.adjusted, 0)");
    const QString rupees = QStringLiteral("(CASE WHEN (%1) >= 0 THEN ((%1) + 50) / 100 "
                                          "ELSE -((50 - (%1)) / 100) END)")
                               .arg(paise);
    const QList<Selected> cols = {
        {d(D::dno), {D::dno}},
        {d(D::dp_date), {D::dp_date, T::Date}},
        {d(D::section), {D::section}},
        {d(D::month), {D::month, T::Integer}},
        {d(D::bankcode), {D::bankcode}},
        {d(D::challan), {D::challan}},
        {d(D::amount), {D::amount, T::Money, 0}},
        {QStringLiteral("COALESCE(a.adjusted, 0)"), {QStringLiteral("adjusted"), T::Money, 2}},
        {rupees, {QStringLiteral("bamount"), T::Money, 0}},
        {QStringLiteral("d.recno"), {QStringLiteral("recno"), T::Integer}},
    };
    Query q;
    q.select = selectList(cols);
    q.from = store::quoted(QStringLiteral("dp_trans")) +
             QStringLiteral(
                 " d LEFT JOIN (SELECT %1 AS year, %2 AS ddno, CAST(SUM(%3) AS BIGINT) AS adjusted "
                 "FROM %4 GROUP BY %1, %2) a ON a.year = %5 AND a.ddno = %6")
                 .arg(store::quoted(A::year), store::quoted(A::ddno), store::quoted(A::adj_amt),
                      store::quoted(QStringLiteral("dep_adj")), d(D::year), d(D::dno));
    q.conditions << d(D::year) + QStringLiteral(" = ?");
    q.params << year;
    dateRange(q, d(D::dp_date), from, to);
    q.conditions << rupees + QStringLiteral(" <> 0");
    q.orderBy = d(D::dp_date) + QStringLiteral(", d.recno");
    return RowSet(company.db(), q, columnsOf(cols));
}

} // namespace nimbral::reports
