#pragma once
// The fixed-pitch line lists of the adjustment and cancel screens: one text column per row,
// "|" between the columns, the row's record number as its key. Filler rows have keys of
// zero or below, so a click on them names no record.
#include "ui/common/list_model.h"

#include <QStringList>
#include <functional>

class QTableView;
class QWidget;

namespace nimbral::ui::transactions {

struct LineColumn {
    QString title;
    int chars = 0;
};

// The header line: each title padded to its column's characters.
QString headerLine(const QList<LineColumn>& columns);

// A one-column model and view in a fixed-pitch font.
QTableView* makeLineList(QWidget* parent, const QString& name, ListModel* model);
ListModel* makeLineModel(const QList<LineColumn>& columns, QObject* parent);

// `count` rows of nothing (keys 0, -1, -2, ...).
QList<ListRow> emptyRows(int count);

// Runs fn on the current row when Enter is pressed in the list, as a double-click does.
void onEnter(QTableView* view, std::function<void(int row)> fn);

// The key of the row at the index; 0 for none or a filler row.
qint64 keyAt(const QTableView* view, int row);

} // namespace nimbral::ui::transactions
