/*
 * Holds records as rows of text and shows them in table views. rows_ keeps the order and index_
 * maps each key to its row number, so every method that changes rows_ must bring index_ up to date
 * before it announces the end of the change. makeListView sets up a view, with or without a
 * sorting proxy, and currentKey and selectKey translate between the view's rows and the model's
 * through sourceOf.
 */
#include "ui/common/list_model.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QSortFilterProxyModel>
#include <QStyle>
#include <QTableView>

#include <algorithm>

namespace nimbral::ui {

ListModel::ListModel(QList<ListColumn> columns, QObject* parent)
    : QAbstractTableModel(parent), columns_(std::move(columns)) {}

// The table is flat: a valid parent is a cell, and cells have no children.
int ListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(rows_.size());
}

int ListModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columns_.size());
}

QVariant ListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid()) return {};
    if (role == Qt::TextAlignmentRole)
        return index.column() < columns_.size() && columns_.at(index.column()).rightAlign
                   ? QVariant(Qt::AlignRight | Qt::AlignVCenter)
                   : QVariant();
    if (role != Qt::DisplayRole && role != Qt::EditRole) return {};
    const QStringList& cells = rows_.at(index.row()).cells;
    // A row may have fewer cells than there are columns; the rest show as empty.
    return index.column() < cells.size() ? cells.at(index.column()) : QString();
}

QVariant ListModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    if (o == Qt::Horizontal)
        return section < columns_.size() ? columns_.at(section).title : QString();
    return section + 1;
}

// A reset makes attached views drop their current row and selection; putRow, insertRowAt and
// removeKey keep them for the other rows.
void ListModel::setRows(QList<ListRow> rows) {
    beginResetModel();
    rows_ = std::move(rows);
    index_.clear();
    index_.reserve(rows_.size());
    reindexFrom(0);
    endResetModel();
}

// Rows before the given one have kept their numbers, so the work starts there. If two rows share a
// key, the later one wins in index_.
void ListModel::reindexFrom(int row) {
    for (int i = row; i < rows_.size(); ++i)
        index_.insert(rows_[i].key, i);
}

// With keys 5 and 8 listed, putting 8 replaces row 1 and returns 1, while putting 9 appends it and
// returns 2.
int ListModel::putRow(const ListRow& row) {
    const int at = rowOfKey(row.key);
    if (at >= 0) {
        rows_[at] = row;
        emit dataChanged(index(at, 0), index(at, int(columns_.size()) - 1));
        return at;
    }
    const int end = int(rows_.size());
    beginInsertRows({}, end, end);
    rows_.append(row);
    index_.insert(row.key, end);
    endInsertRows();
    return end;
}

void ListModel::insertRowAt(int at, const ListRow& row) {
    // With three rows, 10 becomes 3 (append) and -2 becomes 0.
    at = std::clamp(at, 0, int(rows_.size()));
    beginInsertRows({}, at, at);
    rows_.insert(at, row);
    reindexFrom(at);
    endInsertRows();
}

void ListModel::removeKey(qint64 key) {
    const int at = rowOfKey(key);
    if (at < 0) return;
    beginRemoveRows({}, at, at);
    rows_.removeAt(at);
    index_.remove(key);
    // Later rows have moved up by one: after removing 7 from keys 4, 7, 9, key 9 goes from row 2
    // to row 1.
    reindexFrom(at);
    endRemoveRows();
}

int headerWidth(const QHeaderView* header, const QString& title) {
    QFont bold = header->font();
    bold.setBold(true);
    return QFontMetrics(bold).horizontalAdvance(title) +
           2 * header->style()->pixelMetric(QStyle::PM_HeaderMargin) + 16;
}

// The view owns the proxy but not the model, which the caller must keep alive as long as the view.
QTableView* makeListView(QWidget* parent, const QString& name, ListModel* model, bool sortable) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    if (sortable) {
        auto* proxy = new QSortFilterProxyModel(view);
        proxy->setSourceModel(model);
        proxy->setSortCaseSensitivity(Qt::CaseInsensitive);
        view->setModel(proxy);
        view->setSortingEnabled(true);
        // Enabling sorting sorts at once by the header's column; column -1 brings back the model's
        // own order until the user clicks a header.
        view->sortByColumn(-1, Qt::AscendingOrder);
    } else {
        view->setModel(model);
    }
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Uniform rows: the view never measures 100,000 of them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    const int charWidth = view->fontMetrics().averageCharWidth();
    bool stretched = false;
    for (int c = 0; c < model->columns().size(); ++c) {
        const int chars = model->columns().at(c).chars;
        if (chars > 0) {
            view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Interactive);
            // The wider of contents and heading wins: 10 characters of 7 pixels need 82, so a
            // heading that needs 84 makes the column 84.
            view->setColumnWidth(
                c, std::max(chars * charWidth + 12,
                            headerWidth(view->horizontalHeader(), model->columns().at(c).title)));
        } else {
            view->horizontalHeader()->setSectionResizeMode(c, QHeaderView::Stretch);
            stretched = true;
        }
    }
    // With no stretching column, the last one takes up the space left over.
    if (!stretched) view->horizontalHeader()->setStretchLastSection(true);
    return view;
}

namespace {
// On input *index belongs to the view's model; on return it belongs to the ListModel, where row
// numbers match rows_. Pass null to get just the model; the result is null when the view shows
// some other model.
ListModel* sourceOf(const QTableView* view, QModelIndex* index) {
    QAbstractItemModel* m = view->model();
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(m)) {
        if (index) *index = proxy->mapToSource(*index);
        return qobject_cast<ListModel*>(proxy->sourceModel());
    }
    return qobject_cast<ListModel*>(m);
}
} // namespace

// 0 also stands for no current row, so a list read through this should not use 0 as a key.
qint64 currentKey(const QTableView* view) {
    QModelIndex i = view->currentIndex();
    if (!i.isValid()) return 0;
    ListModel* model = sourceOf(view, &i);
    return model && i.isValid() ? model->rowAt(i.row()).key : 0;
}

bool selectKey(QTableView* view, qint64 key) {
    ListModel* model = sourceOf(view, nullptr);
    if (!model) return false;
    const int row = model->rowOfKey(key);
    if (row < 0) return false;
    QModelIndex i = model->index(row, 0);
    // A sorted view has its own row numbers: row 2 of the model may be row 0 on screen.
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(view->model()))
        i = proxy->mapFromSource(i);
    view->setCurrentIndex(i);
    view->scrollTo(i);
    return true;
}

} // namespace nimbral::ui
