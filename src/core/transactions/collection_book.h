#pragma once
// The collections of one company, year and collection code in `payment`: the entry screen's
// reads (its list in three orders, the number and collectee look-ups), its checks and its
// writes. A collection adjusted against a deposit is refused change and delete here, for
// every caller.
#include "core/base/book.h"
#include "core/base/financial_year.h"
#include "core/store/table.h"
#include "core/transactions/collection_checks.h"

#include <functional>
#include <optional>

namespace nimbral::transactions {

enum class CollectionOrder { DocumentNo, Date, PartyName };

// One line of the collection list.
struct CollectionLine {
    qint64 recno = 0;
    QString dno;
    QDate date;
    QString oname;
    Money amount, tax, sur, cess, total;
};

// A stored collection with what the adjustment wrote on it.
struct StoredCollection {
    qint64 recno = 0;
    CollectionEntry entry;
    QString ddno;
    QDate dpDate;
    Money totalTds, adjAmt;
    store::Row row; // as read, to see whether someone changed it since
    bool adjusted() const { return isAdjusted(totalTds, adjAmt); }
};

class CollectionBook {
public:
    CollectionBook(store::Tables& company, QString ccode, const QString& year, QString section);

    const FinancialYear& year() const { return year_; }
    // Committed writes are announced there from now on.
    void announceTo(Changes* changes) { changes_ = changes; }

    // Whether a collection of the year, of any collection code, has this number.
    bool dnoExists(const QString& dno);
    // The number of the year's collection of this code stored last; empty when none.
    QString lastDno();
    // The amounts of all the year's collections from this collectee.
    Money previousPayments(const QString& ocode);

    // The collections of the year and code (of one collectee when ocode is given), streamed
    // in the order they were stored.
    void forEachLine(const QString& ocode, const std::function<void(const CollectionLine&)>& fn);
    std::optional<CollectionLine> line(qint64 recno);
    // The line when the collection belongs to this book's list (of one collectee when ocode
    // is given); none when it is gone or belongs elsewhere.
    std::optional<CollectionLine> listed(qint64 recno, const QString& ocode = {});

    std::optional<StoredCollection> get(qint64 recno);

    // The entry screen's checks; payeeKnown = a collectee of its list has this code and name.
    Checks checkAdd(const CollectionEntry& e, bool payeeKnown);
    Checks checkModify(const CollectionEntry& e, bool payeeKnown);
    // Why the stored collection cannot be changed or deleted now: Gone, Adjusted, or (given
    // the row as read) Changed; None when it can. Modify and remove ask it inside their unit.
    Refusal refusal(qint64 recno, const store::Row* asRead = nullptr);

    // Appends a new collection; its due date and totals are worked out here. Throws
    // store::TakenMeanwhile when the number was stored meanwhile.
    qint64 add(const CollectionEntry& e);
    // Rewrites everything but the year and the number, unless refusal() says why not.
    Refusal modify(qint64 recno, const CollectionEntry& e, const store::Row* asRead = nullptr);
    Refusal remove(qint64 recno, const store::Row* asRead = nullptr);

    // The condition of a list, for a look at its query plan.
    store::Where listWhere(const QString& ocode = {}) const;

private:
    QVariantMap written(const CollectionEntry& e) const;
    void announce(qint64 recno);
    store::Tables& t_;
    Changes* changes_ = nullptr;
    QString ccode_;
    FinancialYear year_;
    QString section_;
};

} // namespace nimbral::transactions
