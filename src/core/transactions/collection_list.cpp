#include "core/transactions/collection_list.h"

#include <algorithm>

namespace nimbral::transactions {

namespace {
// Negative, zero or positive as a's key is below, equal to or above b's.
int compareKeys(const CollectionLine& a, const CollectionLine& b, CollectionOrder order) {
    switch (order) {
    case CollectionOrder::DocumentNo:
        return QString::compare(a.dno, b.dno, Qt::CaseSensitive);
    case CollectionOrder::PartyName:
        return QString::compare(a.oname, b.oname, Qt::CaseSensitive);
    case CollectionOrder::Date:
        break;
    }
    // The empty date sorts first, as the store orders it.
    const qint64 x = a.date.isValid() ? a.date.toJulianDay() : std::numeric_limits<qint64>::min();
    const qint64 y = b.date.isValid() ? b.date.toJulianDay() : std::numeric_limits<qint64>::min();
    return x < y ? -1 : (x > y ? 1 : 0);
}
} // namespace

bool listsBefore(const CollectionLine& a, const CollectionLine& b, CollectionOrder order) {
    const int c = compareKeys(a, b, order);
    return c != 0 ? c < 0 : a.recno < b.recno;
}

void CollectionList::load(CollectionBook& book, CollectionOrder order, const QString& ocode) {
    lines_.clear();
    book.forEachLine(ocode, [this](const CollectionLine& l) { lines_.append(l); });
    order_ = order;
    sortBy(order);
}

void CollectionList::sortBy(CollectionOrder order) {
    order_ = order;
    // Record numbers break ties, whatever order the lines were in before.
    std::sort(lines_.begin(), lines_.end(),
              [order](const CollectionLine& a, const CollectionLine& b) {
                  return listsBefore(a, b, order);
              });
}

int CollectionList::indexOf(qint64 recno) const {
    for (int i = 0; i < lines_.size(); ++i)
        if (lines_[i].recno == recno) return i;
    return -1;
}

int CollectionList::placeFor(const CollectionLine& line) const {
    const auto order = order_;
    const auto it = std::lower_bound(lines_.begin(), lines_.end(), line,
                                     [order](const CollectionLine& a, const CollectionLine& b) {
                                         return listsBefore(a, b, order);
                                     });
    return int(it - lines_.begin());
}

} // namespace nimbral::transactions
