#pragma once
// The checks before a collection is stored or rewritten, its document-number message, and the
// refusal of collections already adjusted against a deposit.
#include "core/base/checks.h"
#include "core/base/financial_year.h"
#include "core/transactions/collection_amounts.h"
#include "core/transactions/document_number.h"

#include <QDate>
#include <QString>

namespace nimbral::transactions {

// A collection as the entry screen holds it.
struct CollectionEntry {
    QString dno;
    QString ocode;
    QString oname;
    QDate date;
    QDate dueDate;
    QString narr;
    Money amount;
    CollectionAmounts amounts;
    CollectionRates rates;
};

inline const QString kDnoExists = QStringLiteral("This document already exists ");

// Add: the number, the collectee, the date within the year and the amount, in that order;
// payeeKnown = a collectee of the list has this code and exactly this name.
Checks checkAdd(const CollectionEntry& e, bool dnoExists, bool payeeKnown,
                const FinancialYear& year);
// Modify: the same without the number, which cannot change.
Checks checkModify(const CollectionEntry& e, bool payeeKnown, const FinancialYear& year);

// A collection matched in full against a deposit is adjusted; one with no tax never is.
bool isAdjusted(Money totalTds, Money adjAmt);
// Said when an adjusted collection is chosen for change.
QString adjustedOnLoad(const QString& ddno, QDate dpDate);
inline const QString kAdjustedModify = QStringLiteral("Amount adjusted, document cannot modify !");
inline const QString kAdjustedDelete = QStringLiteral("Amount adjusted, document cannot delete !");

} // namespace nimbral::transactions
