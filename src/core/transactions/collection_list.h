#pragma once
// The collection list of the entry screen, held in memory in its order: a sort, an added,
// changed or removed collection never reads the year again.
#include "core/transactions/collection_book.h"

#include <QList>

namespace nimbral::transactions {

// Whether a comes before b in the order; equal keys keep the order they were stored in.
bool listsBefore(const CollectionLine& a, const CollectionLine& b, CollectionOrder order);

class CollectionList {
public:
    // The year's collections of the code (of one collectee when ocode is given), in order.
    void load(CollectionBook& book, CollectionOrder order, const QString& ocode = {});
    // Orders the lines held again.
    void sortBy(CollectionOrder order);
    CollectionOrder order() const { return order_; }

    int size() const { return int(lines_.size()); }
    const CollectionLine& at(int i) const { return lines_.at(i); }
    const QList<CollectionLine>& lines() const { return lines_; }
    // -1 when the list does not hold the collection.
    int indexOf(qint64 recno) const;
    // Where the line goes, in a list without its older self.
    int placeFor(const CollectionLine& line) const;
    void insertAt(int at, const CollectionLine& line) { lines_.insert(at, line); }
    void removeAt(int at) { lines_.removeAt(at); }

private:
    QList<CollectionLine> lines_;
    CollectionOrder order_ = CollectionOrder::Date;
};

} // namespace nimbral::transactions
