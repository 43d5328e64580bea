#include "ui/transactions/month_unadjust_screen.h"

#include "core/store/fields.h"
#include "core/transactions/adjustment.h"
#include "core/transactions/deposit_checks.h"
#include "ui/common/app_context.h"
#include "ui/common/focus_widgets.h"
#include "ui/masters/secselc_screen.h"
#include "ui/transactions/adjust_lists.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui::transactions {

namespace F = fld::section;

MonthUnadjustScreen::MonthUnadjustScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("secselccmadj"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("Select Section"));
    sections_ = store::Tables(ctx_.global).select(QStringLiteral("section"));
    grid_ = masters::makeSectionList(this, QStringLiteral("section"), sections_);
    if (!sections_.isEmpty()) grid_->setCurrentIndex(grid_->model()->index(0, 0));
    auto choose = [this](const QModelIndex& i) { chooseSection(masters::chosenSection(i)); };
    connect(grid_, &QTableView::clicked, this, choose);
    connect(grid_, &QTableView::doubleClicked, this, choose);
    grid_->installEventFilter(this);

    months_ = new QListWidget(this);
    months_->setObjectName(QStringLiteral("months"));
    for (const QString& m : nimbral::transactions::kMonthNames)
        months_->addItem(m);
    months_->setCurrentRow(-1);
    months_->installEventFilter(this);
    auto* monthLabel = new QLabel(QStringLiteral("MONTH"), this);
    monthLabel->setBuddy(months_);

    unadjust_ = new QPushButton(QStringLiteral("UNADJUST"), this);
    unadjust_->setObjectName(QStringLiteral("unadjust"));
    unadjust_->setAutoDefault(true);
    connect(unadjust_, &QPushButton::clicked, this, [this] { unadjust(); });

    auto* right = new QVBoxLayout;
    right->addWidget(monthLabel);
    right->addWidget(months_, 1);
    right->addWidget(unadjust_);
    auto* layout = new QHBoxLayout(this);
    layout->addWidget(grid_, 1);
    layout->addLayout(right);
    watchControls();
    grid_->setFocus();
    // Escape closes it as it closes the other screens, whatever list has the keyboard.
    closeOnEscape(this);
}

bool MonthUnadjustScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == grid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        // Enter is swallowed only when a section was chosen with it; with no valid row the key
        // goes on to the base class.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            const int row = masters::chosenSection(grid_->currentIndex());
            if (row >= 0) {
                chooseSection(row);
                return true;
            }
        }
    }
    // The month belongs to a code: without one the grid keeps the keyboard.
    if (obj == months_ && ev->type() == QEvent::FocusIn && code_.isEmpty())
        QTimer::singleShot(0, grid_, [g = grid_] { g->setFocus(); });
    return Screen::eventFilter(obj, ev);
}

void MonthUnadjustScreen::chooseSection(int row) {
    // sections_ is in the order the grid was filled from, so the chosen row is used as its index.
    if (row < 0 || row >= sections_.size()) return;
    code_ = sections_[row].text(F::code).trimmed();
    const QString desc = sections_[row].text(F::desc).trimmed();
    ctx_.session.xsec = code_;
    ctx_.session.xsecd = desc;
    setWindowTitle(QStringLiteral("section  - ") + desc);
    months_->setFocus();
}

void MonthUnadjustScreen::unadjust() {
    const int month = months_->currentRow() + 1;
    if (month < 1) {
        ctx_.messages.info(QStringLiteral("Please select Month"), QStringLiteral("NIMBRAL"), this);
        if (!code_.isEmpty()) months_->setFocus();
        return;
    }
    if (code_.isEmpty()) {
        ctx_.messages.info(QStringLiteral("Please select Section"), QStringLiteral("NIMBRAL"),
                           this);
        grid_->setFocus();
        return;
    }
    const QString question =
        QStringLiteral("This will CANCEL ALL Adjustment for all Deposit against Section '") +
        code_ + QStringLiteral("' for the month of '") + months_->item(month - 1)->text() +
        QStringLiteral("' , Are you Sure");
    if (ctx_.messages.ask(question, QStringLiteral("NIMBRAL"), this)) {
        store::Tables t(ctx_.company());
        nimbral::transactions::Adjustment(t, ctx_.session.xccode, ctx_.session.xyear,
                                          nimbral::transactions::AdjustScope::perCode(code_))
            .cancelMonth(month);
        // Open lists of collections and deposits show them unadjusted.
        announceLinks(ctx_, {}, this);
    }
    closeScreen();
}

} // namespace nimbral::ui::transactions
