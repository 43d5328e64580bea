/*
 * Keeps a case-folded copy of the list's cells in step with the source model and sorts by it. The
 * model's reset, insert, remove and change signals update keys_, and lessThan reads nothing else.
 */
#include "ui/masters/master_sort.h"

namespace nimbral::ui::masters {

MasterSort::MasterSort(ListModel* model, QObject* parent)
    : QSortFilterProxyModel(parent), model_(model) {
    // Connected before the proxy's own handlers, so the keys are ready when it sorts.
    connect(model, &QAbstractItemModel::modelReset, this, [this] {
        keys_.clear();
        keys_.reserve(model_->rowCount());
        for (int r = 0; r < model_->rowCount(); ++r)
            keys_.append(keyOf(r));
    });
    connect(model, &QAbstractItemModel::rowsInserted, this,
            [this](const QModelIndex&, int first, int last) {
                // Ascending order puts each key at its final place, since the rows before it are
                // already in.
                for (int r = first; r <= last; ++r)
                    keys_.insert(r, keyOf(r));
            });
    connect(
        model, &QAbstractItemModel::rowsRemoved, this,
        [this](const QModelIndex&, int first, int last) { keys_.remove(first, last - first + 1); });
    connect(model, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int r = from.row(); r <= to.row(); ++r)
                    keys_[r] = keyOf(r);
            });
    // keys_ is filled by signals alone, so the model should still be empty when it is attached
    // here.
    setSourceModel(model);
}

bool MasterSort::lessThan(const QModelIndex& l, const QModelIndex& r) const {
    // Both indexes belong to the source model, so their rows address keys_ directly.
    return keys_.at(l.row()).at(l.column()) < keys_.at(r.row()).at(r.column());
}

QStringList MasterSort::keyOf(int row) const {
    QStringList key = model_->rowAt(row).cells;
    for (QString& k : key)
        k = k.toCaseFolded();
    return key;
}

} // namespace nimbral::ui::masters
