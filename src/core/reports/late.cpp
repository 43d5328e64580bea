#include "core/reports/late.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/company/company_register.h"
#include "core/returns/statement.h"
#include "core/store/fields.h"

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

LateInterest lateInterest(QDate due, QDate end, Money tax, bool dueOnCollection) {
    LateInterest out;
    if (!due.isValid() || !end.isValid() || end <= due) return out;
    out.days = due.daysTo(end);
    out.months = latedpmo(due, end) - (dueOnCollection ? 1 : 0);
    // The counted months start with the month collected: the one before the due date's month,
    // or the due date's own.
    QDate month = QDate(due.year(), due.month(), 1).addMonths(dueOnCollection ? 0 : -1);
    std::int64_t thousandths = 0;
    for (int i = 0; i < out.months; ++i, month = month.addMonths(1))
        thousandths += calendar::lateInterestRate(month).thousandths();
    out.interest = Rate::fromThousandths(thousandths).of(tax);
    return out;
}

int collectorCategory(store::Tables& global, const QString& ccode, const QString& year) {
    namespace C = fld::company;
    const auto r = global.first(
        QStringLiteral("company"),
        store::Where::equals({{C::ccode, ccode.trimmed().toUpper()}, {C::year, year}}));
    return r ? int(r->number(C::cat)) : 0;
}

namespace {

// The late selection. Without a category the late ones are picked from the index entries of the
// dates alone (payment_late holds year, code, due and deposit dates), and only they are joined to
// their rows and masters: the collections in time cost an index entry each.
RowSet lateSelection(store::Tables& company, const QString& year, const LateFilter& f,
                     QDate today) {
    namespace P = fld::payment;
    namespace D = fld::dp_trans;
    namespace A = fld::dep_adj;
    CollectedFilter c;
    c.from = f.from;
    c.to = f.to;
    c.code = f.code;
    c.category = f.category;
    const RowSet collected = selectCollected(company, year, c);
    const QString stored = col(QStringLiteral("p"), P::due_date);
    QString due = stored;
    const QString paid = col(QStringLiteral("p"), P::dp_date);
    Query q = collected.query();
    QVariantList selectParams;
    if (company::isGovernment(f.xcat)) {
        // Rule 37CA(1)(a): tax a government office pays by book entry is due the day it is
        // collected. The stored date stays the 7th; the report reads the book-entry mark of
        // the deposits the collection is adjusted against.
        due = QStringLiteral("CASE WHEN EXISTS (SELECT 1 FROM %1 a JOIN %2 d ON %3 = %4 AND %5 = "
                             "%6 WHERE %4 = %7 AND %8 = %9 AND %10 = ?) THEN %11 ELSE %12 END")
                  .arg(store::quoted(QStringLiteral("dep_adj")),
                       store::quoted(QStringLiteral("dp_trans")), col(QStringLiteral("d"), D::year),
                       col(QStringLiteral("a"), A::year), col(QStringLiteral("d"), D::dno),
                       col(QStringLiteral("a"), A::ddno), col(QStringLiteral("p"), P::year),
                       col(QStringLiteral("a"), A::pdno), col(QStringLiteral("p"), P::dno),
                       col(QStringLiteral("d"), D::book_entry), col(QStringLiteral("p"), P::date),
                       stored);
        // The due_date column shows the date the delay is counted from.
        const qsizetype at = q.select.indexOf(stored);
        if (at >= 0) {
            q.select.replace(at, stored.size(), due);
            selectParams << true;
        }
    }
    const QVariantList dueParams =
        due == stored ? QVariantList() : QVariantList{QVariant(true)}; // per use of `due`
    // Dates are ISO text, so they compare as text; a deposit on its due date is in time.
    const QString late =
        QStringLiteral("(%3 IS NOT NULL) AND ((%1 IS NOT NULL AND %1 > %2) OR (%1 IS NULL AND "
                       "%2 < ?))")
            .arg(paid, due, stored);
    const QVariantList lateParams = dueParams + dueParams + QVariantList{today};
    const QString table = store::quoted(QStringLiteral("payment")) + QStringLiteral(" p ");
    if (f.category == Category::All && q.from.startsWith(table)) {
        q.conditions << late;
        const QString inner = QStringLiteral("(SELECT p.recno AS r, %1 AS d FROM ")
                                  .arg(col(QStringLiteral("p"), P::date)) +
                              table + QStringLiteral("WHERE (") +
                              q.conditions.join(QStringLiteral(") AND (")) + QStringLiteral(")) x");
        q.from = inner + QStringLiteral(" JOIN ") + table + QStringLiteral("ON p.recno = x.r ") +
                 q.from.mid(table.size());
        q.params += lateParams; // the inner select's, in its FROM
        q.conditions.clear();
        q.orderBy = QStringLiteral("x.d, x.r");
    } else {
        q.conditions << late;
        q.params += lateParams;
    }
    // The select's parameters come before the others.
    q.params = selectParams + q.params;
    const int dueAt = collected.indexOf(P::due_date);
    const int paidAt = collected.indexOf(P::dp_date);
    const int taxAt = collected.indexOf(P::total_tds);
    const int dateAt = collected.indexOf(P::date);
    const bool bookEntries = due != stored;
    const QList<Column> derived = {{QStringLiteral("days"), ColumnType::Integer},
                                   {QStringLiteral("mo"), ColumnType::Integer},
                                   {QStringLiteral("INTR"), ColumnType::Money, 2}};
    const RowStep step = [=](const ReportRow& r, QVariantList& out) {
        const QDate d = r.isNull(paidAt) ? today : r.date(paidAt);
        const QDate dueOn = r.date(dueAt);
        // Only a book entry's due date is its collection's own date.
        const LateInterest li =
            lateInterest(dueOn, d, r.money(taxAt), bookEntries && dueOn == r.date(dateAt));
        out << QVariant::fromValue<qint64>(li.days) << QVariant::fromValue<qint64>(li.months)
            << QVariant::fromValue(li.interest);
        return true;
    };
    return RowSet(company.db(), q, collected.columns(), derived, step);
}

} // namespace

