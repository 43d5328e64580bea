#include "core/import/import_rates.h"

#include "core/masters/master_checks.h"
#include "core/masters/master_rules.h"
#include "core/store/fields.h"
#include "core/transactions/collectees.h"

namespace nimbral::import {

namespace R = fld::trate;
namespace M = fld::ot_mast;
namespace T = nimbral::transactions;

YearRates YearRates::load(store::Tables& global, const QString& year) {
    YearRates out;
    global.forEach(QStringLiteral("trate"), store::Where::equals({{R::year, year}}),
                   {R::section, R::sno, R::no, R::from_date},
                   {R::section, R::no, R::sno, R::descript, R::trate, R::surcharge, R::cess,
                    R::total_rat, R::from_date},
                   [&out](const store::Row& r) {
                       const int sno = int(r.number(R::sno));
                       Category& c = out.rows_[{r.text(R::section).trimmed(), sno}];
                       if (r.number(R::no) == 1) {
                           if (!c.first)
                               c.first = masters::RateRow{sno,
                                                          r.text(R::descript),
                                                          r.rate(R::trate),
                                                          r.rate(R::surcharge),
                                                          r.rate(R::cess),
                                                          r.rate(R::total_rat)};
                       } else if (r.date(R::from_date).isValid()) {
                           c.later.append({r.date(R::from_date), r.rate(R::trate),
                                           r.rate(R::surcharge), r.rate(R::cess)});
                       }
                   });
    for (Category& c : out.rows_)
        std::stable_sort(
            c.later.begin(), c.later.end(),
            [](const T::RateChange& a, const T::RateChange& b) { return a.from < b.from; });
    return out;
}

const YearRates::Category* YearRates::category(const QString& section, int sno) const {
    const auto it = rows_.constFind({section.trimmed(), sno});
    return it == rows_.constEnd() ? nullptr : &*it;
}

namespace {
T::MasterRates withLaterRates(T::MasterRates m, const YearRates& rates, const QString& section,
                              int sno) {
    if (const YearRates::Category* c = rates.category(section, sno))
        T::addLaterRates(m, section, c->later);
    return m;
}
} // namespace

RatesInForce::RatesInForce(store::Tables& company, const YearRates& rates, const QString& year)
    : rates_(rates) {
    // The fields the collection screen reads of its collectees, with the same meaning.
    company.forEach(QStringLiteral("ot_mast"), store::Where::equals({{M::year, year}}), {},
                    QStringList{M::ocode, M::section} + T::masterRateFields(),
                    [this](const store::Row& r) {
                        const QString ocode = r.text(M::ocode);
                        if (masters_.contains(ocode)) return;
                        masters_.insert(ocode, withLaterRates(T::masterRatesOf(r), rates_,
                                                              r.text(M::section).trimmed(),
                                                              int(r.number(M::s_status))));
                    });
}

void RatesInForce::add(const NewMaster& n) {
    // As the import writes it: the first category, full rate, resident.
    masters::MasterEntry e;
    e.panno = n.panno;
    e.section = n.section;
    e.status = masters::statusFromPan(n.panno);
    e.tdsRAt = masters::RateChoice::Full;
    e.trate = n.trate; // kept only by a status whose rates are typed
    T::MasterRates m;
    m.tdsRAt = 1;
    m.status = e.status;
    m.withoutPan = masters::noPanRuleApplies(e);
    const YearRates::Category* category = rates_.category(n.section, 1);
    if (category && category->first) {
        const masters::EntryRates r = masters::masterRates(e, category->first);
        m.trate = r.trate;
        m.lrate = r.lrate;
        m.surcharge = r.surcharge;
        m.cess = r.cess;
    } else if (!masters::ratesTypedFor(e.status)) {
        return; // no rate row for the code: nothing to compare with
    } else {
        m.trate = n.trate;
    }
    masters_.insert(n.ocode, withLaterRates(m, rates_, n.section, 1));
}

std::optional<T::CollectionRates> RatesInForce::on(const CollectionRow& c,
                                                   const MasterResolver::Resolved& to) {
    if (to.added) add(*to.added);
    const auto it = masters_.constFind(to.ocode);
    if (it == masters_.constEnd()) return std::nullopt;
    return T::ratesFor(*it, c.date);
}

bool rateAgrees(const CollectionRow& c, const T::CollectionRates& inForce) {
    if (c.storedRate() == inForce.total()) return true;
    return c.rate.isZero() && T::amountsFor(c.amount, inForce).total() == c.tax.roundedToRupees();
}

std::optional<RateNotice> RatesInForce::check(const CollectionRow& c,
                                              const MasterResolver::Resolved& to) {
    const auto inForce = on(c, to);
    // Nothing was collected on a row without an amount, at any rate.
    if (!inForce || c.amount.isZero() || !c.date.isValid() || rateAgrees(c, *inForce))
        return std::nullopt;
    return RateNotice{c.line, to.ocode, c.name, c.date, c.storedRate(), inForce->total()};
}

} // namespace nimbral::import
