#include "ui/company/bank_master_screen.h"

#include "core/store/fields.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/list_model.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
namespace F = fld::bankmast;
}

BankMasterScreen::BankMasterScreen(AppContext& ctx, QWidget* parent)
    : EntryListScreen(ctx, QStringLiteral("bankmaster"), Needs::Nothing, parent) {
    setWindowTitle(QStringLiteral("Bank Master"));
    setWindowFlags(windowFlags() | Qt::WindowStaysOnTopHint);
    global_ = std::make_unique<store::Tables>(ctx.global);
    banks_ = std::make_unique<company::BankMaster>(*global_);
    banks_->announceTo(ctx.changes.get());

    auto field = [](const QString& name, const char* caption) {
        FieldSpec f;
        f.name = name;
        f.caption = QString::fromLatin1(caption);
        f.letterCase = text::LetterCase::Proper;
        return f;
    };
    QList<FieldSpec> fields = {field(F::bankcode, "Bank Code   ( BSR )"),
                               field(F::bank_name, "Bank Name"), field(F::bank_add1, "Address")};
    fields[0].letterCase = text::LetterCase::None;
    fields[0].allowed = QStringLiteral("[0-9]*");
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("bankmast"), fields);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(form_->layout());

    auto* buttons = new QHBoxLayout;
    auto button = [&](const char* name, const char* text) {
        return Screen::button(QString::fromLatin1(name), QString::fromLatin1(text), buttons);
    };
    addButton(QStringLiteral("addition"), QStringLiteral("Addition"), buttons);
    modifyButton(QStringLiteral("modify"), QStringLiteral("Modify"), buttons);
    deleteButton(QStringLiteral("delete"), QStringLiteral("Delete"), buttons);
    cancelButton(QStringLiteral("cancel"), QStringLiteral("Cancel"), buttons);
    QPushButton* modifyDelete = button("modifyDelete", "Modify / Delete");
    QPushButton* listBanks = button("listBanks", "F1  - List of Banks");
    outer->addLayout(buttons);

    rows_ = new ListModel({{QStringLiteral("Bank Code"), 11},
                           {QStringLiteral("Bank Name"), 30},
                           {QStringLiteral("Address"), 0}},
                          this);
    grid_ = makeListView(this, QStringLiteral("grid"), rows_);
    grid_->setMinimumHeight(200);
    // The list keeps its room while hidden, so showing it squeezes no box.
    QSizePolicy keep = grid_->sizePolicy();
    keep.setRetainSizeWhenHidden(true);
    grid_->setSizePolicy(keep);
    grid_->hide();
    outer->addWidget(grid_, 1);

    connect(listBanks, &QPushButton::clicked, this, [this] {
        showGrid(false);
        focusField(F::bankcode);
    });
    closeOnEscape(this);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    connect(f1, &QShortcut::activated, listBanks, &QPushButton::click);
    connect(modifyDelete, &QPushButton::clicked, this, [this] {
        showGrid(true);
        grid_->setFocus();
        if (rows_->rowCount() > 0) grid_->setCurrentIndex(rows_->index(0, 0));
    });
    connect(grid_, &QTableView::clicked, this, [this](const QModelIndex& i) {
        if (picking_ && i.column() == 0) pick(i.row(), false);
    });
    connect(grid_, &QTableView::activated, this, [this](const QModelIndex& i) {
        if (picking_ && i.column() == 0) pick(i.row(), true);
    });
    watchControls();
    setMode(Mode::Adding);
    focusField(F::bankcode);
    listenTo(company::kBankTable, banks_.get(), false);
}

BankMasterScreen::~BankMasterScreen() = default;

// Callers take this copy before clearing the form, so the check and the write see the same values.
company::Bank BankMasterScreen::typed() const {
    return company::bankFromRecord(form_->record());
}

// Rereads the banks and numbers the rows from 1, so the bank at index 0 gets 1.
void BankMasterScreen::refreshGrid() {
    const auto banks = banks_->list();
    QList<ListRow> rows;
    rows.reserve(banks.size());
    for (int i = 0; i < banks.size(); ++i)
        rows.append({i + 1, {banks[i].bankcode, banks[i].bank_name, banks[i].bank_add1}});
    rows_->setRows(std::move(rows));
}

// The mode is stored before the list appears, since the click handlers test picking_ when they
// run.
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
    if (row < 0 || row >= rows_->rowCount()) return;
    const QStringList& cells = rows_->rowAt(row).cells;
    picked_ = company::Bank{cells.value(0), cells.value(1), cells.value(2)};
    lastPicked_ = picked_->bankcode;
    form_->fill(company::bankRecord(*picked_));
    if (hideGrid) grid_->hide();
    setMode(Mode::Changing);
    setLoaded(rows_->rowAt(row).key);
    focusField(F::bank_name);
}

void BankMasterScreen::modeChanged(Mode m) {
    if (m == Mode::Adding) picked_.reset();
    form_->control(F::bankcode)->setEnabled(m == Mode::Adding);
}

void BankMasterScreen::add() {
    const company::Bank bank = typed();
    if (!showChecks(banks_->checkAdd(bank))) return;
    const auto written = appended(
        [&] {
            banks_->add(bank);
            return qint64(0);
        },
        F::bankcode);
    if (!written) return;
    form_->clear();
    grid_->hide();
    setMode(Mode::Adding);
    focusField(F::bankcode);
}

void BankMasterScreen::modify() {
    const company::Bank bank = typed();
    if (!showChecks(company::BankMaster::checkModify(bank))) return;
    const auto picked = picked_;
    if (const auto now = banks_->modify(bank, picked ? &*picked : nullptr); now != Refusal::None)
        return void(changedMeanwhile(now));
    form_->clear();
    setMode(Mode::Adding);
    showGrid(picking_);
    focusField(F::bankcode);
}

void BankMasterScreen::remove() {
    const company::Bank bank = typed();
    if (!showChecks(company::BankMaster::checkModify(bank))) return;
    const auto picked = picked_;
    if (const auto now = banks_->remove(bank.bankcode, picked ? &*picked : nullptr);
        now != Refusal::None)
        return void(changedMeanwhile(now));
    form_->clear();
    setMode(Mode::Adding);
    refreshGrid();
    focusField(F::bankcode);
}

void BankMasterScreen::afresh() {
    form_->clear();
    setMode(Mode::Adding);
    focusField(F::bankcode);
}

void BankMasterScreen::load(qint64) {
    for (int row = 0; row < rows_->rowCount(); ++row)
        if (rows_->rowAt(row).cells.value(0) == lastPicked_) return pick(row, !grid_->isVisible());
}

void BankMasterScreen::cancel() {
    // Cancel leaves the screen, as Escape does; nothing half typed is kept.
    form_->clear();
    closeScreen();
}

} // namespace nimbral::ui
