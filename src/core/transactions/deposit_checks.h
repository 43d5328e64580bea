#pragma once
// A challan deposit as the entry screen holds it, its amounts, and the checks before it is
// stored or rewritten.
#include "core/base/book.h"
#include "core/base/checks.h"
#include "core/base/money.h"
#include "core/transactions/document_number.h"

#include <QDate>
#include <QString>
#include <optional>

namespace nimbral::transactions {

// The six parts of a challan, each in whole rupees.
struct DepositAmounts {
    Money tds, surcharge, cess, fee, interest, others;
    Money total() const { return tds + surcharge + cess + fee + interest + others; }
    // Only tax, surcharge and cess are matched against collections; interest, fee and
    // others never are.
    Money adjustable() const { return tds + surcharge + cess; }
    bool operator==(const DepositAmounts&) const = default;
};

struct DepositEntry {
    QString dno;
    int month = 1; // of the financial year: 1 = April ... 12 = March
    QDate dpDate;
    QString bankName;
    QString bankAdd1;
    QString bankcode; // BSR code, or the Form 24G receipt number of a book entry
    QString challan;
    qint64 cheque = 0;
    DepositAmounts amounts;
    // Paid by a government's book entry and reported on Form 24G: no bank, and bankcode
    // holds the 24G receipt number.
    bool bookEntry = false;
};

inline constexpr int kBsrLength = 7;
inline const QString kMonthNames[12] = {
    QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
    QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
    QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December"),
    QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March")};

// The Central Government pays by book entry and needs no bank; every other collector does.
bool bankRequired(int xcat);
// The collectors that are governments or their bodies and authorities (types A, S, D, E, G,
// H, L and N) may mark a deposit as a book entry; no one else is offered it.
bool bookEntryOffered(int xcat);
// A Form 24G receipt number: seven digits.
bool form24gReceiptShaped(const QString& number);
inline const QString kBookEntryRefused =
    QStringLiteral("=> Book entry (Form 24G) is only for a government collector");
inline const QString kForm24gReceiptWanted =
    QStringLiteral("=> Enter the 7 digit Form 24G receipt number");

// Said as Month is reached with a number of the year already used under code `section`.
QString dnoUsedIn(const QString& section);
inline const QString kDnoReservedTitle = QStringLiteral("NIMBRAL");

// Add: the number (usedIn = the code of the year's deposit with it, if any), then the rest.
Checks checkDepositAdd(const DepositEntry& e, const std::optional<QString>& usedIn, int xcat,
                       QDate today);
// Modify: the bank, BSR code, date, challan serial and total; the number cannot change.
Checks checkDepositModify(const DepositEntry& e, int xcat, QDate today);

// Why a change or a delete of a stored deposit was refused: the books' one refusal type.
using DepositRefusal = Refusal;
inline const QString kDepositAdjusted = QStringLiteral("This Document is already adjusted !");
inline const QString kDepositAdjustedOnLoad =
    QStringLiteral("This Document is already adjusted !,You can only modify \"DATE\",\"BSR "
                   "Code\",\"Challan No.\"");
inline const QString kBelowPrevious = QStringLiteral("Amount can't be less than previous amount !");

// An adjusted deposit keeps its month and amounts: its adjustments were matched against them.
bool changesAdjustedPart(const DepositEntry& stored, const DepositEntry& changed);

} // namespace nimbral::transactions
