/*
 * Presents a CollectionList to a Qt view. Each change to list_ sits between the matching begin and
 * end calls: a full reset for load and sortBy, a single row for put and remove. put takes out the
 * old row through remove before it inserts, so a changed collection does not appear twice.
 * kColumns gives the titles, widths and column count, while data picks the cell text by column
 * number.
 */
#include "ui/transactions/collection_model.h"

#include "core/base/financial_year.h"
#include "ui/common/list_model.h"

#include <QHeaderView>
#include <QTableView>

namespace nimbral::ui::transactions {

using namespace nimbral::transactions;

namespace {
struct Column {
    const char* title;
    int chars; // 0 = stretches
};
// The order is tied to data: its switch numbers the columns from 0, and its alignment test sends
// columns 3 to 7, Amount to Total, to the right. A column added or moved here needs both changed
// as well.
constexpr Column kColumns[] = {{"Document No", 13}, {"Date", 11}, {"Payee Name", 0},
                               {"Amount", 14},      {"Tax", 12},  {"Surcharge", 11},
                               {"Cess", 11},        {"Total", 12}};
constexpr int kColumnCount = int(std::size(kColumns));
} // namespace

int CollectionModel::rowCount(const QModelIndex& parent) const {
    // The table is flat, so a valid parent has no children; Qt expects 0 for it from a table
    // model.
    return parent.isValid() ? 0 : list_.size();
}

int CollectionModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : kColumnCount;
}

QVariant CollectionModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= list_.size()) return {};
    if (role == Qt::TextAlignmentRole && index.column() >= 3)
        return QVariant::fromValue(Qt::AlignRight | Qt::AlignVCenter);
    if (role != Qt::DisplayRole) return {};
    const CollectionLine& l = list_.at(index.row());
    switch (index.column()) {
    case 0:
        return l.dno;
    case 1:
        return dmy(l.date);
    case 2:
        return l.oname;
    case 3:
        return l.amount.toString();
    case 4:
        return l.tax.toString();
    case 5:
        return l.sur.toString();
    case 6:
        return l.cess.toString();
    case 7:
        return l.total.toString();
    default:
        return {};
    }
}

QVariant CollectionModel::headerData(int section, Qt::Orientation o, int role) const {
    if (role != Qt::DisplayRole) return {};
    // Row numbers count from 1, so section 0 reads 1. makeCollectionView hides this header.
    if (o == Qt::Vertical) return section + 1;
    return section < kColumnCount ? QString::fromLatin1(kColumns[section].title) : QString();
}

void CollectionModel::load(CollectionBook& book, CollectionOrder order, const QString& ocode) {
    // A reset makes attached views drop their current row and selection. A caller that wants to
    // stay on a record has to take its key beforehand and find the row again.
    beginResetModel();
    list_.load(book, order, ocode);
    endResetModel();
}

void CollectionModel::sortBy(CollectionOrder order) {
    beginResetModel();
    list_.sortBy(order);
    endResetModel();
}

qint64 CollectionModel::keyAt(int row) const {
    return row >= 0 && row < list_.size() ? list_.at(row).recno : 0;
}

int CollectionModel::put(const CollectionLine& line) {
    // Must come before placeFor, because the old row would shift the result. In a list of 10, a
    // line moving from row 2 to the end gets row 9; counted before the removal it would get 10,
    // past the end of the nine rows left.
    remove(line.recno);
    const int at = list_.placeFor(line);
    beginInsertRows({}, at, at);
    list_.insertAt(at, line);
    endInsertRows();
    return at;
}

void CollectionModel::remove(qint64 recno) {
    const int at = list_.indexOf(recno);
    // An unknown record number is no error: put relies on this when the line is new.
    if (at < 0) return;
    beginRemoveRows({}, at, at);
    list_.removeAt(at);
    endRemoveRows();
}

// The view belongs to parent, but setModel does not take over the model, so its lifetime stays
// with the caller.
QTableView* makeCollectionView(QWidget* parent, const QString& name, CollectionModel* model) {
    auto* view = new QTableView(parent);
    view->setObjectName(name);
    view->setModel(model);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::SingleSelection);
    view->setWordWrap(false);
    view->verticalHeader()->hide();
    // Uniform rows: the view never measures 200,000 of them.
    view->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Taken from the font the view has now; a font set later does not change the row height.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    QHeaderView* header = view->horizontalHeader();
    header->setSectionsMovable(false);
    const int charWidth = view->fontMetrics().averageCharWidth();
    for (int c = 0; c < kColumnCount; ++c) {
        // Header texts are bold while the list has the focus; they must fit then too.
        if (kColumns[c].chars == 0) {
            // The payee name takes whatever width the other columns leave.
            header->setSectionResizeMode(c, QHeaderView::Stretch);
            continue;
        }
        header->setSectionResizeMode(c, QHeaderView::Interactive);
        // The wider of the two wins. With an average character of 7 pixels, Date needs 11 * 7 + 12
        // = 89, unless its title asks for more.
        view->setColumnWidth(c,
                             std::max(kColumns[c].chars * charWidth + 12,
                                      headerWidth(header, QString::fromLatin1(kColumns[c].title))));
    }
    return view;
}

} // namespace nimbral::ui::transactions
