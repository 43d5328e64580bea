#pragma once
// The sorting between the master list and its view.
#include "ui/common/list_model.h"

#include <QSortFilterProxyModel>

namespace nimbral::ui::masters {

// Sorts the list without regard to case, comparing keys folded once per row rather than
// folding both cells at every comparison: a hundred thousand masters re-sort at once.
class MasterSort : public QSortFilterProxyModel {
public:
    MasterSort(ListModel* model, QObject* parent);

protected:
    bool lessThan(const QModelIndex& l, const QModelIndex& r) const override;

private:
    QStringList keyOf(int row) const;
    ListModel* model_;
    QList<QStringList> keys_;
};

} // namespace nimbral::ui::masters
