#include "core/transactions/collection_amounts.h"

#include "core/base/release_calendar.h"

namespace nimbral::transactions {

namespace {
Rate threeQuarters(Rate r) {
    return Rate::fromThousandths(roundDiv(r.thousandths() * 3, 4));
}
bool inReducedRateMonths(QDate d) {
    return d.isValid() && d > calendar::reducedRateAfter() && d <= calendar::reducedRateUntil();
}
} // namespace

bool freeOfSurchargeAndCess(int status) {
    return status == 1 || status == 2;
}

bool ratesTyped(const MasterRates& m) {
    return m.tdsRAt == 1 && m.status >= 3;
}

MasterRates inForce(const MasterRates& m, QDate date) {
    MasterRates out = m;
    if (m.tdsRAt != 1 || !date.isValid()) return out;
    for (const RateChange& c : m.changes)
        if (c.from.isValid() && c.from <= date) {
            out.trate = c.trate;
            out.surcharge = c.surcharge;
            out.cess = c.cess;
        }
    return out;
}

CollectionRates ratesFor(const MasterRates& master, QDate date) {
    const MasterRates m = inForce(master, date);
    CollectionRates r;
    if (m.tdsRAt == 1 && freeOfSurchargeAndCess(m.status))
        r = {m.trate, Rate(), Rate()};
    else if (ratesTyped(m))
        r = {m.trate + m.lrate, m.surcharge, m.cess};
    else
        return {m.lrate, Rate(), Rate()};
    // The cut was for residents' full rates; the no-PAN rate stayed as it was.
    if (inReducedRateMonths(date) && !m.nri && !m.withoutPan) r.tax = threeQuarters(r.tax);
    return r;
}

Money rupeesAt(Money base, Rate rate) {
    // paise x thousandths of a percent: 100,000 per paisa, 100 paise per rupee.
    return Money::fromRupees(roundDiv(base.paise() * rate.thousandths(), 100000 * 100));
}

CollectionAmounts amountsFor(Money amount, const CollectionRates& r) {
    CollectionAmounts a;
    a.tax = rupeesAt(amount, r.tax);
    a.sur = rupeesAt(amount, r.surcharge);
    // Uses the surcharge already rounded: on Rs 100,000 at 2% it is 2,000, so 4% cess is taken on
    // 102,000 and gives 4,080.
    a.cess = rupeesAt(amount + a.sur, r.cess);
    return a;
}

AmountOutcome amountsOnAmount(Money amount, const CollectionRates& r, bool collecteeChosen,
                              int status) {
    AmountOutcome out;
    if (!collecteeChosen || amount <= Money()) return out;
    if (r.tax <= Rate()) {
        out.straightToAdd = true;
        return out;
    }
    out.amounts = amountsFor(amount, r);
    if (freeOfSurchargeAndCess(status)) out.amounts.sur = out.amounts.cess = Money();
    return out;
}

QDate dueDate(QDate date, const FinancialYear& year) {
    if (!date.isValid()) return {};
    if (date.month() == 3) return QDate(year.y(), 4, 7);
    // December has to roll into January of the next year, as month 13 would give an invalid date.
    if (date.month() == 12) return QDate(date.year() + 1, 1, 7);
    return QDate(date.year(), date.month() + 1, 7);
}

} // namespace nimbral::transactions
