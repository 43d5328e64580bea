#include "ui/masters/work_list_screens.h"

#include "core/base/financial_year.h"
#include "core/store/table.h"
#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbral::ui::masters {

using nimbral::masters::WorkRow;

MarkGrid::MarkGrid(const QStringList& headers, QWidget* parent) : QWidget(parent) {
    table_ = new QTableWidget(this);
    table_->setObjectName(QStringLiteral("grid"));
    table_->setColumnCount(int(headers.size()));
    table_->setHorizontalHeaderLabels(headers);
    table_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table_->setSelectionBehavior(QAbstractItemView::SelectRows);
    table_->setSelectionMode(QAbstractItemView::SingleSelection);
    table_->verticalHeader()->hide();
    table_->horizontalHeader()->setStretchLastSection(true);
    table_->installEventFilter(this);
    connect(table_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column == 0) toggle(row);
    });
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(table_);
}

void MarkGrid::setRows(const QList<WorkRow>& rows, const QList<QStringList>& cells) {
    rows_ = rows;
    table_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        table_->setItem(i, 0, new QTableWidgetItem(rows[i].mark));
        for (int c = 0; c < cells[i].size(); ++c)
            table_->setItem(i, c + 1, new QTableWidgetItem(cells[i][c]));
    }
    table_->resizeColumnToContents(0);
    if (!rows.isEmpty()) table_->setCurrentCell(0, 0);
}

bool MarkGrid::anyMarked() const {
    return std::any_of(rows_.begin(), rows_.end(), [](const WorkRow& r) { return r.marked(); });
}

void MarkGrid::toggle(int row) {
    if (row < 0 || row >= rows_.size()) return;
    rows_[row].mark = rows_[row].marked() ? QString() : QStringLiteral("X");
    table_->item(row, 0)->setText(rows_[row].mark);
}

void MarkGrid::markAll(bool on) {
    for (int i = 0; i < rows_.size(); ++i) {
        rows_[i].mark = on ? QStringLiteral("X") : QString();
        table_->item(i, 0)->setText(rows_[i].mark);
    }
}

bool MarkGrid::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == table_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_X || key == Qt::Key_Space) {
            toggle(table_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// ---- bulk delete

BdothScreen::BdothScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("bdoth"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Bulk Delete Other Master"));

    grid_ = new MarkGrid({QStringLiteral("X"), QStringLiteral("Code"), QStringLiteral("Section"),
                          QStringLiteral("Name of the Payee")},
                         this);
    store::Tables company(ctx_.company());
    const auto rows = nimbral::masters::bulkDeleteList(company, ctx_.session.xyear);
    QList<QStringList> cells;
    for (const auto& r : rows)
        cells.append({r.ocode, r.section, r.name});
    grid_->setRows(rows, cells);

    auto* del = new QPushButton(QStringLiteral("Delete"), this);
    del->setObjectName(QStringLiteral("delete"));
    del->setAutoDefault(false);
    connect(del, &QPushButton::clicked, this, [this] { remove(); });

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Type X to select Payee"), this));
    layout->addWidget(grid_);
    layout->addWidget(del, 0, Qt::AlignRight);
    new FieldHooks(this);
    resize(620, 480);
    grid_->table()->setFocus();
}

void BdothScreen::remove() {
    if (!grid_->anyMarked()) {
        ctx_.messages.info(QStringLiteral("Nothing has been selected"));
        grid_->table()->setFocus();
        return;
    }
    store::Tables company(ctx_.company());
    const QStringList refused = nimbral::masters::bdoth(company, ctx_.session.xyear, grid_->rows());
    for (const QString& text : refused)
        ctx_.messages.info(text);
    closeScreen(this);
}

// ---- transfer from last year

YtransScreen::YtransScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("ytrans"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral(" Master Transfer from Last Year"));

    grid_ = new MarkGrid({QStringLiteral("X"), QStringLiteral("Name of the Payee")}, this);
    store::Tables company(ctx_.company());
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
        b->setAutoDefault(false);
    connect(selectAll_, &QPushButton::clicked, this, [this] { grid_->markAll(true); });
    connect(unselectAll, &QPushButton::clicked, this, [this] { grid_->markAll(false); });
    connect(transfer_, &QPushButton::clicked, this, [this] { transfer(); });

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {selectAll_, unselectAll, transfer_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    layout->addLayout(buttons);

    auto* hooks = new FieldHooks(this);
    hooks->onEnter(transfer_, [this] {
        if (reasons_->movedOn(transfer_)) refuseEmpty();
    });
    reasons_ = new FocusReasons(this);
    reasons_->watch(transfer_);
    resize(520, 480);
    grid_->table()->setFocus();
}

bool YtransScreen::refuseEmpty() {
    if (grid_->anyMarked()) return false;
    selectAll_->setFocus();
    ctx_.messages.note(QStringLiteral("Nothing has been Selected !"));
    return true;
}

void YtransScreen::transfer() {
    if (refuseEmpty()) return;
    store::Tables company(ctx_.company());
    store::Tables global(ctx_.global);
    const QString previous = FinancialYear(ctx_.session.xyear).previousYear();
    nimbral::masters::ytrans(company, global, ctx_.session.xccode, ctx_.session.xyear, previous,
                             grid_->rows());
    ctx_.messages.info(QStringLiteral("Data Transfered"));
    closeScreen(this);
}

} // namespace nimbral::ui::masters
