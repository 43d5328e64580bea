#pragma once
// One quarter of a company's records as the quarterly statement reads them: the quarter's
// bounds, the challan list in deposit-date order and the collections under each challan.
// The e-return file and the paper return both read through here, so that they number and
// order the challans and collections the same way.
#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/store/database.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <functional>
#include <optional>

namespace nimbral::store {
class Tables;
}

namespace nimbral::returns {

struct Quarter {
    int number = 0;                    // 1..4
    int firstMonth = 0, lastMonth = 0; // deposit months (1 = April)
    QDate from, to;                    // collection dates
    QString periodCode;                // "Q1".."Q4"
    QDate earliestReturn;              // the return may not be dated before this
    QString screenText;                // "01-04 TO 30-06"
    QString endText;                   // "June 2025", "March 2026"
};
Quarter quarterOf(const FinancialYear& year, int number);
// The four screen texts, quarter 1 first.
const QStringList& quarterTexts();
// The last quarter that has ended on `today` (quarter 1 before it has).
int defaultQuarter(const FinancialYear& year, QDate today);

// Where the previous quarter's acknowledgement number is kept: the company record of
// `year` (the previous assessment year for quarter 1) and the field P26Q1..P26Q4.
struct AckPlace {
    QString year;
    QString field;
};
AckPlace ackPlace(const FinancialYear& year, int quarter);
// Fifteen zeros: no earlier statement.
bool isNoAcknowledgement(const QString& ack);

// A deposit as the statement lists it (the printed ITNS 281 is returns::Challan).
struct StatementChallan {
    qint64 recno = 0;
    QString dno, challan;
    QDate dpDate;
    Money amount;
    QString bankName, bankAdd1, bankAdd2, bankCode;
    Money tds, surcharge, cess, interest, others;
    QString cheque, section;
    Money fee;
    // A government collector's book entry by Form 24G: `bankCode` holds its receipt number.
    bool bookEntry = false;
    // Position in the statement's challan list from 1; 0 for a deposit of zero amount,
    // which the statement leaves out.
    int serial = 0;
    bool inStatement() const { return serial > 0; }
};

struct Collectee {
    bool found = false; // false when the collection's master is missing
    QString name, panno, certNo, bac;
    int status = 0;
    int tdsRAt = 0;
    bool nri = false; // non-resident
    bool pe = false;  // a non-resident's permanent establishment in India
    // "PANNOTAVBL", "PANINVALID" or "PANAPPLIED".
    bool placeholderPan() const;
};

// One collection under a challan: adjusted through a link, or (under the last challan of
// the e-return only) a collection without tax.
struct StatementLine {
    bool adjusted = true;
    QString dno, ocode, section; // the collection's
    QDate date;
    Money amount, tax, sur, cess, totalTds;
    Rate totalRat;
    Money adjAmt;       // the link's amount; zero for a no-tax line
    QString adjSection; // the link's code; empty for a no-tax line
    Collectee collectee;
};

class StatementReader {
public:
    StatementReader(store::Tables& company, const FinancialYear& year, int quarter);

    const Quarter& quarter() const { return quarter_; }
    // The quarter's deposits by deposit date, equal dates in record order; zero-amount
    // deposits included with serial 0. One query.
    QList<StatementChallan> challans();
    // Deposits in the statement (non-zero amount) and the sum of their amounts.
    int challanCount();
    Money totalDeposited();
    // The collections adjusted against each challan in the statement, challan by challan in
    // list order and within a challan in link record order; a link whose collection is
    // missing gives nothing. One query with the joins, streamed.
    void
    forEachAdjusted(const std::function<void(const StatementChallan&, const StatementLine&)>& fn);
    // The collections of the quarter's dates without tax, by document number. One query.
    void forEachNoTax(const std::function<void(const StatementLine&)>& fn);
    // Document numbers of the quarter's statement collections (adjusted under a challan in
    // the statement, or without tax) whose collectee master is missing.
    QStringList missingMasters();
    // Sum of the links' amounts of one deposit (all links of the year, found or not).
    Money linkedTotal(const QString& ddno);
    // How many lines forEachAdjusted and forEachNoTax give, for progress.
    qint64 adjustedCount();
    qint64 noTaxCount();
    // The plans SQLite follows for the adjusted and the no-tax reads, one text each, to check
    // that they go through the indexes.
    QStringList queryPlans();

private:
    enum class Read { Lines, Count, MissingMasters };
    QString adjustedSql(Read read);
    QString noTaxSql(Read read);
    QVariantList adjustedParams(Read read) const;
    QVariantList noTaxParams(Read read) const;

    store::Tables& t_;
    // A quarter's joined rows are one long read-only pass.
    store::LongReads reads_;
    FinancialYear year_;
    Quarter quarter_;
    std::optional<QList<StatementChallan>> challans_; // read once
};

} // namespace nimbral::returns
