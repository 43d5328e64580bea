#pragma once
// What a collection works out: its rates from the collectee's master, its tax, surcharge and
// cess in whole rupees, and the date by which the tax is due. Imports use the same rules.
#include "core/base/financial_year.h"
#include "core/base/money.h"

#include <QDate>
#include <QList>

namespace nimbral::transactions {

struct CollectionRates {
    Rate tax, surcharge, cess;
    Rate total() const { return tax + surcharge + cess; }
    bool operator==(const CollectionRates&) const = default;
};

struct CollectionAmounts {
    Money tax, sur, cess;
    Money total() const { return tax + sur + cess; }
    bool operator==(const CollectionAmounts&) const = default;
};

// A category's full rate from a later day of the year (a further rate row with its start).
struct RateChange {
    QDate from;
    Rate trate, surcharge, cess; // the no-PAN rate already worked out for a master without one
    bool operator==(const RateChange&) const = default;
};

// The master's side of the rates: what the collectee master carries.
struct MasterRates {
    int tdsRAt = 1; // 1 full rate, 2 lower rate under a certificate, 3 no collection
    int status = 1; // 1 corporate, 2 individual, 3 and above the other kinds
    Rate trate, lrate, surcharge, cess;
    bool nri = false;
    // The master's rate is the higher rate of a collectee without a usable PAN.
    bool withoutPan = false;
    // The category's later rates of the year, oldest first: a full-rate master whose rates
    // come from its category takes the one in force on the collection's date.
    QList<RateChange> changes;
};

// Full rate of a company or an individual: the rate alone. Full rate of any other
// collectee: rate plus low rate, with its surcharge and cess. Lower rate or no collection:
// the low rate alone. In the reduced-rate months a resident's full rate is cut to three
// quarters, whatever the status, except the higher rate of a collectee without a PAN.
CollectionRates ratesFor(const MasterRates& m, QDate date);
// The master's rates with the category's rate in force on the date.
MasterRates inForce(const MasterRates& m, QDate date);
// The collectees whose rates the user may type (and whose narration is the 15CA number).
bool ratesTyped(const MasterRates& m);
// Companies and individuals pay no surcharge or cess on a collection.
bool freeOfSurchargeAndCess(int status);

// amount x rate / 100 in whole rupees, halves away from zero.
Money rupeesAt(Money base, Rate rate);
// Tax and surcharge on the amount, cess on amount plus surcharge.
CollectionAmounts amountsFor(Money amount, const CollectionRates& r);

// The amounts when the amount has been typed: nothing without a collectee or a positive
// amount, nothing at a zero tax rate (the entry goes straight to Add), and neither surcharge
// nor cess for companies and individuals.
struct AmountOutcome {
    CollectionAmounts amounts;
    bool straightToAdd = false;
};
AmountOutcome amountsOnAmount(Money amount, const CollectionRates& r, bool collecteeChosen,
                              int status);

// The 7th of the month after the collection; March collections are due on 7 April of the
// calendar year the financial year ends in. Empty for the empty date.
QDate dueDate(QDate date, const FinancialYear& year);

} // namespace nimbral::transactions
