#pragma once
// Lists of records for screens: a table model of text cells keyed by the record number,
// shown in a QTableView. One changed record changes one row; nothing rebuilds the list.
#include <QAbstractTableModel>
#include <QHash>
#include <QList>
#include <QStringList>

class QHeaderView;
class QTableView;
class QWidget;

namespace nimbral::ui {

struct ListColumn {
    QString title;
    int chars = 0;           // width in average characters; 0 = stretches
    bool rightAlign = false; // amounts line up on their last digit
};

struct ListRow {
    qint64 key = 0; // the record number, or any number that names the row
    QStringList cells;
};

class ListModel : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ListModel(QList<ListColumn> columns, QObject* parent = nullptr);

    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation o, int role) const override;

    const QList<ListColumn>& columns() const { return columns_; }
    void setRows(QList<ListRow> rows);
    const ListRow& rowAt(int row) const { return rows_.at(row); }
    // -1 when no row has the key.
    int rowOfKey(qint64 key) const { return index_.value(key, -1); }
    // Replaces the row with the same key, or appends it; returns its row.
    int putRow(const ListRow& row);
    // Inserts a row with a new key before row `at` (appends past the end), for lists kept in
    // an order of their own.
    void insertRowAt(int at, const ListRow& row);
    void removeKey(qint64 key);

private:
    void reindexFrom(int row);
    QList<ListColumn> columns_;
    QList<ListRow> rows_;
    QHash<qint64, int> index_;
};

// A read-only list view over the model: whole rows selected, one at a time, columns sized
// from their character widths; sortable puts a sorting proxy between them.
QTableView* makeListView(QWidget* parent, const QString& name, ListModel* model,
                         bool sortable = false);
// The width a column needs for its header text, bold as it shows while the list has the focus.
int headerWidth(const QHeaderView* header, const QString& title);
// The key of the view's current row, whether or not a proxy sorts it; 0 when none.
qint64 currentKey(const QTableView* view);
// Makes the row with the key current; false when it is not listed.
bool selectKey(QTableView* view, qint64 key);

} // namespace nimbral::ui
