#pragma once
// The tax-payment challan ITNS 281: the collection codes it is paid under, the checks
// made while it is filled, and the one record it prints from (the company's identity,
// the amounts, the way of payment and the total in words). Nothing here is stored.
#include "core/base/checks.h"
#include "core/base/money.h"
#include "core/company/session.h"
#include "core/store/table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nimbral::returns {

// A collection code the challan is paid under: its payment code and its text.
struct PaymentCode {
    QString code;
    QString text;
};
// The twelve codes in the order the screen lists them.
const QList<PaymentCode>& challanCodes();

enum class WayOfPayment { Cash = 1, Debited = 2, Cheque = 3 };

// The names of the boxes the checks send the cursor to (the record's own fields).
namespace challan_field {
inline const QString date = QStringLiteral("date");
inline const QString tax = QStringLiteral("tax");
inline const QString cheque = QStringLiteral("cheque");
inline const QString drawn = QStringLiteral("drawn");
inline const QString ch_date = QStringLiteral("ch_date");
} // namespace challan_field

// What the user fills in. Amounts are whole rupees; the number is kept as typed.
struct ChallanEntry {
    int section = 0;        // position in challanCodes()
    bool type_py = true;    // true: payable by taxpayer (200); false: regular assessment (400)
    bool co_deducte = true; // true: company deductees (0020); false: non-company (0021)
    QDate date;
    std::int64_t tax = 0, sur = 0, cess = 0, int_ = 0, pen = 0;
    WayOfPayment cash = WayOfPayment::Cheque;
    QString cheque; // digits as typed; the record holds its value
    QString drawn;
    QDate ch_date;
};

// The sum of the five amounts.
std::int64_t challanTotal(const ChallanEntry& e);

// "Company" is preselected for the companies' deductor category.
bool companyDeducteesByDefault(int xcat);

// The checks when View is reached, in order, stopping at the first that fails.
Checks checkView(const ChallanEntry& e);
// Entering "Income Tax " needs the date of the challan.
std::optional<QString> checkEnterTax(const ChallanEntry& e);
// Entering "Drawn on " for a debit needs the account number.
std::optional<QString> checkEnterDrawn(const ChallanEntry& e);
// Leaving the cheque date: it must be there, and so must the bank. The failing field
// comes with the message.
Checks checkLeaveChequeDate(const ChallanEntry& e);

// The open company as the challan names it.
struct ChallanCompany {
    QString year, ccode, cname;
    QString cadd1, cadd2, cadd3, cadd4, cadd5, ccity, cpin, cstate, cstatecode;
    QString tan_no, cpan_no;
};
// The session's company with the address of its record for the year (blank when the
// record is missing).
ChallanCompany challanCompany(store::Tables& global, const Session& session);

// The record the printed challan is drawn from.
struct Challan {
    ChallanCompany company;
    bool co_deducte = true;
    QString py_code;
    bool type_py = true;
    QDate date;
    Money tax, sur, cess, int_, pen, total;
    WayOfPayment cash = WayOfPayment::Cheque;
    std::int64_t cheque = 0;
    QString drawn;
    QDate ch_date;
    // The total place by place, as the boxes of the form want it, and as one phrase.
    QString crore, lac, thousand, hundred, ten, units, words;
};

Challan makeChallan(const ChallanCompany& company, const ChallanEntry& e);

} // namespace nimbral::returns