RowSet selectLate(store::Tables& company, const QString& year, const LateFilter& f, QDate today) {
    return lateSelection(company, year, f, today);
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
    // The quarter's dates on payment_late, which holds the tax too: its index entries alone.
    out.cap = sumOf(db,
                    QStringLiteral("SELECT SUM(%1) FROM %2 WHERE %3 = ? AND %4 >= ? AND %4 <= ?")
                        .arg(store::quoted(P::total_tds), store::quoted(QStringLiteral("payment")),
                             db.indexNeutral(store::quoted(P::year)), store::quoted(P::date)),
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
                  const QString& year, const LateFilter& f, QDate asOf, const LateTotals* known) {
    namespace D = fld::dp_trans;
    const FinancialYear fy(year);
    LateDues out;
    out.year = year;
    out.asOf = asOf;
    LateTotals totals;
    if (known) {
        totals = *known;
    } else {
        LateFilter g = f;
        if (g.xcat == 0) g.xcat = collectorCategory(global, ccode, year);
        const RowSet late = selectLate(company, year, g, asOf);
        const int intr = late.indexOf(QStringLiteral("INTR"));
        late.forEach([&](const ReportRow& r) {
            ++totals.collections;
            totals.interest += r.money(intr);
        });
    }
    out.collections = totals.collections;
    out.interest = totals.interest;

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

QString statementPenaltyWarning(const QString& year, int quarter, QDate on) {
    if (!calendar::statementPenaltyRisk(year, quarter, on)) return {};
    return QStringLiteral("Warning: the quarter %1 statement was due %2, more than one year "
                          "ago: filing it now risks a penalty u/s %3 of Rs 10,000 to Rs 1,00,000")
        .arg(quarter)
        .arg(dmy(calendar::statementDueDate(year, quarter)), calendar::rules(year).penaltySection);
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
        if (!f.filed)
            if (const QString w = statementPenaltyWarning(d.year, f.quarter, d.asOf); !w.isEmpty())
                lines << w;
    }
    return lines;
}

} // namespace nimbral::reports
