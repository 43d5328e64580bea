#include "ui/masters/secselc_screen.h"

#include "core/base/release_calendar.h"
#include "core/store/table.h"
#include "ui/common/app_context.h"
#include "ui/common/focus_widgets.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbral::ui::masters {

SecselcScreen::SecselcScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("secselc"));
    setAttribute(Qt::WA_DeleteOnClose);
    // The same caption whatever screen follows.
    setWindowTitle(QStringLiteral("Select Section for Master entry"));

    grid_ = new QTableWidget(this);
    grid_->setObjectName(QStringLiteral("section"));
    grid_->setColumnCount(3);
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("code"), QStringLiteral("Description"), QStringLiteral("Category")});
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setSelectionBehavior(QAbstractItemView::SelectItems);
    grid_->setSelectionMode(QAbstractItemView::SingleSelection);
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);

    store::Tables global(ctx_.global);
    const auto rows = global.select(QStringLiteral("section"));
    grid_->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(rows[i].text(QStringLiteral("code"))));
        grid_->setItem(i, 1, new QTableWidgetItem(rows[i].text(QStringLiteral("desc"))));
        grid_->setItem(i, 2, new QTableWidgetItem(rows[i].text(QStringLiteral("section"))));
    }
    grid_->resizeColumnsToContents();
    if (!rows.isEmpty()) grid_->setCurrentCell(0, 0);

    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column <= 1) choose(row);
    });
    grid_->installEventFilter(this);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(grid_);
    resize(520, 420);
    grid_->setFocus();
}

bool SecselcScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == grid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && grid_->currentColumn() <= 1 &&
            grid_->currentRow() >= 0) {
            choose(grid_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

void SecselcScreen::choose(int row) {
    const QString code = grid_->item(row, 0)->text().trimmed();
    ctx_.session.xsec = code;
    ctx_.session.xsecd = grid_->item(row, 1)->text();
    AppContext& ctx = ctx_;
    closeScreen(this);
    if (calendar::sectionWithdrawn(ctx.session.xyear, code)) {
        ctx.messages.info(QStringLiteral("Section not available in this year"));
        return;
    }
    ctx.open(ctx.session.xsecselc);
}

} // namespace nimbral::ui::masters
