#include "core/reports/late.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/returns/statement.h"
#include "core/store/fields.h"
#include "core/store/sql_dialect.h"

#include <algorithm>

namespace nimbral::reports {

namespace {

QString col(const QString& alias, const QString& field) {
    return alias + u'.' + store::quoted(field);
}

Money atLeastZero(Money m) {
    return m < Money() ? Money() : m;
}

Money sumOf(store::Database& db, const QString& sql, const QVariantList& params) {
    store::Statement st = db.prepare(sql, params);
    return st.step() && !st.isNull(0) ? Money::fromPaise(st.integer(0)) : Money();
}

QString money(Money m) {
    return m.toString();
}

} // namespace

LateInterest lateInterest(QDate due, QDate end, Money tax) {
    LateInterest out;
    if (!due.isValid() || !end.isValid() || end <= due) return out;
    out.days = due.daysTo(end);
    out.months = latedpmo(due, end);
    // The counted months start with the one before the due date's month.
    QDate month = QDate(due.year(), due.month(), 1).addMonths(-1);
    std::int64_t thousandths = 0;
    for (int i = 0; i < out.months; ++i, month = month.addMonths(1))
        thousandths += calendar::lateInterestRate(month).thousandths();
    out.interest = Rate::fromThousandths(thousandths).of(tax);
    return out;
}

RowSet selectLate(store::Tables& company, const QString& year, const LateFilter& f, QDate today) {
    namespace P = fld::payment;
    CollectedFilter c;
    c.from = f.from;
    c.to = f.to;
    c.code = f.code;
    c.category = f.category;
    const RowSet collected = selectCollected(company, year, c);
    const QString due = col(QStringLiteral("p"), P::due_date);
    const QString paid = col(QStringLiteral("p"), P::dp_date);
    Query q = collected.query();
    // Dates are ISO text, so they compare as text; a deposit on its due date is in time.
    q.conditions << due + QStringLiteral(" IS NOT NULL");
    q.conditions
        << QStringLiteral("(%1 IS NOT NULL AND %1 > %2) OR (%1 IS NULL AND %2 < ?)").arg(paid, due);
    q.params << today;
    const int dueAt = collected.indexOf(P::due_date);
    const int paidAt = collected.indexOf(P::dp_date);
    const int taxAt = collected.indexOf(P::total_tds);
    const QList<Column> derived = {{QStringLiteral("days"), ColumnType::Integer},
                                   {QStringLiteral("mo"), ColumnType::Integer},
                                   {QStringLiteral("INTR"), ColumnType::Money, 2}};
    const RowStep step = [=](const ReportRow& r, QVariantList& out) {
        const QDate d = r.isNull(paidAt) ? today : r.date(paidAt);
        const LateInterest li = lateInterest(r.date(dueAt), d, r.money(taxAt));
        out << QVariant::fromValue<qint64>(li.days) << QVariant::fromValue<qint64>(li.months)
            << QVariant::fromValue(li.interest);
        return true;
    };
    return RowSet(company.db(), q, collected.columns(), derived, step);
}

FileResult writeLateFile(const RowSet& late, const QString& path) {
    using F = XlsFormat;
    const QList<FileField> fields = {
        {QStringLiteral("dno"), QStringLiteral("dno")},
        {QStringLiteral("date"), QStringLiteral("date")},
        {QStringLiteral("section"), QStringLiteral("section")},
        {QStringLiteral("ocode"), QStringLiteral("ocode")},
        {QStringLiteral("oname"), QStringLiteral("oname")},
        {QStringLiteral("amount"), QStringLiteral("amount"), F::TwoDecimals},
        {QStringLiteral("total_tds"), QStringLiteral("total_tds"), F::TwoDecimals},
        {QStringLiteral("dp_date"), QStringLiteral("dp_date")},
        {QStringLiteral("adj_amt"), QStringLiteral("adj_amt"), F::TwoDecimals},
        {QStringLiteral("bankcode"), QStringLiteral("bankcode")},
        {QStringLiteral("challan"), QStringLiteral("challan")},
    };
    return writeRowsFile(withTax(late), path, QStringLiteral("tds_ldw"), fields);
}

Money FilingFee::toPay() const {
    return atLeastZero(fee - deposited);
}

Money LateDues::interestToPay() const {
    return atLeastZero(interest - deposited);
}

Money LateDues::feeToPay() const {
    Money total;
    for (const FilingFee& f : fees)
        total += f.toPay();
    return total;
}

FilingFee filingFee(store::Tables& global, store::Tables& company, const QString& ccode,
                    const QString& year, int quarter, QDate asOf) {
    namespace C = fld::company;
    namespace P = fld::payment;
    namespace D = fld::dp_trans;
    const FinancialYear fy(year);
    FilingFee out;
    out.quarter = quarter;
    out.due = calendar::statementDueDate(year, quarter);

    const QString ackField = QStringList{C::P26Q1, C::P26Q2, C::P26Q3, C::P26Q4}.at(quarter - 1);
    global.forEach(
        QStringLiteral("company"), store::Where::equals({{C::ccode, ccode}, {C::year, year}}), {},
        [&](const store::Row& r) {
            const QString ack = r.text(ackField).trimmed();
            out.filed = out.filed || (!ack.isEmpty() && !returns::isNoAcknowledgement(ack));
        });

    store::Database& db = company.db();
    out.cap = sumOf(db,
                    // The date index serves the quarter; the year's would read the whole year.
                    QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 >= ? AND %4 <= ?")
                        .arg(store::quoted(P::total_tds), store::quoted(QStringLiteral("payment")),
                             store::sql::indexNeutral(db, store::quoted(P::year)),
                             store::quoted(P::date)),
                    {year, fy.quarterStart(quarter), fy.quarterEnd(quarter)});
    // Challan amounts are whole rupees.
    out.deposited = Money::fromRupees(
        sumOf(db,
              QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 >= ? AND %4 <= ?")
                  .arg(store::quoted(D::fee), store::quoted(QStringLiteral("dp_trans")),
                       store::quoted(D::year), store::quoted(D::month)),
              {year, 3 * quarter - 2, 3 * quarter})
            .paise());
    if (!out.filed && asOf.isValid() && asOf > out.due) {
        out.days = out.due.daysTo(asOf);
        out.uncapped = Money::fromPaise(calendar::lateFilingFeePerDay().paise() * out.days);
        out.fee = std::min(out.uncapped, atLeastZero(out.cap));
    }
    return out;
}

LateDues lateDues(store::Tables& global, store::Tables& company, const QString& ccode,
                  const QString& year, const LateFilter& f, QDate asOf) {
    namespace D = fld::dp_trans;
    const FinancialYear fy(year);
    LateDues out;
    out.year = year;
    out.asOf = asOf;
    const RowSet late = selectLate(company, year, f, asOf);
    const int intr = late.indexOf(QStringLiteral("INTR"));
    late.forEach([&](const ReportRow& r) {
        ++out.collections;
        out.interest += r.money(intr);
    });

    const QDate from = f.from.isValid() ? std::max(f.from, fy.fydate()) : fy.fydate();
    const QDate to = f.to.isValid() ? std::min(f.to, fy.fcdate()) : fy.fcdate();
    if (from > to) return out;
    QString sql = QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 >= ? AND %4 <= ?")
                      .arg(store::quoted(D::interest), store::quoted(QStringLiteral("dp_trans")),
                           store::quoted(D::year), store::quoted(D::month));
    QVariantList params{year, FinancialYear::fyMonth(from), FinancialYear::fyMonth(to)};
    if (const QString code = codeOfText(f.code); !code.isEmpty()) {
        sql += QStringLiteral(" AND %1 = ?").arg(store::quoted(D::section));
        params << code;
    }
    out.deposited = Money::fromRupees(sumOf(company.db(), sql, params).paise());
    for (int q = 1; q <= 4; ++q)
        if (fy.quarterStart(q) <= to && fy.quarterEnd(q) >= from)
            out.fees << filingFee(global, company, ccode, year, q, asOf);
    return out;
}

namespace {

// The 1961 Act's report never named the interest section; its lines stay as collectors
// know them. Under the 2025 Act the new section is named, as the fee's always was.
QString interestWords(const QString& year) {
    return calendar::underAct2025(year)
               ? QStringLiteral("interest u/s ") + calendar::rules(year).interestSection
               : QStringLiteral("interest");
}

} // namespace

QString lateInterestHeading(const QString& year) {
    return calendar::underAct2025(year)
               ? QStringLiteral("Interest\nu/s ") + calendar::rules(year).interestSection
               : QStringLiteral("Interest");
}

QStringList lateDuesLines(const LateDues& d) {
    const calendar::YearRules& rules = calendar::rules(d.year);
    QStringList lines;
    lines << QStringLiteral("As of %1: %2 on %3 late collections %4, paid with challans "
                            "%5, still to pay %6")
                 .arg(dmy(d.asOf), interestWords(d.year))
                 .arg(d.collections)
                 .arg(money(d.interest), money(d.deposited), money(d.interestToPay()));
    for (const FilingFee& f : d.fees) {
        const QString head =
            QStringLiteral("Quarter %1 statement due %2").arg(f.quarter).arg(dmy(f.due));
        if (f.filed)
            lines << head + QStringLiteral(": filed");
        else if (f.days == 0)
            lines << head + QStringLiteral(", not filed: no late filing fee yet");
        else
            lines << head + QStringLiteral(", not filed: fee u/s %1 %2 days x %3 = %4, at most "
                                           "the tax collectible %5: %6; paid %7; to pay %8")
                                .arg(rules.feeSection)
                                .arg(f.days)
                                .arg(money(calendar::lateFilingFeePerDay()), money(f.uncapped),
                                     money(f.cap), money(f.fee), money(f.deposited),
                                     money(f.toPay()));
    }
    return lines;
}

} // namespace nimbral::reports
