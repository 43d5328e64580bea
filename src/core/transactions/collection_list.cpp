#include "core/transactions/collection_list.h"

#include <limits>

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
    QList<CollectionLine> lines;
    book.forEachLine(ocode, [&lines](const CollectionLine& l) { lines.append(l); });
    order_ = order;
    setCompare([order](const CollectionLine& a, const CollectionLine& b) {
        return compareKeys(a, b, order);
    });
    assign(std::move(lines));
}

void CollectionList::sortBy(CollectionOrder order) {
    order_ = order;
    // Record numbers break ties, whatever order the lines were in before.
    setCompare([order](const CollectionLine& a, const CollectionLine& b) {
        return compareKeys(a, b, order);
    });
    sortAll();
}

} // namespace nimbral::transactions
