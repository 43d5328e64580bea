#pragma once
// The challan deposits of one company, year and collection code in `dp_trans`: the entry
// screen's reads (its list, the number look-ups, whether a deposit is adjusted), its writes,
// and the banks it offers.
#include "core/base/financial_year.h"
#include "core/company/bank_master.h"
#include "core/store/table.h"
#include "core/transactions/deposit_checks.h"
#include "core/transactions/ordered_lines.h"

#include <functional>
#include <optional>

namespace nimbral::transactions {

// One line of the deposit list.
struct DepositLine {
    qint64 recno = 0;
    QString dno;
    int month = 0;
    QDate dpDate;
    QString bankcode;
    QString challan;
    Money tds, interest, others, amount;
};

struct StoredDeposit {
    qint64 recno = 0;
    QString section;
    DepositEntry entry;
    Money amount;   // the total as stored
    store::Row row; // as read, to see whether someone changed it since
};

// The banks of the bank master in the order they were stored.
QList<company::Bank> depositBanks(store::Tables& global);

class DepositBook {
public:
    DepositBook(store::Tables& company, QString ccode, const QString& year, QString section);

    const FinancialYear& year() const { return year_; }
    const QString& section() const { return section_; }
    // Committed writes are announced there from now on.
    void announceTo(Changes* changes) { changes_ = changes; }

    // The code of the year's deposit with this number, whatever its code; none when unused.
    std::optional<QString> dnoSection(const QString& dno);
    // Whether collections were adjusted against the year's deposit of this number (of any code).
    bool adjusted(const QString& dno);
    // The number of the year's deposit of this code stored last; empty when none.
    QString lastDno();

    // The deposits of the year and code, streamed in the order they were stored.
    void forEachLine(const std::function<void(const DepositLine&)>& fn);
    std::optional<DepositLine> line(qint64 recno);
    std::optional<StoredDeposit> get(qint64 recno);

    // The checks of Add, with the number looked up in the year.
    Checks checkAdd(const DepositEntry& e, int xcat, QDate today);
    Checks checkModify(const DepositEntry& e, int xcat, QDate today);
    // Appends a new deposit (its cheque 0, its total worked out here). Throws store::TakenMeanwhile
    // when the number was stored meanwhile.
    qint64 add(const DepositEntry& e);
    // Rewrites a stored deposit unless it is gone, (given the row as read) was changed since,
    // its total would fall below the stored one, or it is adjusted and its month or amounts
    // would change.
    DepositRefusal modify(qint64 recno, const DepositEntry& e, const store::Row* asRead = nullptr);
    // Deletes a deposit unless it is gone, changed since it was read, or adjusted.
    DepositRefusal remove(qint64 recno, const store::Row* asRead = nullptr);

    store::Where listWhere() const;

private:
    void announce(qint64 recno);
    store::Tables& t_;
    Changes* changes_ = nullptr;
    QString ccode_;
    FinancialYear year_;
    QString section_;
};

// The deposit list in order of the date of deposit (equal dates in the order stored).
class DepositList : public OrderedLines<DepositLine> {
public:
    DepositList();
    void load(DepositBook& book);
};

} // namespace nimbral::transactions
