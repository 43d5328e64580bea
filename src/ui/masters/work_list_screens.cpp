/*
 * Builds two bulk screens on one shared grid of markable rows: one deletes the marked masters of
 * the session's year, the other transfers marked masters from the year before. MarkGrid holds the
 * work rows and writes each mark into them, so a screen fills it once with setRows() and reads the
 * same rows back when its button is pressed. Each screen refuses to run with nothing marked, hands
 * the whole list to a function of the masters library, reports what that returns and closes.
 */
#include "ui/masters/work_list_screens.h"

#include "core/base/financial_year.h"
#include "core/store/table.h"
#include "ui/common/app_context.h"
#include "ui/common/list_model.h"
#include "ui/common/press_checks.h"
#include "ui/masters/list_sizes.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace nimbral::ui::masters {

using nimbral::masters::WorkRow;

namespace {
// Serves both as the title of the mark column and as the text stored in a marked row; an unmarked
// row holds an empty string.
const QString kMark = QStringLiteral("X");
const QString kMarkKeys = QStringLiteral("Type X to select Payee, Space to unselect");

QLabel* statusBar(QWidget* parent) {
    auto* bar = new QLabel(parent);
    bar->setObjectName(QStringLiteral("statusbar"));
    bar->setFrameShape(QFrame::StyledPanel);
    return bar;
}
} // namespace

// Columns from titles get width 0 here, and setRows() fits them once there are texts to show. The
// table's key presses pass through this widget's filter first, which is how X and Space reach the
// marks.
MarkGrid::MarkGrid(const QStringList& titles, QWidget* parent) : QWidget(parent) {
    QList<ListColumn> columns = {{kMark, 2}};
    for (const QString& t : titles)
        columns.append({t, 0});
    model_ = new ListModel(columns, this);
    table_ = makeListView(this, QStringLiteral("grid"), model_);
    table_->installEventFilter(this);
    connect(table_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        // Only the mark column toggles; a click elsewhere leaves the marks as they are.
        if (i.column() == 0) toggle(i.row());
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
}

// cells must hold an entry for each row, in the same order, because cells[i] is read without a
// check. The index i is also the row id given to the model, and showRow() relies on it to replace
// the right line.
void MarkGrid::setRows(const QList<WorkRow>& rows, const QList<QStringList>& cells) {
    rows_ = rows;
    cells_ = cells;
    QList<ListRow> list;
    list.reserve(rows.size());
    for (int i = 0; i < rows.size(); ++i)
        list.append({i, QStringList{rows[i].mark} + cells[i]});
    model_->setRows(std::move(list));
    fitColumns(table_);
    // Room is asked for at most 20 rows: 7 rows ask for 7, 500 ask for 20. The cast gives std::min
    // two values of the same type.
    askRoomFor(table_, std::min(int(rows.size()), 20));
    // A current row is set so that X and Space have a row to act on at once.
    if (!rows.isEmpty()) table_->setCurrentIndex(model_->index(0, 0));
}

// Rebuilds the whole line from rows_ and cells_, so the mark must be stored before this is called.
// It does not check the row; its callers pass only valid ones.
void MarkGrid::showRow(int row) {
    model_->putRow({row, QStringList{rows_[row].mark} + cells_[row]});
}

bool MarkGrid::anyMarked() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const WorkRow& r) { return r.marked(); });
}

void MarkGrid::toggle(int row) {
    if (row < 0 || row >= rows_.size()) return;
    mark(row, !rows_[row].marked());
}

// The range check matters for the keyboard path: with no current cell the row is -1, and the key
// then changes nothing.
void MarkGrid::mark(int row, bool on) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].mark = on ? kMark : QString();
    showRow(row);
}

void MarkGrid::markAll(bool on) {
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].mark = on ? kMark : QString();
        showRow(i);
    }
}

