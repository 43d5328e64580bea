#pragma once
// The collection list as a table model over the lines core keeps in order: cells are
// written when shown, so a year of 200,000 collections opens and re-sorts at once, and
// one added, changed or removed collection moves one row.
#include "core/transactions/collection_list.h"

#include <QAbstractTableModel>

class QTableView;

namespace nimbral::ui::transactions {

class CollectionModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit CollectionModel(QObject* parent = nullptr) : QAbstractTableModel(parent) {}

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    void load(nimbral::transactions::CollectionBook& book,
              nimbral::transactions::CollectionOrder order, const QString& ocode = {});
    void sortBy(nimbral::transactions::CollectionOrder order);
    // The record number of a row; 0 when there is none.
    qint64 keyAt(int row) const;
    // Shows the line in its place (taking out an older row of it); returns its row.
    int put(const nimbral::transactions::CollectionLine& line);
    void remove(qint64 recno);

private:
    nimbral::transactions::CollectionList list_;
};

// A read-only view of whole rows over the model, sized for its columns.
QTableView* makeCollectionView(QWidget* parent, const QString& name, CollectionModel* model);

} // namespace nimbral::ui::transactions
