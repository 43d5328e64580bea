#pragma once
// The collection list of the entry screen, held in memory in its order: a sort, an added,
// changed or removed collection never reads the year again.
#include "core/transactions/collection_book.h"
#include "core/transactions/ordered_lines.h"

namespace nimbral::transactions {

// Whether a comes before b in the order; equal keys keep the order they were stored in.
bool listsBefore(const CollectionLine& a, const CollectionLine& b, CollectionOrder order);

class CollectionList : public OrderedLines<CollectionLine> {
public:
    // The year's collections of the code (of one collectee when ocode is given), in order.
    void load(CollectionBook& book, CollectionOrder order, const QString& ocode = {});
    // Orders the lines held again.
    void sortBy(CollectionOrder order);
    CollectionOrder order() const { return order_; }

private:
    CollectionOrder order_ = CollectionOrder::Date;
};

} // namespace nimbral::transactions
