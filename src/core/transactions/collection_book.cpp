#include "core/transactions/collection_book.h"

#include "core/store/fields.h"

namespace nimbral::transactions {

namespace F = fld::payment;

namespace {
const QString kPayment = QStringLiteral("payment");

CollectionLine lineOf(const store::Row& r) {
    // Filled by position: the order must follow the members of CollectionLine. A column read here
    // also has to be in kLineFields, the list forEachLine hands to the store.
    return {r.recno(),        r.text(F::dno),     r.date(F::date),
            r.text(F::oname), r.money(F::amount), r.money(F::tax),
            r.money(F::sur),  r.money(F::cess),   r.money(F::total_tds)};
}

const QStringList kLineFields = {F::dno, F::date, F::oname, F::amount,
                                 F::tax, F::sur,  F::cess,  F::total_tds};
} // namespace

CollectionBook::CollectionBook(store::Tables& company, QString ccode, const QString& year,
                               QString section)
    : t_(company), ccode_(std::move(ccode)), year_(year), section_(section.trimmed()) {}

bool CollectionBook::dnoExists(const QString& dno) {
    // The typed number goes through documentNumber just as add does before storing, so both are
    // compared in the same form.
    return t_.count(kPayment, store::Where::equals(
                                  {{F::year, year_.text()}, {F::dno, documentNumber(dno)}})) > 0;
}

QString CollectionBook::lastDno() {
    return lastDnoOf(t_, kPayment, year_.text(), section_);
}

Money CollectionBook::previousPayments(const QString& ocode) {
    // The sum comes back as a bare integer; the layout of the amount column is needed to turn it
    // into Money. The section is left out of the condition, so collections under every code count.
    const auto def = t_.layoutOf(kPayment);
    const qint64 paise =
        t_.sum(kPayment, F::amount,
               store::Where::equals({{F::year, year_.text()}, {F::ocode, ocode.trimmed()}}));
    return store::moneyOf(*def->field(F::amount), paise);
}

store::Where CollectionBook::listWhere(const QString& ocode) const {
    QVariantMap keys{{F::year, year_.text()}, {F::section, section_}};
    // A blank code leaves the key out, which lists all collectees; putting it in would look for
    // rows with a blank code.
    if (!ocode.trimmed().isEmpty()) keys.insert(F::ocode, ocode.trimmed());
    return store::Where::equals(keys);
}

void CollectionBook::forEachLine(const QString& ocode,
                                 const std::function<void(const CollectionLine&)>& fn) {
    t_.forEach(kPayment, listWhere(ocode), {}, kLineFields,
               [&fn](const store::Row& r) { fn(lineOf(r)); });
}

std::optional<CollectionLine> CollectionBook::line(qint64 recno) {
    const auto row = t_.get(kPayment, recno);
    if (!row) return std::nullopt;
    return lineOf(*row);
}

std::optional<CollectionLine> CollectionBook::listed(qint64 recno, const QString& ocode) {
    const auto row = t_.get(kPayment, recno);
    if (!row || row->text(F::year) != year_.text() || row->text(F::section).trimmed() != section_ ||
        (!ocode.trimmed().isEmpty() && row->text(F::ocode).trimmed() != ocode.trimmed()))
        return std::nullopt;
    return lineOf(*row);
}

std::optional<StoredCollection> CollectionBook::get(qint64 recno) {
    const auto r = t_.get(kPayment, recno);
    if (!r) return std::nullopt;
    StoredCollection s;
    s.recno = r->recno();
    CollectionEntry& e = s.entry;
    e.dno = r->text(F::dno);
    e.ocode = r->text(F::ocode);
    e.oname = r->text(F::oname);
    e.date = r->date(F::date);
    e.dueDate = r->date(F::due_date);
    e.narr = r->text(F::narr);
    e.amount = r->money(F::amount);
    e.amounts = {r->money(F::tax), r->money(F::sur), r->money(F::cess)};
    e.rates = {r->rate(F::trate), r->rate(F::surcharge), r->rate(F::cessr)};
    s.ddno = r->text(F::ddno);
    s.dpDate = r->date(F::dp_date);
    s.totalTds = r->money(F::total_tds);
    s.adjAmt = r->money(F::adj_amt);
    s.row = *r;
    return s;
}

QVariantMap CollectionBook::written(const CollectionEntry& e) const {
    auto money = [](Money m) { return QVariant::fromValue(m); };
    auto rate = [](Rate r) { return QVariant::fromValue(r); };
    // The total and the due date are derived here, and e.dueDate is ignored: a collection of 15
    // December gets 7 January of the next year. The number, ddno and adj_amt are left out on
    // purpose of the shared map, because modify must not touch them.
    return {{F::ocode, e.ocode.trimmed()},
            {F::oname, e.oname.trimmed()},
            {F::date, e.date},
            {F::narr, e.narr},
            {F::amount, money(e.amount)},
            {F::tax, money(e.amounts.tax)},
            {F::sur, money(e.amounts.sur)},
            {F::cess, money(e.amounts.cess)},
            {F::total_tds, money(e.amounts.total())},
            {F::due_date, dueDate(e.date, year_)},
            {F::trate, rate(e.rates.tax)},
            {F::surcharge, rate(e.rates.surcharge)},
            {F::cessr, rate(e.rates.cess)},
            {F::total_rat, rate(e.rates.total())},
            {F::section, section_}};
}

Checks CollectionBook::checkAdd(const CollectionEntry& e, bool payeeKnown) {
    return transactions::checkAdd(e, !documentNumber(e.dno).isEmpty() && dnoExists(e.dno),
                                  payeeKnown, year_);
}

Checks CollectionBook::checkModify(const CollectionEntry& e, bool payeeKnown) {
    return transactions::checkModify(e, payeeKnown, year_);
}

Refusal CollectionBook::refusal(qint64 recno, const store::Row* asRead) {
    const auto r = t_.get(kPayment, recno);
    if (!r) return Refusal::Gone;
    // Adjusted first: that holds whatever else changed, and says what to do.
    if (isAdjusted(r->money(F::total_tds), r->money(F::adj_amt))) return Refusal::Adjusted;
    if (asRead && !r->sameAs(*asRead)) return Refusal::Changed;
    return Refusal::None;
}

void CollectionBook::announce(qint64 recno) {
    nimbral::announce(changes_, {ccode_, year_.text(), kPayment, {recno}, this});
}

qint64 CollectionBook::add(const CollectionEntry& e) {
    QVariantMap v = written(e);
    // ccode is not filled in: the company's own database says whose rows they are.
    v.insert(F::year, year_.text());
    v.insert(F::dno, documentNumber(e.dno));
    v.insert(F::ddno, QString());
    v.insert(F::adj_amt, QVariant::fromValue(Money()));
    // Checked again under the write lock: two people may have typed the same number at once.
    store::Transaction tx(t_.db());
    if (dnoExists(e.dno)) throw store::TakenMeanwhile(kDnoExists);
    const qint64 recno = t_.append(kPayment, v);
    tx.commit();
    announce(recno);
    return recno;
}

Refusal CollectionBook::modify(qint64 recno, const CollectionEntry& e, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    if (const Refusal r = refusal(recno, asRead); r != Refusal::None) return r;
    t_.update(kPayment, recno, written(e));
    tx.commit();
    announce(recno);
    return Refusal::None;
}

Refusal CollectionBook::remove(qint64 recno, const store::Row* asRead) {
    store::Transaction tx(t_.db());
    if (const Refusal r = refusal(recno, asRead); r != Refusal::None) return r;
    t_.remove(kPayment, recno);
    tx.commit();
    announce(recno);
    return Refusal::None;
}

} // namespace nimbral::transactions
