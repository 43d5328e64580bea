#pragma once
// Adjustment of collections against challan deposits and its cancelling. A link exists twice:
// a `dep_adj` row and the collection's own `payment` row; every write here changes both in
// one unit of work, so a failure leaves neither. What remains of a deposit is always worked
// out afresh from `dep_adj`; the deposit row is never changed. Amounts are exact paise.
#include "core/base/financial_year.h"
#include "core/base/money.h"
#include "core/store/table.h"

#include <QDate>
#include <QList>
#include <QString>
#include <optional>

namespace nimbral::transactions {

// How the lists show amounts with paise: to the paisa, or in whole rupees as the mixed
// screens show them (the values compared and written stay exact).
enum class Paise { Shown, Rounded };

// Which deposits a screen lists and which links count against them.
struct AdjustScope {
    QString depositSection; // the deposits of this code; empty = every deposit of the year
    QString linkSection;    // links and collections of this code; empty = of every code

    // One collection code: its deposits, its collections, its links.
    static AdjustScope perCode(const QString& code) { return {code.trimmed(), code.trimmed()}; }
    // Any deposit of the year against collections of every code.
    static AdjustScope mixed() { return {}; }
    // The year's mixed deposits with every link made against them.
    static AdjustScope mixedDeposits();
};

// The code under which mixed deposits are stored.
inline const QString kMixedSection = QStringLiteral("X");

// A deposit with what has been matched against it.
struct DepositState {
    qint64 recno = 0;
    QString dno;
    QString section;
    int month = 0; // of the financial year: 1 = April ... 12 = March
    QDate dpDate;
    Money adjustable; // tax, surcharge and cess: all that collections are matched against
    Money interest;
    Money amount;   // the total as stored
    Money adjusted; // the links counted in the scope
    Money unadjusted() const { return adjustable - adjusted; }
    // Tax, surcharge, cess and interest.
    Money deposited() const { return adjustable + interest; }
};

// A collection as the adjustment lists show it.
struct CandidateLine {
    qint64 recno = 0;
    QDate date;
    QString dno;
    QString oname;
    QString section;
    Money totalTds;
    Money adjAmt;
    Money open() const { return totalTds - adjAmt; }
};

// The dates a deposit of this month is matched in: the quarter of the month for the manual
// list, the calendar month itself for the automatic adjustment. Both ends included.
struct DateSpan {
    QDate from, to;
};
DateSpan quarterSpan(const FinancialYear& year, int month);
DateSpan monthSpan(const FinancialYear& year, int month);

inline constexpr int kManualListLimit = 100;

class Adjustment {
public:
    Adjustment(store::Tables& company, QString ccode, const QString& year, AdjustScope scope);

    const FinancialYear& year() const { return year_; }
    const AdjustScope& scope() const { return scope_; }

    // Every deposit of the scope in order of the date of deposit (equal dates as stored), with
    // the links of the scope summed in the same statement.
    QList<DepositState> deposits();
    // Those with an unadjusted amount left.
    QList<DepositState> pending();
    std::optional<DepositState> deposit(const QString& dno);
    bool hasDeposits();

    // The collections that fit the deposit now, by date (equal dates as stored): of the
    // quarter of its month up to limit, or of its calendar month.
    QList<CandidateLine> candidates(const DepositState& d, int limit = kManualListLimit);
    QList<CandidateLine> monthCandidates(const DepositState& d);

    // Adjusts the collection in full against the deposit; false when it no longer fits (gone,
    // adjusted already, nothing to adjust, or more than the deposit has left).
    bool adjust(const QString& ddno, qint64 paymentRecno);
    // First fit in date order over the deposit's month; returns how many were taken. All of
    // it is one unit of work.
    int autoAdjust(const QString& ddno);

    // Whether the year holds links against the deposit, of any code.
    bool hasLinks(const QString& ddno);
    // The collections of the year adjusted against the deposit, of any code, by party name.
    QList<CandidateLine> adjustedAgainst(const QString& ddno);

    // Entry-wise: the link of one collection to one deposit within the code.
    void cancelEntry(const QString& ddno, const QString& pdno);
    // Document-wise: every link of the deposit within the code.
    void cancelDocument(const QString& ddno);
    // Month-wise: every link within the code of each of its deposits of that month; returns
    // how many deposits were cancelled.
    int cancelMonth(int month);
    // A mixed deposit: every link against it, of any code.
    void cancelMixed(const QString& ddno);

    // Links of no amount are deleted for good.
    void purgeEmptyLinks();

private:
    void write(const DepositState& d, const store::Row& dep, const CandidateLine& c);
    void writeAll(const DepositState& d, const store::Row& dep, const QList<qint64>& recnos);
    std::optional<store::Row> depositRow(const QString& ddno);
    std::optional<store::Where> candidateWhere(const DateSpan& span, Money room);
    QList<CandidateLine> candidatesIn(const DateSpan& span, Money room, int limit);
    void resetCollections(const store::Where& where, bool challan);

    store::Tables& t_;
    QString ccode_;
    FinancialYear year_;
    AdjustScope scope_;
};

} // namespace nimbral::transactions
