#include "core/transactions/deposit_checks.h"

#include "core/company/company_register.h"
#include "core/store/fields.h"

#include <algorithm>

namespace nimbral::transactions {

namespace F = fld::dp_trans;

bool bankRequired(int xcat) {
    return xcat > 1;
}

bool bookEntryOffered(int xcat) {
    const QString letter = company::categoryLetter(xcat);
    return !letter.isEmpty() && QStringLiteral("ASDEGHLN").contains(letter);
}

bool form24gReceiptShaped(const QString& number) {
    const QString n = number.trimmed();
    return n.size() == kBsrLength &&
           std::all_of(n.begin(), n.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

QString dnoUsedIn(const QString& section) {
    return QStringLiteral("This document already exists in section ") + section.trimmed();
}

namespace {

// The lines Add and Modify share. The bank lines read a little differently when they open the
// message.
void checkRest(Checks& c, const DepositEntry& e, int xcat, QDate today) {
    if (e.bookEntry && !bookEntryOffered(xcat)) {
        c.add(kBookEntryRefused, F::book_entry);
    } else if (e.bookEntry) {
        // No bank: the receipt number of the Form 24G stands where the BSR code would.
        if (!form24gReceiptShaped(e.bankcode)) c.add(kForm24gReceiptWanted, F::bankcode);
    } else if (bankRequired(xcat) && e.bankName.trimmed().isEmpty())
        c.add(c.lines.isEmpty() ? QStringLiteral("=> Name of Bank Empty ")
                                : QStringLiteral("=> Name of Bank Empty"),
              F::bank_name);
    if (!e.bookEntry && bankRequired(xcat) && e.bankcode.trimmed().size() < kBsrLength)
        c.add(c.lines.isEmpty() ? QStringLiteral("=> BSR code of Bank Empty  or not proper")
                                : QStringLiteral("=> BSR code of Bank Empty or not proper "),
              F::bankcode);
    // A challan without a date cannot be placed in a quarter.
    if (!e.dpDate.isValid() || e.dpDate > today)
        c.add(QStringLiteral("=> Check Date of Tax Deposit"), F::dp_date);
    if (e.challan.trimmed().isEmpty())
        c.add(QStringLiteral("=> Bank Challan no can't be Blank "), F::challan);
    if (e.amounts.total() <= Money())
        c.add(QStringLiteral("=> Amount can't be less than or equal to Zero "), F::tds);
}

} // namespace

Checks checkDepositAdd(const DepositEntry& e, const std::optional<QString>& usedIn, int xcat,
                       QDate today) {
    Checks c;
    if (usedIn) c.add(QStringLiteral("=> ") + dnoUsedIn(*usedIn), F::dno);
    if (documentNumber(e.dno).isEmpty())
        c.add(QStringLiteral("=> Document no. can't be blank"), F::dno);
    checkRest(c, e, xcat, today);
    return c;
}

Checks checkDepositModify(const DepositEntry& e, int xcat, QDate today) {
    Checks c;
    checkRest(c, e, xcat, today);
    return c;
}

// The parts are compared one by one, so moving 100 from interest to fee counts as a change
// although the total stays the same.
bool changesAdjustedPart(const DepositEntry& stored, const DepositEntry& changed) {
    return stored.month != changed.month || !(stored.amounts == changed.amounts);
}

} // namespace nimbral::transactions
