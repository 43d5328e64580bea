#include "ui/company/bank_master_screen.h"

#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QVBoxLayout>

namespace nimbral::ui {

BankMasterScreen::BankMasterScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("bankmaster"));
    setWindowTitle(QStringLiteral("Bank Master"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    global_ = std::make_unique<store::Tables>(ctx.global);
    banks_ = std::make_unique<company::BankMaster>(*global_);

    auto* outer = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    outer->addLayout(form);
    auto edit = [&](const char* name, int width) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(name));
        e->setMaxLength(width);
        return e;
    };
    code_ = edit("bankcode", 7);
    code_->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,7}")), code_));
    name_ = edit("bank_name", 30);
    address_ = edit("bank_add1", 30);
    form->addRow(QStringLiteral("Bank Code   ( BSR )"), code_);
    form->addRow(QStringLiteral("Bank Name"), name_);
    form->addRow(QStringLiteral("Address"), address_);

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text) {
        auto* b = new QPushButton(QString::fromLatin1(text), this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(true); // Enter presses it, as Space does
        buttons->addWidget(b);
        return b;
    };
    add_ = button("addition", "Addition");
    modify_ = button("modify", "Modify");
    delete_ = button("delete", "Delete");
    QPushButton* cancel = button("cancel", "Cancel");
    QPushButton* modifyDelete = button("modifyDelete", "Modify / Delete");
    QPushButton* listBanks = button("listBanks", "F1  - List of Banks");
    outer->addLayout(buttons);

    grid_ = new QTableWidget(0, 3, this);
    grid_->setObjectName(QStringLiteral("grid"));
    grid_->setHorizontalHeaderLabels(
        {QStringLiteral("Bank Code"), QStringLiteral("Bank Name"), QStringLiteral("Address")});
    grid_->verticalHeader()->hide();
    grid_->horizontalHeader()->setStretchLastSection(true);
    grid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid_->setMinimumHeight(200);
    grid_->hide();
    outer->addWidget(grid_);

    hooks_ = new FieldHooks(this);
    for (QLineEdit* e : {name_, address_})
        hooks_->onLeave(e, [e] {
            e->setText(company::wordCapitals(e->text()));
            return true;
        });
    hooks_->autoAdvance(code_);

    connect(add_, &QPushButton::clicked, this, &BankMasterScreen::addition);
    connect(modify_, &QPushButton::clicked, this, &BankMasterScreen::modify);
    connect(delete_, &QPushButton::clicked, this, &BankMasterScreen::remove);
    connect(cancel, &QPushButton::clicked, this, &BankMasterScreen::cancel);
    connect(listBanks, &QPushButton::clicked, this, [this] {
        showGrid(false);
        code_->setFocus();
    });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, listBanks, &QPushButton::click);
    connect(modifyDelete, &QPushButton::clicked, this, [this] {
        showGrid(true);
        grid_->setFocus();
        if (grid_->rowCount() > 0) grid_->setCurrentCell(0, 0);
    });
    connect(grid_, &QTableWidget::cellClicked, this, [this](int row, int col) {
        if (picking_ && col == 0) pick(row, false);
    });
    connect(grid_, &QTableWidget::itemActivated, this, [this](QTableWidgetItem* item) {
        if (picking_ && item->column() == 0) pick(item->row(), true);
    });
    resetButtons();
    code_->setFocus();
}

BankMasterScreen::~BankMasterScreen() {
    delete hooks_;
}

company::Bank BankMasterScreen::typed() const {
    return {code_->text().trimmed(), name_->text(), address_->text()};
}

void BankMasterScreen::refreshGrid() {
    const auto banks = banks_->list();
    grid_->setRowCount(int(banks.size()));
    for (int i = 0; i < banks.size(); ++i) {
        grid_->setItem(i, 0, new QTableWidgetItem(banks[i].bankcode));
        grid_->setItem(i, 1, new QTableWidgetItem(banks[i].bank_name));
        grid_->setItem(i, 2, new QTableWidgetItem(banks[i].bank_add1));
    }
}

void BankMasterScreen::showGrid(bool picking) {
    picking_ = picking;
    refreshGrid();
    // Viewing only: the cells cannot be entered.
    grid_->setFocusPolicy(picking ? Qt::StrongFocus : Qt::NoFocus);
    grid_->setSelectionMode(picking ? QAbstractItemView::SingleSelection
                                    : QAbstractItemView::NoSelection);
    grid_->show();
}

void BankMasterScreen::pick(int row, bool hideGrid) {
    if (row < 0 || row >= grid_->rowCount()) return;
    code_->setText(grid_->item(row, 0)->text());
    name_->setText(grid_->item(row, 1)->text());
    address_->setText(grid_->item(row, 2)->text());
    if (hideGrid) grid_->hide();
    modify_->setEnabled(true);
    delete_->setEnabled(true);
    add_->setEnabled(false);
    code_->setEnabled(false);
    name_->setFocus();
}

void BankMasterScreen::clearBoxes() {
    code_->clear();
    name_->clear();
    address_->clear();
}

void BankMasterScreen::resetButtons() {
    modify_->setEnabled(false);
    delete_->setEnabled(false);
    add_->setEnabled(true);
    code_->setEnabled(true);
}

void BankMasterScreen::addition() {
    const company::Bank bank = typed();
    const company::Checks check = banks_->checkAddition(bank);
    if (!check.ok()) {
        (check.firstField == u"bankcode" ? code_ : name_)->setFocus();
        ctx_.messages.warning(check.text());
        return;
    }
    banks_->add(bank);
    clearBoxes();
    grid_->hide();
    resetButtons();
    code_->setFocus();
}

void BankMasterScreen::modify() {
    const company::Bank bank = typed();
    if (const QString bad = company::BankMaster::checkName(bank); !bad.isEmpty()) {
        name_->setFocus();
        ctx_.messages.warning(bad);
        return;
    }
    banks_->modify(bank);
    clearBoxes();
    resetButtons();
    showGrid(picking_);
    code_->setFocus();
}

void BankMasterScreen::remove() {
    const company::Bank bank = typed();
    if (const QString bad = company::BankMaster::checkName(bank); !bad.isEmpty()) {
        name_->setFocus();
        ctx_.messages.warning(bad);
        return;
    }
    banks_->remove(bank.bankcode);
    clearBoxes();
    resetButtons();
    refreshGrid();
    code_->setFocus();
}

void BankMasterScreen::cancel() {
    clearBoxes();
    resetButtons();
    grid_->hide();
    code_->setFocus();
}

} // namespace nimbral::ui
