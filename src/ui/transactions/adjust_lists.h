#pragma once
// The lists of the adjustment and cancel screens: one column per value under its own header,
// the row's record number as its key. Filler rows have keys of zero or below, so a click on
// them names no record.
#include "core/transactions/adjustment.h"
#include "ui/common/list_model.h"

#include <QStringList>
#include <functional>
#include <memory>

class QTableView;
class QWidget;

namespace nimbral {
class Listening;
}
namespace nimbral::ui {
struct AppContext;
}

namespace nimbral::ui::transactions {

// The columns and cells of each list, in the order the screens have always shown them.
// Zero amounts are blank; Paise::Rounded shows whole rupees as the mixed screens do.
QList<ListColumn> pendingDepositColumns(nimbral::transactions::Paise paise);
QStringList pendingDepositCells(const nimbral::transactions::DepositState& d,
                                nimbral::transactions::Paise paise);
QList<ListColumn> candidateColumns(nimbral::transactions::Paise paise);
QStringList candidateCells(const nimbral::transactions::CandidateLine& c,
                           nimbral::transactions::Paise paise);
QList<ListColumn> adjustedDepositColumns(nimbral::transactions::Paise paise);
QStringList adjustedDepositCells(const nimbral::transactions::DepositState& d,
                                 nimbral::transactions::Paise paise);
QList<ListColumn> adjustedCollectionColumns();
QStringList adjustedCollectionCells(const nimbral::transactions::CandidateLine& c);

// Tells the open screens that links between collections and deposits changed: the
// collections named (every one of the year when none is named) and the deposits.
void announceLinks(AppContext& ctx, const QList<qint64>& collections, const void* by);
// Calls reload when another writer announces a change of the open year's collections or
// deposits; the listening ends with the returned object.
std::unique_ptr<Listening> listenToLinks(AppContext& ctx, const void* self,
                                         std::function<void()> reload);

// The month of the financial year by name (1 = April); blank outside 1 to 12.
QString monthName(int month);

// A list view over the model, kept in the order given (no sorting), at least as wide as its
// columns plus `stretchChars` characters for the column that stretches.
QTableView* makeAdjustList(QWidget* parent, const QString& name, ListModel* model,
                           int stretchChars = 0);

// `count` rows of nothing (keys 0, -1, -2, ...).
QList<ListRow> emptyRows(int count);

// Runs fn on the current row when Enter is pressed in the list, as a double-click does.
void onEnter(QTableView* view, std::function<void(int row)> fn);

// The key of the row at the index; 0 for none or a filler row.
qint64 keyAt(const QTableView* view, int row);

} // namespace nimbral::ui::transactions
