#pragma once
// Late deposits: collections whose tax reached the bank after its due date, or is overdue and
// not deposited at all, with the days and months of delay and the interest on them; then what
// is still to pay on a chosen day, the interest less what the challans paid and the fee for
// each quarter's statement that is late (the sections and due dates of the year's row).
//
// The due date is the one stored with the collection at entry (a government's book entry is
// due the day collected): the report never writes to the collections.
#include "core/reports/register.h"
#include "core/reports/register_files.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

namespace nimbral::reports {

inline const QString kLateFile = QStringLiteral("tds_ldw.xls");

// The delay of a deposit due on `due` and made (or counted) on `end`: days after the due
// date, months as latedpmo counts them (the month collected, the due date's month and each
// month up to end's), and the interest on `tax`: each counted month at the rate in force in
// it, summed, then rounded once to paise, halves away from zero.
struct LateInterest {
    qint64 days = 0;
    int months = 0;
    Money interest;
};
// A collection due the day it was made (a government's book entry) counts from its own month:
// the month collected and each month up to end's.
LateInterest lateInterest(QDate due, QDate end, Money tax, bool dueOnCollection = false);

struct LateFilter {
    QDate from, to; // collection dates; an empty date leaves that end open
    QString code;   // empty or "ALL": every code
    // Corporate: collectee status 1; Non Corporate: every other status; a collection whose
    // master is missing stays whatever is chosen.
    Category category = Category::All;
    // The collector's category (company.cat). A government (A, S) that pays by book entry
    // owes the tax the day it collects it, so such a collection is due on its own date.
    int xcat = 0;
};
// The category of the company's record of the year; 0 when there is none.
int collectorCategory(store::Tables& global, const QString& ccode, const QString& year);

// The year's collections of the filter deposited after their due date, or not deposited and
// due before `today` (a collection due today is in time still). The due date is the one
// stored, except a government's collection adjusted against a book entry (Form 24G): its own
// date. The columns of
// selectCollected, then days, mo (Integer) and INTR (Money), the delay counted to dp_date or,
// for one not deposited, to today.
RowSet selectLate(store::Tables& company, const QString& year, const LateFilter& f, QDate today);

// tds_ldw.xls: field names in row 1, then the late collections that carry tax with dno, date,
// section, ocode, oname, amount, total_tds, dp_date, adj_amt, bankcode, challan.
FileResult writeLateFile(const RowSet& late, const QString& path);

// The late-filing fee of one quarter's statement on a day.
struct FilingFee {
    int quarter = 0;
    QDate due;           // the statement's due date
    bool filed = false;  // a receipt number is recorded for the quarter
    qint64 days = 0;     // days after the due date; 0 when filed or not yet due
    Money uncapped;      // days at the fee per day
    Money cap;           // the tax collectible of the quarter's collections
    Money fee;           // the smaller of the two
    Money deposited;     // fee paid with the challans of the quarter's months
    Money toPay() const; // fee less deposited, never below zero
};

// What is still to pay on a day for the collections of a filter.
struct LateDues {
    QString year; // the assessment year: its row names the sections
    QDate asOf;
    qint64 collections = 0; // late or overdue on asOf
    Money interest;         // their interest counted to asOf
    Money deposited;        // interest paid with the challans of the filter's months and code
    QList<FilingFee> fees;  // the quarters the filter's dates reach
    Money interestToPay() const;
    Money feeToPay() const;
};

// ccode and the global tables give the statements' receipt numbers (company record of the
// year, P26Q1..P26Q4).
FilingFee filingFee(store::Tables& global, store::Tables& company, const QString& ccode,
                    const QString& year, int quarter, QDate asOf);
// The late collections and their interest, counted to asOf, when a caller has just read them.
struct LateTotals {
    qint64 collections = 0;
    Money interest;
};
LateDues lateDues(store::Tables& global, store::Tables& company, const QString& ccode,
                  const QString& year, const LateFilter& f, QDate asOf,
                  const LateTotals* known = nullptr);
// Said for a quarter whose statement is filed (or still not filed) on `on`, more than one year
// after its due date; empty otherwise.
QString statementPenaltyWarning(const QString& year, int quarter, QDate on);
// The dues as lines of text, for the layout's foot and the command line: the fee under the
// year's fee section; under the 2025 Act the interest names its section too. A quarter not
// filed within one year of its due date gets the penalty warning as a line of its own.
QStringList lateDuesLines(const LateDues& dues);
// The heading of the interest column: "Interest", under the 2025 Act with its section.
QString lateInterestHeading(const QString& year);

} // namespace nimbral::reports