bool MarkGrid::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == table_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        // Typed like the mark itself: X marks, a blank unmarks; neither toggles.
        if (key == Qt::Key_X || key == Qt::Key_Space) {
            // The same key twice leaves the same result, unlike a click. Returning true keeps both
            // keys from the table, whose own handling would use them for type-ahead search and
            // selection.
            mark(table_->currentIndex().row(), key == Qt::Key_X);
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// ---- bulk delete

BdothScreen::BdothScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("bdoth"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("Bulk Delete Other Master"));

    grid_ = new MarkGrid(
        {QStringLiteral("Code"), QStringLiteral("Section"), QStringLiteral("Name of the Payee")},
        this);
    store::Tables company(ctx_.company());
    const auto rows = nimbral::masters::bulkDeleteList(company, ctx_.session.xyear);
    QList<QStringList> cells;
    // Appended in the order of rows, as setRows() pairs the two lists by index.
    for (const auto& r : rows)
        cells.append({r.ocode, r.section, r.name});
    grid_->setRows(rows, cells);

    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("delete"));
    del->setAutoDefault(true); // Enter presses it, as Space does
    connect(del, &QPushButton::clicked, this, [this] { remove(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type X to select Payee"), this));
    layout->addWidget(grid_);
    layout->addWidget(del, 0, Qt::AlignRight);
    layout->addWidget(statusBar(this));
    statusOnEnter(grid_->table(), kMarkKeys);
    watchControls();
    grid_->table()->setFocus();
    showStatus(kMarkKeys);
}

// With nothing marked the screen stays open and focus returns to the list. Otherwise it closes
// after the call, even when some deletions were refused.
void BdothScreen::remove() {
    if (!grid_->anyMarked()) {
        ctx_.messages.info(QStringLiteral("Nothing has been selected"));
        grid_->table()->setFocus();
        return;
    }
    store::Tables company(ctx_.company());
    // The full list is passed, marked rows and unmarked alike; each row carries its own mark. Each
    // text that comes back is shown in a message of its own.
    const QStringList refused = nimbral::masters::bdoth(company, ctx_.session.xyear, grid_->rows());
    for (const QString& text : refused)
        ctx_.messages.info(text);
    closeScreen();
}

// ---- transfer from last year

YtransScreen::YtransScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("ytrans"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral(" Master Transfer from Last Year"));

    grid_ = new MarkGrid({QStringLiteral("Name of the Payee")}, this);
    store::Tables company(ctx_.company());
    // The list comes from the year before the session's year, and transfer() derives the same year
    // again when it runs.
    const QString previous = FinancialYear(ctx_.session.xyear).previousYear();
    const auto rows = nimbral::masters::transferList(company, previous);
    QList<QStringList> cells;
    for (const auto& r : rows)
        cells.append({r.name});
    grid_->setRows(rows, cells);

    selectAll_ = new QPushButton(QStringLiteral("Select All"), this);
    selectAll_->setObjectName(QStringLiteral("selectall"));
    auto* unselectAll = new QPushButton(QStringLiteral("Unselect All"), this);
    unselectAll->setObjectName(QStringLiteral("unselectall"));
    transfer_ = new QPushButton(QStringLiteral("Transfer"), this);
    transfer_->setObjectName(QStringLiteral("transfer"));
    for (QPushButton* b : {selectAll_, unselectAll, transfer_})
        b->setAutoDefault(true); // Enter presses it, as Space does
    connect(selectAll_, &QPushButton::clicked, this, [this] { grid_->markAll(true); });
    connect(unselectAll, &QPushButton::clicked, this, [this] { grid_->markAll(false); });
    connect(transfer_, &QPushButton::clicked, this, [this] { transfer(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {selectAll_, unselectAll, transfer_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);
    layout->addWidget(statusBar(this));
    statusOnEnter(grid_->table(), kMarkKeys);

    // refuseEmpty() returns true when it refuses, so its result is turned round here: the check
    // yields true when at least one row is marked.
    transferChecks_ = new PressChecks(*this, transfer_, [this] { return !refuseEmpty(); });
    watchControls();
    grid_->table()->setFocus();
    showStatus(kMarkKeys);
}

// True means refused, and the user has then been told. Focus goes to Select All, the quickest way
// to get something marked.
bool YtransScreen::refuseEmpty() {
    if (grid_->anyMarked()) return false;
    selectAll_->setFocus();
    ctx_.messages.note(QStringLiteral("Nothing has been Selected !"));
    return true;
}

void YtransScreen::transfer() {
    // Nothing marked is told again on the press, reached or not.
    transferChecks_->take();
    if (refuseEmpty()) return;
    store::Tables company(ctx_.company());
    store::Tables global(ctx_.global);
    const QString previous = FinancialYear(ctx_.session.xyear).previousYear();
    QList<WorkRow> withdrawn;
    // The rows left out for their collection code come back through the last argument and are
    // named in the closing message.
    nimbral::masters::ytrans(company, global, ctx_.session.xccode, ctx_.session.xyear, previous,
                             grid_->rows(), &withdrawn);
    QString text = QStringLiteral("Data Transfered");
    if (!withdrawn.isEmpty()) {
        // A long list is cut short: the box has to fit the screen.
        constexpr int kShown = 20;
        text += QStringLiteral(
            "\r\n\r\nNot transferred, the collection code is not available in this year:");
        for (int i = 0; i < std::min(int(withdrawn.size()), kShown); ++i)
            text += QStringLiteral("\r\nCode ") + withdrawn[i].ocode.trimmed() +
                    QStringLiteral(" Name ") + withdrawn[i].name.trimmed() +
                    QStringLiteral(" Under Section ") + withdrawn[i].section.trimmed();
        // With 23 rows left out, 20 are named and the last line reads "and 3 more"; with exactly
        // 20 all are named and no such line is added.
        if (withdrawn.size() > kShown)
            text += QStringLiteral("\r\nand %1 more").arg(withdrawn.size() - kShown);
    }
    ctx_.messages.info(text);
    closeScreen();
}

} // namespace nimbral::ui::masters
