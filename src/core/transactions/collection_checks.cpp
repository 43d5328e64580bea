/*
 * Collects the complaints about a collection entry, each tied to the field to be corrected. The
 * tests do not stop at the first failure, so one entry can gather several messages. The caller
 * looks up beforehand whether the number exists and the payee is known; nothing here reads the
 * store.
 */
#include "core/transactions/collection_checks.h"

#include "core/store/fields.h"

namespace nimbral::transactions {

namespace F = fld::payment;

namespace {

// The collectee, date and amount lines Add and Modify share; payee failures name the name.
void checkRest(Checks& c, const CollectionEntry& e, bool payeeKnown, const FinancialYear& year) {
    if (e.oname.trimmed().isEmpty())
        c.add(QStringLiteral("=> Payee name can't be Blank"), F::oname);
    if (e.ocode.trimmed().isEmpty())
        c.add(QStringLiteral("=> Payee code can't be Blank, Please select payee properly"),
              F::oname);
    // Tested apart from the blanks above, so an entry with neither name nor code, and so no known
    // payee, gets three messages on the name.
    if (!payeeKnown) c.add(QStringLiteral("=> Please select payee properly"), F::oname);
    // Comes first because an invalid QDate sorts below every valid one and would be reported as
    // before the year. Both end dates of the year are accepted.
    if (!e.date.isValid())
        c.add(QStringLiteral("=> Date can't be Blank"), F::date);
    else if (e.date < year.fydate())
        c.add(QStringLiteral("=> Date can't be before previous year"), F::date);
    else if (e.date > year.fcdate())
        c.add(QStringLiteral("=> Date can't be after Previous Year"), F::date);
    if (e.amount <= Money()) c.add(QStringLiteral("=> Amount can't be Blank"), F::amount);
}

} // namespace

Checks checkAdd(const CollectionEntry& e, bool dnoExists, bool payeeKnown,
                const FinancialYear& year) {
    Checks c;
    if (dnoExists) c.add(QStringLiteral("=> This document already exists"), F::dno);
    if (documentNumber(e.dno).isEmpty())
        c.add(QStringLiteral("=> Document no can't be blank"), F::dno);
    checkRest(c, e, payeeKnown, year);
    return c;
}

Checks checkModify(const CollectionEntry& e, bool payeeKnown, const FinancialYear& year) {
    Checks c;
    checkRest(c, e, payeeKnown, year);
    return c;
}

bool isAdjusted(Money totalTds, Money adjAmt) {
    // Without the zero test a collection with no tax would count as adjusted, since 0 equals 0.
    // With a tax of 500, an adjusted amount of 500 gives true and 300 gives false.
    return !totalTds.isZero() && adjAmt == totalTds;
}

QString adjustedOnLoad(const QString& ddno, QDate dpDate) {
    return QStringLiteral("Amount adjusted witb Deposit Document no ( ") + ddno.trimmed() +
           QStringLiteral(" )") + u'\r' + QStringLiteral("Dated ") + dmy(dpDate) +
           QStringLiteral(" , document cannot modify/delete,") + QStringLiteral("\r\n") +
           QStringLiteral("To modify/delete please RUN Cancel Adjustment ");
}

} // namespace nimbral::transactions
