#pragma once
// The collections of one company, year and collection code in `payment`: the entry screen's
// reads (its list in three orders, the number and collectee look-ups) and its writes.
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

    std::optional<StoredCollection> get(qint64 recno);
    // Appends a new collection; its due date and totals are worked out here. Throws
    // store::TakenMeanwhile when the number was stored meanwhile.
    qint64 add(const CollectionEntry& e);
    // Rewrites everything but the year and the number, unless the collection is gone or (given
    // the row as read) was changed since.
    store::RowCheck modify(qint64 recno, const CollectionEntry& e,
                           const store::Row* asRead = nullptr);
    store::RowCheck remove(qint64 recno, const store::Row* asRead = nullptr);

    // The condition of a list, for a look at its query plan.
    store::Where listWhere(const QString& ocode = {}) const;

private:
    QVariantMap written(const CollectionEntry& e) const;
    store::Tables& t_;
    QString ccode_;
    FinancialYear year_;
    QString section_;
};

} // namespace nimbral::transactions
