#include "core/transactions/deposit_book.h"

#include "core/store/fields.h"

#include <limits>

namespace nimbral::transactions {

namespace F = fld::dp_trans;

namespace {
const QString kDpTrans = QStringLiteral("dp_trans");
const QString kDepAdj = QStringLiteral("dep_adj");

const QStringList kLineFields = {F::dno, F::month,    F::dp_date, F::bankcode, F::challan,
                                 F::tds, F::interest, F::others,  F::amount};

DepositLine lineOf(const store::Row& r) {
    // Filled by position: keep the order of DepositLine's members, and keep kLineFields in step,
    // as forEachLine asks the store for those columns.
    return {r.recno(),           r.text(F::dno),     int(r.number(F::month)), r.date(F::dp_date),
            r.text(F::bankcode), r.text(F::challan), r.money(F::tds),         r.money(F::interest),
            r.money(F::others),  r.money(F::amount)};
}

QVariant money(Money m) {
    return QVariant::fromValue(m);
}

// What Add and Modify write besides the year, the code and the number.
QVariantMap written(const DepositEntry& e) {
    const DepositAmounts& a = e.amounts;
    return {{F::month, e.month},
            {F::dp_date, e.dpDate},
            {F::bank_name, e.bankName.trimmed()},
            {F::bank_add1, e.bankAdd1.trimmed()},
            {F::bankcode, e.bankcode.trimmed()},
            {F::challan, e.challan.trimmed()},
            {F::cheque, e.cheque},
            {F::tds, money(a.tds)},
            {F::surcharge, money(a.surcharge)},
            {F::cess, money(a.cess)},
            {F::fee, money(a.fee)},
            {F::interest, money(a.interest)},
            {F::others, money(a.others)},
            {F::amount, money(a.total())},
            {F::book_entry, e.bookEntry}};
}
} // namespace

QList<company::Bank> depositBanks(store::Tables& global) {
    QList<company::Bank> out;
    global.forEach(QStringLiteral("bankmast"), {}, {}, [&out](const store::Row& r) {
        out.append(company::bankFromRecord(r.values()));
    });
    return out;
}

DepositBook::DepositBook(store::Tables& company, QString ccode, const QString& year,
                         QString section)
    : t_(company), ccode_(std::move(ccode)), year_(year), section_(section.trimmed()) {}

std::optional<QString> DepositBook::dnoSection(const QString& dno) {
    const QString n = documentNumber(dno);
    // A blank number counts as not taken, and no look-up is made for it.
    if (n.isEmpty()) return std::nullopt;
    // The section is not part of the condition: a number is looked for across the whole year, and
    // the code it was found under is returned so that checkDepositAdd can use it.
    const auto row =
        t_.first(kDpTrans, store::Where::equals({{F::year, year_.text()}, {F::dno, n}}));
    if (!row) return std::nullopt;
    return row->text(F::section);
}

bool DepositBook::adjusted(const QString& dno) {
    namespace A = fld::dep_adj;
    // Links made under any collection code count, because the condition holds only the year and
    // the deposit number.
    return t_.count(kDepAdj, store::Where::equals(
                                 {{A::year, year_.text()}, {A::ddno, documentNumber(dno)}})) > 0;
}

QString DepositBook::lastDno() {
    return lastDnoOf(t_, kDpTrans, year_.text(), section_);
}

store::Where DepositBook::listWhere() const {
    return store::Where::equals({{F::year, year_.text()}, {F::section, section_}});
}

void DepositBook::forEachLine(const std::function<void(const DepositLine&)>& fn) {
    // No sort order is passed; ordering by date is left to DepositList.
    t_.forEach(kDpTrans, listWhere(), {}, kLineFields,
               [&fn](const store::Row& r) { fn(lineOf(r)); });
}

std::optional<DepositLine> DepositBook::line(qint64 recno) {
    const auto row = t_.get(kDpTrans, recno);
    if (!row) return std::nullopt;
    return lineOf(*row);
}

std::optional<StoredDeposit> DepositBook::get(qint64 recno) {
    const auto r = t_.get(kDpTrans, recno);
    if (!r) return std::nullopt;
    StoredDeposit s;
    s.recno = r->recno();
    s.section = r->text(F::section);
    s.amount = r->money(F::amount);
    DepositEntry& e = s.entry;
    e.dno = r->text(F::dno);
    e.month = int(r->number(F::month));
    e.dpDate = r->date(F::dp_date);
    e.bankName = r->text(F::bank_name);
    e.bankAdd1 = r->text(F::bank_add1);
    e.bankcode = r->text(F::bankcode);
    e.challan = r->text(F::challan);
    e.cheque = r->number(F::cheque);
    e.amounts = {r->money(F::tds), r->money(F::surcharge), r->money(F::cess),
                 r->money(F::fee), r->money(F::interest),  r->money(F::others)};
    e.bookEntry = r->has(F::book_entry) && r->logical(F::book_entry);
    s.row = *r;
    return s;
}

Checks DepositBook::checkAdd(const DepositEntry& e, int xcat, QDate today) {
    return checkDepositAdd(e, dnoSection(e.dno), xcat, today);
}

Checks DepositBook::checkModify(const DepositEntry& e, int xcat, QDate today) {
    return checkDepositModify(e, xcat, today);
}

void DepositBook::announce(qint64 recno) {
    nimbral::announce(changes_, {ccode_, year_.text(), kDpTrans, {recno}, this});
}

qint64 DepositBook::add(const DepositEntry& e) {
    DepositEntry fresh = e;
    fresh.cheque = 0;
    QVariantMap v = written(fresh);
    // ccode is not filled in: the company's own database says whose rows they are.
    v.insert(F::year, year_.text());
    v.insert(F::section, section_);
    v.insert(F::dno, documentNumber(e.dno));
    // Checked again under the write lock: two people may have typed the same number at once.
    store::Transaction tx(t_.db());
    if (const auto used = dnoSection(e.dno)) throw store::TakenMeanwhile(dnoUsedIn(*used));
    const qint64 recno = t_.append(kDpTrans, v);
    tx.commit();
    announce(recno);
    return recno;
}

DepositRefusal DepositBook::modify(qint64 recno, const DepositEntry& e, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    const auto stored = get(recno);
    if (!stored) return DepositRefusal::Gone;
    if (asRead && !stored->row.sameAs(*asRead)) return DepositRefusal::Changed;
    if (e.amounts.total() < stored->amount) return DepositRefusal::BelowPrevious;
    if (adjusted(stored->entry.dno) && changesAdjustedPart(stored->entry, e))
        return DepositRefusal::Adjusted;
    // The number ties the deposit to its adjustments; it stays as stored.
    DepositEntry kept = e;
    kept.cheque = stored->entry.cheque;
    t_.update(kDpTrans, recno, written(kept));
    tx.commit();
    announce(recno);
    return DepositRefusal::None;
}

DepositRefusal DepositBook::remove(qint64 recno, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    const auto stored = get(recno);
    if (!stored) return DepositRefusal::Gone;
    if (asRead && !stored->row.sameAs(*asRead)) return DepositRefusal::Changed;
    if (adjusted(stored->entry.dno)) return DepositRefusal::Adjusted;
    t_.remove(kDpTrans, recno);
    tx.commit();
    announce(recno);
    return DepositRefusal::None;
}

DepositList::DepositList() {
    // Set once, as this list has a single order; CollectionList sets its comparison again at each
    // load or sort.
    setCompare([](const DepositLine& a, const DepositLine& b) {
        // The empty date sorts first, as the store orders it.
        const qint64 x =
            a.dpDate.isValid() ? a.dpDate.toJulianDay() : std::numeric_limits<qint64>::min();
        const qint64 y =
            b.dpDate.isValid() ? b.dpDate.toJulianDay() : std::numeric_limits<qint64>::min();
        // Compared and not subtracted: with the lowest qint64 standing for an empty date, x - y
        // could overflow.
        return x < y ? -1 : (x > y ? 1 : 0);
    });
}

void DepositList::load(DepositBook& book) {
    // Gathered in full before assign, so the lines held so far stay in place until the whole read
    // has succeeded.
    QList<DepositLine> lines;
    book.forEachLine([&lines](const DepositLine& l) { lines.append(l); });
    assign(std::move(lines));
}

} // namespace nimbral::transactions
