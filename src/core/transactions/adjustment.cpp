#include "core/transactions/adjustment.h"

#include "core/store/fields.h"
#include "core/transactions/document_number.h"

#include <QHash>
#include <algorithm>

namespace nimbral::transactions {

namespace P = fld::payment;
namespace A = fld::dep_adj;
namespace D = fld::dp_trans;

namespace {
const QString kPayment = QStringLiteral("payment");
const QString kDepAdj = QStringLiteral("dep_adj");
const QString kDpTrans = QStringLiteral("dp_trans");

const QStringList kCandidateFields = {P::date,    P::dno,       P::oname,
                                      P::section, P::total_tds, P::adj_amt};

QString q(const QString& name) {
    return store::quoted(name);
}

// The unadjusted part of a collection as SQL over its stored values (both fields in paise).
QString openPart() {
    // A null amount has to count as 0, or the whole difference would be null and the row would
    // drop out of the comparisons in candidateWhere.
    return QStringLiteral("(COALESCE(%1, 0) - COALESCE(%2, 0))")
        .arg(q(P::total_tds), q(P::adj_amt));
}

CandidateLine candidateOf(const store::Row& r) {
    return {r.recno(),          r.date(P::date),       r.text(P::dno),     r.text(P::oname),
            r.text(P::section), r.money(P::total_tds), r.money(P::adj_amt)};
}

QVariant money(Money m) {
    return QVariant::fromValue(m);
}
} // namespace

AdjustScope AdjustScope::mixedDeposits() {
    return {kMixedSection, {}};
}

DateSpan quarterSpan(const FinancialYear& year, int month) {
    // Clamped to 1..12 first, then three months to a quarter: month 5 gives (5 - 1) / 3 + 1 = 2,
    // and month 13 counts as 12.
    const int quarter = (std::clamp(month, 1, 12) - 1) / 3 + 1;
    return {year.quarterStart(quarter), year.quarterEnd(quarter)};
}

DateSpan monthSpan(const FinancialYear& year, int month) {
    const QDate first = year.monthStart(std::clamp(month, 1, 12));
    return {first, QDate(first.year(), first.month(), first.daysInMonth())};
}

Adjustment::Adjustment(store::Tables& company, QString ccode, const QString& year,
                       AdjustScope scope)
    : t_(company), ccode_(std::move(ccode)), year_(year), scope_(std::move(scope)) {}

// ---- deposits

namespace {
// The deposits of the year (of one code, of one number) with the links counted in the scope,
// in one statement: the sum runs on the year+ddno index for each deposit.
QList<DepositState> depositStates(store::Tables& t, const FinancialYear& year,
                                  const AdjustScope& scope, const QString& dno = {}) {
    store::LinkedSum linked{kDepAdj, A::adj_amt, {{A::year, D::year}, {A::ddno, D::dno}}, {}};
    if (!scope.linkSection.isEmpty())
        linked.where = store::Where::equals({{A::section, scope.linkSection}});
    QVariantMap keys{{D::year, year.text()}};
    if (!scope.depositSection.isEmpty()) keys.insert(D::section, scope.depositSection);
    if (!dno.isEmpty()) keys.insert(D::dno, dno);
    const store::FieldDef adjAmt = *t.layoutOf(kDepAdj)->field(A::adj_amt);
    QList<DepositState> out;
    t.forEachWithSum(kDpTrans, store::Where::equals(keys), store::Order{D::dp_date},
                     {D::dno, D::section, D::month, D::dp_date, D::tds, D::surcharge, D::cess,
                      D::interest, D::amount},
                     linked, [&](const store::Row& r, qint64 adjusted) {
                         DepositState s;
                         s.recno = r.recno();
                         s.dno = r.text(D::dno).trimmed();
                         s.section = r.text(D::section).trimmed();
                         s.month = int(r.number(D::month));
                         s.dpDate = r.date(D::dp_date);
                         s.adjustable = r.money(D::tds) + r.money(D::surcharge) + r.money(D::cess);
                         s.interest = r.money(D::interest);
                         s.amount = r.money(D::amount);
                         s.adjusted = store::moneyOf(adjAmt, adjusted);
                         out.append(s);
                     });
    return out;
}
} // namespace

QList<DepositState> Adjustment::deposits() {
    return depositStates(t_, year_, scope_);
}

QList<DepositState> Adjustment::pending() {
    QList<DepositState> out = deposits();
    out.removeIf([](const DepositState& d) { return d.unadjusted().isZero(); });
    return out;
}

std::optional<DepositState> Adjustment::deposit(const QString& dno) {
    const QString n = documentNumber(dno);
    // An empty number must stop here: depositStates takes it as no filter and would answer with
    // the earliest deposit of the year.
    if (n.isEmpty()) return std::nullopt;
    const QList<DepositState> found = depositStates(t_, year_, scope_, n);
    if (found.isEmpty()) return std::nullopt;
    // If several deposits share the number, the earliest by date, then by recno, is used.
    return found.first();
}

bool Adjustment::hasDeposits() {
    QVariantMap keys{{D::year, year_.text()}};
    if (!scope_.depositSection.isEmpty()) keys.insert(D::section, scope_.depositSection);
    return t_.count(kDpTrans, store::Where::equals(keys)) > 0;
}

// Fetches the full row for the challan, bank and cheque fields that depositStates does not select.
// The number is compared as passed, so callers hand over the dno found by deposit().
std::optional<store::Row> Adjustment::depositRow(const QString& ddno) {
    QVariantMap keys{{D::year, year_.text()}, {D::dno, ddno}};
    if (!scope_.depositSection.isEmpty()) keys.insert(D::section, scope_.depositSection);
    return t_.first(kDpTrans, store::Where::equals(keys));
}

// ---- candidates

std::optional<store::Where> Adjustment::candidateWhere(const DateSpan& span, Money room) {
    const auto def = t_.layoutOf(kPayment);
    // The room goes into the query in the stored units of total_tds, the same ones openPart works
    // in. A room without a stored form, or one of zero or less, yields no condition, and callers
    // then find no candidates.
    const auto roomStored = store::storedValue(*def->field(P::total_tds), room);
    if (!roomStored || room <= Money()) return std::nullopt;
    // Both end dates are included, and the open part must fit as a whole: with room 500, an open
    // part of 500 qualifies and 501 does not.
    QString cond = QStringLiteral("%1 = ? AND %2 >= ? AND %2 <= ? AND %3 <> 0 AND %3 <= ?")
                       .arg(q(P::year), q(P::date), openPart());
    QVariantList params{year_.text(), span.from, span.to, *roomStored};
    if (!scope_.linkSection.isEmpty()) {
        cond += QStringLiteral(" AND %1 = ?").arg(q(P::section));
        params << scope_.linkSection;
    }
    return store::Where(cond, params);
}

QList<CandidateLine> Adjustment::candidatesIn(const DateSpan& span, Money room, int limit) {
    QList<CandidateLine> out;
    const auto w = candidateWhere(span, room);
    if (!w) return out;
    store::Cursor c = t_.cursor(kPayment, *w, store::Order{P::date}, kCandidateFields);
    // A limit of 0 or less means no limit. The count is tested before the cursor moves, so no row
    // beyond the limit is fetched. Each line fits the room by itself; together they may exceed it.
    while ((limit <= 0 || out.size() < limit) && c.next())
        out.append(candidateOf(c.row()));
    return out;
}

QList<CandidateLine> Adjustment::candidates(const DepositState& d, int limit) {
    return candidatesIn(quarterSpan(year_, d.month), d.unadjusted(), limit);
}

QList<CandidateLine> Adjustment::monthCandidates(const DepositState& d) {
    return candidatesIn(monthSpan(year_, d.month), d.unadjusted(), 0);
}

// ---- adjusting

void Adjustment::write(const DepositState& d, const store::Row& dep, const CandidateLine& c) {
    // Opens no transaction, so the caller must hold one: the payment update and the new link
    // belong together.
    const QVariant dpDate = dep.date(D::dp_date);
    const QString challan = dep.text(D::challan);
    const QString bankName = dep.text(D::bank_name);
    const QString bankcode = dep.text(D::bankcode);
    const QString add1 = dep.text(D::bank_add1);
    const QString add2 = dep.text(D::bank_add2);
    // The adjusted amount becomes the full total, which brings the open part to 0 and takes the
    // collection out of later candidate queries.
    t_.update(kPayment, c.recno,
              {{P::ddno, d.dno},
               {P::adj_amt, money(c.totalTds)},
               {P::dp_date, dpDate},
               {P::challan, challan},
               {P::bank_name, bankName},
               {P::bankcode, bankcode},
               {P::bank_add1, add1},
               {P::bank_add2, add2},
               {P::chq, dep.number(D::cheque)}});
    // The link carries the collection's own code, which a mixed deposit lacks.
    t_.append(kDepAdj, {{A::ccode, ccode_},
                        {A::year, year_.text()},
                        {A::section, c.section},
                        {A::ddno, d.dno},
                        {A::pdno, c.dno},
                        {A::adj_amt, money(c.totalTds)},
                        {A::dp_date, dpDate},
                        {A::challan, challan},
                        {A::bank_name, bankName},
                        {A::bankcode, bankcode},
                        {A::bank_add1, add1},
                        {A::bank_add2, add2}});
}

bool Adjustment::adjust(const QString& ddno, qint64 paymentRecno) {
    // The deposit and the collection are read inside the transaction, since the record number may
    // come from a list read earlier. Each refusal returns before the first write.
    store::Transaction tx(t_.db());
    const auto d = deposit(ddno);
    const auto dep = d ? depositRow(d->dno) : std::nullopt;
    const auto row = t_.get(kPayment, paymentRecno);
    if (!dep || !row || row->text(P::year) != year_.text()) return false;
    if (!scope_.linkSection.isEmpty() && row->text(P::section) != scope_.linkSection) return false;
    const CandidateLine c = candidateOf(*row);
    // Only an unadjusted collection, in full; a collection already linked keeps its link.
    if (c.totalTds.isZero() || !c.adjAmt.isZero() || c.open() > d->unadjusted()) return false;
    write(*d, *dep, c);
    tx.commit();
    return true;
}

// Fills a deposit from the collections of its own month, earliest first, and returns how many were
// taken; a missing deposit or no candidate gives 0.
int Adjustment::autoAdjust(const QString& ddno) {
    store::Transaction tx(t_.db());
    const auto d = deposit(ddno);
    const auto dep = d ? depositRow(d->dno) : std::nullopt;
    if (!dep) return 0;
    Money room = d->unadjusted();
    const store::FieldDef amountField = *t_.layoutOf(kDepAdj)->field(A::adj_amt);
    QList<qint64> taken;
    if (const auto w = candidateWhere(monthSpan(year_, d->month), room)) {
        // Read first, write after: the candidates come from a settled list.
        store::Cursor c =
            t_.cursor(kPayment, *w, store::Order{P::date}, QStringList{P::total_tds, P::adj_amt});
        // The query compared each collection with the room at the start, so the shrinking room is
        // checked again. One that is too big is passed over and the search goes on: room 100 and
        // unadjusted totals 60, 50, 40 take 60 and 40.
        while (!room.isZero() && c.next()) {
            const Money total = c.row().money(P::total_tds);
            if (total - c.row().money(P::adj_amt) > room) continue;
            // Refused here as a single adjustment would refuse it: wider than the field.
            t_.toStored(kDepAdj, amountField, QVariant::fromValue(total));
            taken.append(c.row().recno());
            room -= total;
        }
    }
    writeAll(*d, *dep, taken);
    tx.commit();
    return int(taken.size());
}

// The links of many collections at once, one statement each over all of them: the links
// copied from the collections as they stand, in date order, then the collections.
void Adjustment::writeAll(const DepositState& d, const store::Row& dep,
                          const QList<qint64>& recnos) {
    if (recnos.isEmpty()) return;
    const auto pay = t_.layoutOf(kPayment);
    const auto adj = t_.layoutOf(kDepAdj);
    // A total copied as stored needs the same scale.
    const int scale = pay->field(P::total_tds)->decimals;
    if (scale != pay->field(P::adj_amt)->decimals || scale != adj->field(A::adj_amt)->decimals)
        throw store::StoreError(QStringLiteral("Adjusted amounts differ in scale from totals"));
    const QVariantMap copied{
        {P::dp_date, dep.date(D::dp_date)},     {P::challan, dep.text(D::challan)},
        {P::bank_name, dep.text(D::bank_name)}, {P::bankcode, dep.text(D::bankcode)},
        {P::bank_add1, dep.text(D::bank_add1)}, {P::bank_add2, dep.text(D::bank_add2)}};

    // Every field of the link: the collection's own code, number and total, the rest given.
    QVariantMap link{{A::ccode, ccode_}, {A::year, year_.text()}, {A::ddno, d.dno}};
    for (auto it = copied.begin(); it != copied.end(); ++it)
        link.insert(it.key(), it.value());
    QVariantMap collection = copied;
    collection.insert(P::ddno, d.dno);
    collection.insert(P::chq, dep.number(D::cheque));

    const store::RecnoSet taken(t_, recnos);
    // Links first read the collections as they stand.
    t_.appendFrom(kDepAdj, kPayment,
                  {{A::section, P::section}, {A::pdno, P::dno}, {A::adj_amt, P::total_tds}}, link,
                  taken.where(), store::Order{P::date});
    t_.updateWhere(kPayment, collection, taken.where(), {{P::adj_amt, P::total_tds}});
}

// ---- cancelling

bool Adjustment::hasLinks(const QString& ddno) {
    return t_.count(kDepAdj, store::Where::equals({{A::year, year_.text()}, {A::ddno, ddno}})) > 0;
}

QList<CandidateLine> Adjustment::adjustedAgainst(const QString& ddno) {
    QList<CandidateLine> out;
    t_.forEach(kPayment, store::Where::equals({{P::year, year_.text()}, {P::ddno, ddno}}),
               store::Order{P::oname}, kCandidateFields,
               [&out](const store::Row& r) { out.append(candidateOf(r)); });
    return out;
}

void Adjustment::resetCollections(const store::Where& where, bool challan) {
    // One statement for all of them: a month's cancel can release thousands of collections.
    QVariantMap reset{{P::ddno, QString()}, {P::adj_amt, money(Money())}, {P::dp_date, QDate()}};
    if (challan) reset.insert(P::challan, QString());
    t_.updateWhere(kPayment, reset, where);
}

void Adjustment::cancelEntry(const QString& ddno, const QString& pdno) {
    store::Transaction tx(t_.db());
    t_.removeWhere(kDepAdj, store::Where::equals({{A::year, year_.text()},
                                                  {A::section, scope_.linkSection},
                                                  {A::ddno, ddno},
                                                  {A::pdno, pdno}}));
    resetCollections(store::Where::equals({{P::year, year_.text()}, {P::dno, pdno}}), false);
    tx.commit();
}

void Adjustment::cancelDocument(const QString& ddno) {
    store::Transaction tx(t_.db());
    t_.removeWhere(
        kDepAdj, store::Where::equals(
                     {{A::year, year_.text()}, {A::section, scope_.linkSection}, {A::ddno, ddno}}));
    // The payment rows are found by the deposit number they carry, which this same statement
    // clears; a second pass would find none.
    resetCollections(
        store::Where::equals(
            {{P::year, year_.text()}, {P::section, scope_.linkSection}, {P::ddno, ddno}}),
        false);
    tx.commit();
}

// Releases what the scope's deposits of one month hold, challan numbers included, and leaves the
// deposits themselves. The result counts deposits, also those without links.
int Adjustment::cancelMonth(int month) {
    store::Transaction tx(t_.db());
    QStringList dnos;
    t_.forEach(
        kDpTrans,
        store::Where::equals(
            {{D::year, year_.text()}, {D::section, scope_.depositSection}, {D::month, month}}),
        {}, QStringList{D::dno}, [&dnos](const store::Row& r) { dnos << r.text(D::dno); });
    for (const QString& dno : dnos) {
        t_.removeWhere(kDepAdj, store::Where::equals({{A::year, year_.text()},
                                                      {A::section, scope_.linkSection},
                                                      {A::ddno, dno}}));
        resetCollections(
            store::Where::equals(
                {{P::year, year_.text()}, {P::ddno, dno}, {P::section, scope_.linkSection}}),
            true);
    }
    tx.commit();
    return int(dnos.size());
}

// No section is given, because the links of a mixed deposit carry the sections of their
// collections.
void Adjustment::cancelMixed(const QString& ddno) {
    store::Transaction tx(t_.db());
    resetCollections(store::Where::equals({{P::year, year_.text()}, {P::ddno, ddno}}), true);
    t_.removeWhere(kDepAdj, store::Where::equals({{A::year, year_.text()}, {A::ddno, ddno}}));
    tx.commit();
}

void Adjustment::purgeEmptyLinks() {
    store::Transaction tx(t_.db());
    // Null amounts count as empty too, and the removal covers the whole table, not just this year
    // or scope.
    t_.removeWhere(kDepAdj, store::Where(QStringLiteral("COALESCE(%1, 0) = 0").arg(q(A::adj_amt))));
    t_.pack(kDepAdj);
    tx.commit();
}

} // namespace nimbral::transactions
