#include "ui/masters/otmast_screen.h"

#include "core/base/release_calendar.h"
#include "core/masters/collection_code.h"
#include "core/masters/master_list.h"
#include "core/masters/master_rules.h"
#include "core/store/fields.h"
#include "core/text/pan_tan.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/list_model.h"
#include "ui/common/press_checks.h"
#include "ui/masters/list_sizes.h"
#include "ui/masters/master_sort.h"
#include "ui/masters/otmast_fields.h"
#include "ui/masters/secselc_screen.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSortFilterProxyModel>
#include <QStackedLayout>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nimbral::ui::masters {

using namespace nimbral::masters;
namespace F = fld::ot_mast;

namespace {

const QString kPanList = QStringLiteral("panlist");

// A rate as a number box holds it: thousandths.
QVariant rateValue(Rate r) {
    // The number is stored as qint64 because showTotal and applyRateChoice read it back with
    // toLongLong: a rate of 1.5 is held as 1500.
    return QVariant::fromValue<qint64>(r.thousandths());
}

} // namespace

OtmastScreen::OtmastScreen(AppContext& ctx, QWidget* parent)
    : EntryListScreen(ctx, QStringLiteral("otmast"), Needs::Company, parent),
      company_(ctx.company()), global_(ctx.global),
      book_(company_, ctx.session.xccode, ctx.session.xyear) {
    states_ = global_.select(QStringLiteral("state"));
    sections_ = global_.select(QStringLiteral("section"));
    codes_ = CollectionCodes::load(global_);

    buildControls();
    wireRules();

    setSection(ctx_.session.xsec, ctx_.session.xsecd);
    setDefaults();
    setMode(Mode::Adding);
    fillMasters();
    box(F::ocode)->setFocus();
    book_.announceTo(ctx.changes.get());
    listenTo(QStringLiteral("ot_mast"), &book_);
}

// Defined here, where EntryForm is a complete type, as deleting the form requires.
OtmastScreen::~OtmastScreen() = default;

QLineEdit* OtmastScreen::box(const QString& field) const {
    return form_->box(field);
}

PickList* OtmastScreen::pickList(const QString& field) const {
    // Gives null for a control that is not a PickList, so it suits the fields the table marks with
    // pick.
    return qobject_cast<PickList*>(form_->control(field));
}

int OtmastScreen::status() const {
    return form_->value(F::status).toInt();
}

RateChoice OtmastScreen::rateChoice() const {
    const int c = form_->value(F::tds_r_at).toInt();
    // With nothing chosen the value reads as 0, which like any number outside 1 to 3 counts as the
    // full rate.
    return c >= 1 && c <= 3 ? RateChoice(c) : RateChoice::Full;
}

void OtmastScreen::buildControls() {
    category_ = new QLineEdit(this);
    category_->setObjectName(QStringLiteral("category"));
    category_->setReadOnly(true);
    category_->setFocusPolicy(Qt::NoFocus);
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("ot_mast"),
                                        masterFieldTable(states_, ctx_.session.xyear));
    box(F::total_rat)->setReadOnly(true);
    // Names are typed in capitals like the rest, and shown proper-cased on leaving.
    hooks().upperCase(box(F::name));
    panList_ = new PickList(this);
    panList_->setObjectName(kPanList);
    panList_->addItems(panPlaceholders());
    panList_->hide();
    sortBy_ = new QComboBox(this);
    sortBy_->setObjectName(QStringLiteral("sortby"));
    sortBy_->addItems({QStringLiteral("NAME"), QStringLiteral("CODE")});

    addButton(QStringLiteral("save"), QStringLiteral("Save"));
    cancelButton(QStringLiteral("cancel"), QStringLiteral("Cancel"));
    modifyButton(QStringLiteral("modify"), QStringLiteral("Modify"));
    deleteButton(QStringLiteral("delete"), QStringLiteral("Delete"));
    other_ = button(QStringLiteral("othercategory"), QStringLiteral("Select Another Category"));

    // The name takes what the code leaves, at least 45 characters of it.
    masters_ = new ListModel({{QStringLiteral("Name"), 0}, {QStringLiteral("Code"), 16}}, this);
    list_ = makeListView(this, QStringLiteral("masters"), masters_);
    list_->setModel(new MasterSort(masters_, list_));
    list_->setSortingEnabled(true);
    list_->setMinimumWidth(widthFor(list_) + 45 * list_->fontMetrics().averageCharWidth());
    sectionGrid_ = makeSectionList(this, QStringLiteral("sections"), sections_, ctx_.session.xyear);
    sectionGrid_->installEventFilter(this);

    auto* statusBar = new QLabel(this);
    statusBar->setObjectName(QStringLiteral("statusbar"));
    statusBar->setFrameShape(QFrame::StyledPanel);

    // The boxes in the field table's order, each with its caption.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(2);
    int r = 0;
    auto row = [&](const QString& caption, QWidget* w, QWidget* extra = nullptr) {
        if (!caption.isEmpty()) grid->addWidget(new QLabel(caption, this), r, 0);
        grid->addWidget(w, r, 1);
        if (extra) grid->addWidget(extra, r, 2);
        ++r;
    };
    row(QStringLiteral("CATEGORY"), category_, other_);
    for (const FieldSpec& f : form_->fields())
        row(f.caption, form_->control(f.name), f.name == F::panno ? panList_ : nullptr);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton(), cancelButton(), modifyButton(), deleteButton()})
        buttons->addWidget(b);

    auto* side = new QVBoxLayout;
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("Sort By"), this));
    sortRow->addWidget(sortBy_);
    side->addLayout(sortRow);
    side->addWidget(list_);
    side->addWidget(new QLabel(QStringLiteral("Double click to Modify or Delete"), this));

    auto* left = new QVBoxLayout;
    left->addLayout(grid);
    left->addLayout(buttons);
    auto* body = new QWidget(this);
    auto* bodyLayout = new QHBoxLayout(body);
    bodyLayout->setContentsMargins(0, 0, 0, 0);
    bodyLayout->addLayout(left, 3);
    bodyLayout->addLayout(side, 2);
    // The list of codes takes the place of the entry while a code is chosen.
    pages_ = new QStackedLayout;
    pages_->addWidget(body);
    pages_->addWidget(sectionGrid_);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(pages_);
    outer->addWidget(statusBar);

    // The order the keyboard walks: the PAN and rates straight after the name.
    const QStringList order = {
        F::ocode,   F::name,  F::panno,     kPanList, F::status, F::s_status, F::tds_r_at, F::lrate,
        F::cert_no, F::trate, F::surcharge, F::cess,  F::add1,   F::add2,     F::add3,     F::add4,
        F::pinno,   F::state, F::remark,    F::nri,   F::pe,     F::bac};
    QList<QWidget*> chain;
    for (const QString& name : order)
        chain << findChild<QWidget*>(name);
    chain << addButton() << cancelButton() << modifyButton() << deleteButton() << list_ << sortBy_
          << other_;
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Limits an enter rule to moves made by the user. Focus set by the program would otherwise set off
// the same warnings and refills.
void OtmastScreen::onUserEnter(QWidget* control, std::function<void()> fn) {
    hooks().onEnter(control, [this, control, fn] {
        if (reasons().byUser(control)) fn();
    });
}

void OtmastScreen::wireRules() {
    QLineEdit* ocode = box(F::ocode);
    QLineEdit* name = box(F::name);
    QLineEdit* panno = box(F::panno);
    PickList* statusList = pickList(F::status);
    PickList* categoryList = pickList(F::s_status);
    PickList* choiceList = pickList(F::tds_r_at);

    statusOnEnter(other_,
                  QStringLiteral("Select Category under which you want to create the master"));
    hooks().onLeave(ocode, [ocode] {
        ocode->setText(ocode->text().trimmed().toUpper());
        return true;
    });

    onUserEnter(name, [this, ocode] {
        if (mode() != Mode::Adding || !ocode->text().trimmed().isEmpty()) return;
        ocode->setFocus();
        ctx_.messages.warning(QStringLiteral("=> Code can't be Blank "));
    });
    hooks().onLeave(name, [this, name, panno] {
        name->setText(properCase(name->text()));
        if (reasons().last(name) == Qt::TabFocusReason)
            QTimer::singleShot(0, panno, [panno] { panno->setFocus(Qt::TabFocusReason); });
        return true;
    });
    onUserEnter(box(F::add1), [this, name] {
        if (!name->text().trimmed().isEmpty()) return;
        name->setFocus();
        ctx_.messages.warning(QStringLiteral("=> Name can't be Blank"));
    });

    hooks().onLeave(panno, [this] { return panLeft(); });
    connect(panList_, &PickList::picked, this, [this] { takePlaceholder(true); });
    hooks().onLeave(panList_, [this] {
        takePlaceholder(false);
        return true;
    });

    onUserEnter(statusList, [this] { fillCategories(); });
    connect(statusList, &PickList::picked, this, [this, choiceList] {
        fillCategories();
        loadCategoryRates();
        choiceList->setFocus();
    });
    hooks().onLeave(statusList, [this, statusList] {
        if (reasons().byUser(statusList)) statusLeft();
        return true;
    });

    connect(categoryList, &PickList::picked, this, [this, choiceList] {
        loadCategoryRates();
        choiceList->setFocus();
    });

    connect(choiceList, &PickList::picked, this, [this] { applyRateChoice(true); });
    // Stepping through the choice opens its boxes at once, so Tab goes on to them.
    connect(choiceList, &QComboBox::currentIndexChanged, this, [this, choiceList] {
        if (choiceList->hasFocus()) applyChoiceEnables();
    });
    hooks().onLeave(choiceList, [this, choiceList] {
        if (reasons().byUser(choiceList)) applyRateChoice(false);
        return true;
    });

    connect(form_->list(F::nri), &QComboBox::currentIndexChanged, this,
            [this] { applyResidence(); });

    onUserEnter(box(F::trate), [this] { showTotal(); });
    // A rate box entered takes the typed rate in place of the one shown.
    QLineEdit* low = box(F::lrate);
    hooks().onEnter(low, [low] {
        low->selectAll();
        // A click places the cursor after this; select again once it has.
        QTimer::singleShot(0, low, [low] { low->selectAll(); });
    });
    for (const QString& f : {F::trate, F::surcharge, F::cess, F::lrate})
        hooks().onLeave(box(f), [this] {
            showTotal();
            return true;
        });

    // Save and Modify check when reached from the keyboard; a click runs the same checks
    // in the button's own handler.
    QPushButton* save = addButton();
    statusOnEnter(save, QStringLiteral("Click to save the record"));
    saveChecks_ = new PressChecks(*this, save, [this] { return runSaveChecks(); });
    statusOnEnter(modifyButton(), QStringLiteral("Click to modify the record"));
    modifyChecks_ = new PressChecks(*this, modifyButton(), [this] { return runModifyChecks(); });

    QPushButton* del = deleteButton();
    statusOnEnter(del, QStringLiteral("Click to delete the record"));
    // Told on the way past Delete; the screen stays, with the changes typed so far, so they
    // can still be saved by Modify.
    hooks().onEnter(del, [this, del] {
        if (reasons().movedOn(del) && !loadedCode_.isEmpty() && book_.hasCollections(loadedCode_))
            ctx_.messages.stop(QStringLiteral("Entry exist, Cannot Delete !!"));
    });

    statusOnEnter(cancelButton(), QStringLiteral("Click to cancel all the entry"));

    statusOnEnter(list_, QStringLiteral("Double Click on Name to Modify or Delete The Master"));
    connect(list_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { loadMaster(keyAt(i), false); });
    // A double click only: `activated` also comes from Enter and, in some styles, a click.
    connect(list_, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { loadMaster(keyAt(i), true); });
    connect(sortBy_, &QComboBox::currentIndexChanged, this, [this] { sortMasters(); });

    connect(other_, &QPushButton::clicked, this, [this] { showSectionGrid(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { showSectionGrid(); });
    connect(sectionGrid_, &QTableView::clicked, this,
            [this](const QModelIndex& i) { chooseSection(chosenSection(i)); });

    // Last, so the focus watcher sees each change before the rules act on it.
    watchControls();
}

bool OtmastScreen::eventFilter(QObject* obj, QEvent* ev) {
    // Returning true keeps the key from the grid itself. Enter without a current row falls through
    // to the base class.
    if (obj == sectionGrid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Escape) {
            hideSectionGrid();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) &&
            sectionGrid_->currentIndex().isValid()) {
            chooseSection(sectionGrid_->currentIndex().row());
            return true;
        }
    }
    return Screen::eventFilter(obj, ev);
}

// ---- lists and rates

void OtmastScreen::setSection(const QString& code, const QString& description) {
    const QString label = codes_.label(ctx_.session.xyear, code);
    setWindowTitle(QStringLiteral("Master Maintenance - ") + description.trimmed() +
                   QStringLiteral(" - Code (") + label + QStringLiteral(")"));
    category_->setText(label + QStringLiteral(" - ") + description.trimmed());
}

// A negative sno selects the first category, or none if the code has no rates; otherwise the row
// with that sno is looked up.
void OtmastScreen::fillCategories(int sno) {
    // rates_ and the list are filled from the same rows in the same order, which is what lets
    // chosenCategory use the list position as an index.
    rates_ = rateRows(global_, ctx_.session.xyear, ctx_.session.xsec);
    QStringList names;
    QVariantList snos;
    for (const auto& r : rates_) {
        names << r.descript;
        snos << r.sno;
    }
    form_->setItems(F::s_status, names, snos);
    const int at = sno < 0 ? (rates_.isEmpty() ? -1 : 0) : rateRowIndex(rates_, sno);
    // The selection is set without signals, so no handler takes it for a choice by the user.
    const QSignalBlocker block(form_->list(F::s_status));
    form_->list(F::s_status)->setCurrentIndex(at);
}

RateRow OtmastScreen::category() const {
    // Without a category this gives an empty row. Code that must tell "none" from "zero rates"
    // uses chosenCategory instead.
    return chosenCategory().value_or(RateRow{});
}

std::optional<RateRow> OtmastScreen::chosenCategory() const {
    const int i = form_->list(F::s_status)->currentIndex();
    if (i < 0 || i >= rates_.size()) return std::nullopt;
    return rates_[i];
}

// The lists and rates a new master starts from: first entries, the ninth state, full rate
// at the first category's rates.
void OtmastScreen::setDefaults() {
    form_->fill({{F::status, 1},
                 {F::tds_r_at, int(RateChoice::Full)},
                 {F::nri, QStringLiteral("N")},
                 {F::pe, QStringLiteral("N")},
                 {F::bac, QStringLiteral("N")}});
    applyResidence();
    form_->list(F::state)->setCurrentIndex(std::min(8, int(states_.size()) - 1));
    fillCategories();
    showRates(ratesForChoice(RateChoice::Full, category(), Rate()));
    box(F::cert_no)->setMaxLength(certificateLength(RateChoice::Full));
    applyChoiceEnables();
}

// Takes the total from the category itself and leaves the low rate box as it is, unlike showRates,
// which writes that one too.
void OtmastScreen::loadCategoryRates() {
    const RateRow r = category();
    form_->fill({{F::trate, rateValue(r.trate)},
                 {F::surcharge, rateValue(r.surcharge)},
                 {F::cess, rateValue(r.cess)},
                 {F::total_rat, rateValue(r.total)}});
}

void OtmastScreen::showRates(const EntryRates& r) {
    form_->fill({{F::trate, rateValue(r.trate)},
                 {F::surcharge, rateValue(r.surcharge)},
                 {F::cess, rateValue(r.cess)},
                 {F::total_rat, rateValue(r.total)},
                 {F::lrate, rateValue(r.lrate)}});
}

// What the boxes add up to, the low rate included, as the total is stored.
void OtmastScreen::showTotal() {
    // The sum is in whole thousandths, so nothing is rounded: 1000 + 100 + 40 + 0 gives 1140,
    // shown as 1.14.
    qint64 total = 0;
    for (const QString& f : {F::trate, F::surcharge, F::cess, F::lrate})
        total += form_->value(f).toLongLong();
    form_->setValue(F::total_rat, total);
}

// The low rate and the certificate are not included, as they depend on the choice and are opened
// in applyChoiceEnables.
void OtmastScreen::setRateBoxesEnabled(bool on) {
    for (const QString& f : {F::trate, F::surcharge, F::cess, F::total_rat})
        box(f)->setEnabled(on);
}

void OtmastScreen::statusLeft() {
    fillCategories();
    setRateBoxesEnabled(ratesTypedFor(status()));
}

void OtmastScreen::applyRateChoice(bool clicked) {
    const RateChoice choice = rateChoice();
    showRates(ratesForChoice(choice, category(),
                             Rate::fromThousandths(form_->value(F::lrate).toLongLong())));
    applyChoiceEnables();
    QLineEdit* cert = box(F::cert_no);
    cert->setMaxLength(certificateLength(choice));
    if (choiceClearsCertificate(choice)) cert->clear();
    if (!clicked) return;
    if (choice == RateChoice::Full && ratesTypedFor(status()))
        addButton()->setFocus();
    else if (choice == RateChoice::Lower)
        box(F::lrate)->setFocus();
}

// The boxes a choice opens, values untouched (a master loaded for showing or change).
void OtmastScreen::applyChoiceEnables() {
    const RateBoxes open = rateBoxes(rateChoice(), status());
    setRateBoxesEnabled(open.rates);
    box(F::lrate)->setEnabled(open.lowRate);
    box(F::cert_no)->setEnabled(open.certificate);
}

void OtmastScreen::fillMasters() {
    QList<ListRow> rows;
    const auto lines = masterLines(company_, ctx_.session.xyear, ctx_.session.xsec);
    rows.reserve(lines.size());
    // The record number is the row's key. It lets putMaster and removeKey find a single row later
    // without reading the table again.
    for (const MasterLine& m : lines)
        rows.append({m.recno, {m.name, m.ocode}});
    masters_->setRows(std::move(rows));
    sortMasters();
}

// By name the name comes first, by code the code; the view sorts, nothing is read again.
void OtmastScreen::sortMasters() {
    const int column = sortBy_->currentIndex() == 1 ? 1 : 0;
    QHeaderView* header = list_->horizontalHeader();
    // Moving a header section changes what the user sees, not the column numbers, so column 0
    // stays the name for sorting and for putMaster even when the code stands first.
    if (header->visualIndex(column) != 0) header->moveSection(header->visualIndex(column), 0);
    // A list already sorted so keeps its order as rows change.
    if (header->sortIndicatorSection() != column ||
        header->sortIndicatorOrder() != Qt::AscendingOrder)
        list_->sortByColumn(column, Qt::AscendingOrder);
}

// The master as the list shows it: changed, added or gone from this code.
void OtmastScreen::putMaster(qint64 recno) {
    // Both codes are trimmed so that padding does not make them differ. A record that is gone or
    // belongs to another code is taken off the list.
    const auto m = company_.get(QStringLiteral("ot_mast"), recno);
    if (m && m->text(F::section).trimmed() == ctx_.session.xsec.trimmed())
        masters_->putRow({recno, {m->text(F::name), m->text(F::ocode)}});
    else
        masters_->removeKey(recno);
}

qint64 OtmastScreen::keyAt(const QModelIndex& index) const {
    QModelIndex i = index;
    if (auto* proxy = qobject_cast<QSortFilterProxyModel*>(list_->model()))
        i = proxy->mapToSource(i);
    // 0 stands for "no row", and loadMaster returns at once on it.
    return i.isValid() ? masters_->rowAt(i.row()).key : 0;
}

// Only a non-resident can have a permanent establishment in India; a resident's is "N".
void OtmastScreen::applyResidence() {
    const bool nri = form_->value(F::nri).toString() == u"Y";
    QWidget* pe = form_->control(F::pe);
    if (!nri) {
        const QSignalBlocker block(pe);
        form_->setValue(F::pe, QStringLiteral("N"));
    }
    pe->setEnabled(nri);
}

// ---- PAN

bool OtmastScreen::panLeft() {
    QLineEdit* panno = box(F::panno);
    // When the program moved the focus, the PAN is neither checked nor used to set the status.
    if (!reasons().byUser(panno)) return true;
    const QString pan = panno->text().trimmed().toUpper();
    panno->setText(pan);
    // An empty PAN may be left, but it opens the list of placeholders. The focus is moved there by
    // a queued call, once the current focus change is over.
    if (pan.isEmpty()) {
        panList_->setCurrentIndex(0);
        panList_->show();
        QTimer::singleShot(0, panList_, [this] { panList_->setFocus(); });
        return true;
    }
    // Placeholders do not have the shape of a PAN, so they skip that check. For other text a bad
    // shape gives a note and a false return, before the status is touched.
    if (!isPanPlaceholder(pan)) {
        const text::ShapeCheck shape = text::panchk(pan);
        if (!shape.ok) {
            ctx_.messages.note(shape.message);
            return false;
        }
    }
    form_->setValue(F::status, statusFromPan(pan));
    // A usable PAN takes back a no-PAN rate shown before.
    if (text::npanchk(pan) && !isPanPlaceholder(pan))
        showRates(choiceRates(entry(), chosenCategory()));
    return true;
}

void OtmastScreen::takePlaceholder(bool moveOn) {
    // Does nothing once the list is hidden, so a late leave event cannot overwrite the PAN.
    if (panList_->isHidden()) return;
    form_->setValue(F::panno, panList_->currentText());
    form_->setValue(F::status, statusFromPan(panList_->currentText()));
    // The focus moves before the list is hidden, because hiding a focused widget would make Qt
    // choose the next one. This move may call the function again through the leave hook, which
    // merely writes the same values.
    if (moveOn) form_->control(F::status)->setFocus();
    panList_->hide();
}

// ---- entry and records

MasterEntry OtmastScreen::entry() const {
    MasterEntry e = entryFromValues(form_->record());
    // The section comes from the session and the state code from states_, because the form holds
    // neither; with no state chosen the code is empty.
    e.section = ctx_.session.xsec;
    const int s = form_->list(F::state)->currentIndex();
    e.statecode = s >= 0 && s < states_.size() ? stateCodeOf(states_[s]) : QString();
    return e;
}

void OtmastScreen::showEntry(const MasterEntry& e) {
    QVariantMap v = entryValues(e);
    // The state is found by its code, then its name; the category among this code's.
    v.remove(F::state);
    v.remove(F::s_status);
    fillCategories(e.sStatus);
    box(F::cert_no)->setMaxLength(certificateLength(e.tdsRAt));
    form_->fill(v);
    // No state rather than the one shown before, which a change would then write.
    int s = stateIndexForCode(states_, e.statecode);
    if (s < 0) s = form_->list(F::state)->findText(e.state);
    form_->list(F::state)->setCurrentIndex(s);
    panList_->hide();
    applyChoiceEnables();
    applyResidence();
}

void OtmastScreen::loadMaster(qint64 recno, bool forEditing) {
    if (!list_->isEnabled() || recno == 0) return;
    const auto master = company_.get(QStringLiteral("ot_mast"), recno);
    if (!master) return;
    showEntry(entryFromRow(*master));
    setLoaded(master->recno(), *master);
    loadedCode_ = master->text(F::ocode);
    setMode(forEditing ? Mode::Changing : Mode::Showing);
    if (forEditing) box(F::name)->setFocus();
}

// Empties the typed boxes; the lists and rates stay for the next master.
void OtmastScreen::clearEntry() {
    for (const FieldSpec& f : form_->fields())
        if (f.kind == FieldKind::Text) box(f.name)->clear();
    panList_->hide();
}

void OtmastScreen::modeChanged(Mode m) {
    box(F::ocode)->setEnabled(m == Mode::Adding);
    list_->setEnabled(m != Mode::Changing);
    if (m == Mode::Adding) loadedCode_.clear();
}

// ---- Save, Modify, Delete

void OtmastScreen::showMasterChecks(const MasterChecks& c) {
    if (c.clearCode) box(F::ocode)->clear();
    // The focus moves first, so a box closing hands it back to the failing field.
    focusField(c.firstField);
    if (!c.panMessage.isEmpty()) ctx_.messages.note(c.panMessage);
    showChecks(c);
}

// Shows the rates the entry would be written with, and tells the no-PAN rule when it
// applies. A typed rate stays in its box, the total showing what is written.
void OtmastScreen::showWrittenRates(const MasterEntry& e, bool tell) {
    const std::optional<RateRow> cat = chosenCategory();
    EntryRates r = masterRates(e, cat);
    // Example: if 1.000 was typed and the PAN rule makes it 5.000, the box keeps 1.000 while the
    // total comes from the 5.000.
    if (e.tdsRAt == RateChoice::Full && ratesTypedFor(e.status)) r.trate = e.trate;
    showRates(r);
    // The rule is compared with the category's own rate, so without a category there is nothing to
    // tell.
    if (!tell || !cat) return;
    const NoPanRule rule = noPanRule(e, cat->trate);
    if (rule.applies) ctx_.messages.warning(rule.message);
}

bool OtmastScreen::runSaveChecks() {
    const MasterEntry e = entry();
    const MasterChecks c = book_.checkAdd(e, ctx_.session.xpanno);
    if (!c.ok()) showMasterChecks(c);
    showWrittenRates(e, true);
    return c.ok();
}

bool OtmastScreen::runModifyChecks() {
    const MasterEntry e = entry();
    const MasterChecks c = book_.checkModify(e, ctx_.session.xpanno);
    if (!c.ok()) showMasterChecks(c);
    showWrittenRates(e, true);
    return c.ok();
}

// The entry with the rates it is written with, worked out from the category, the choice
// and the PAN rather than read back from the boxes.
MasterEntry OtmastScreen::entryToWrite(const MasterEntry& e) const {
    MasterEntry out = e;
    putRates(out, masterRates(e, chosenCategory()));
    return out;
}

// After a write the entry starts afresh and the list shows the written master.
void OtmastScreen::afterWrite(qint64 recno) {
    clearEntry();
    // Must come before the focus is set, since after editing the list is still disabled. It also
    // resets loadedRecno_, hence the number passed in as an argument.
    setMode(Mode::Adding);
    putMaster(recno);
    list_->setFocus();
    if (list_->model()->rowCount() > 0) list_->selectRow(0);
}

void OtmastScreen::save() {
    if (mode() != Mode::Adding) return;
    const bool noted = saveChecks_->take();
    const MasterEntry e = entry();
    const MasterChecks c = book_.checkAdd(e, ctx_.session.xpanno);
    if (!c.ok()) {
        showMasterChecks(c);
        showWrittenRates(e, true);
        return;
    }
    showWrittenRates(e, !noted);
    const auto recno = appended([&] { return book_.add(entryToWrite(e)); }, F::ocode, true);
    if (!recno) return;
    afterWrite(*recno);
    // The next master starts from the same choice, without this one's no-PAN rate.
    showRates(choiceRates(e, chosenCategory()));
}

void OtmastScreen::modify() {
    if (mode() != Mode::Changing || loaded() == 0) return;
    const bool noted = modifyChecks_->take();
    const MasterEntry e = entry();
    const MasterChecks c = book_.checkModify(e, ctx_.session.xpanno);
    if (!c.ok()) {
        showMasterChecks(c);
        showWrittenRates(e, true);
        return;
    }
    showWrittenRates(e, !noted);
    const qint64 recno = loaded();
    if (const Refusal now = book_.modify(recno, entryToWrite(e), loadedRow());
        now != Refusal::None) {
        changedMeanwhile(now);
        return;
    }
    afterWrite(recno);
    setDefaults();
}

void OtmastScreen::remove() {
    if (mode() != Mode::Changing || loadedCode_.isEmpty()) return;
    switch (const Refusal now = book_.remove(loadedCode_, loadedRow())) {
    case Refusal::None:
        break;
    case Refusal::InUse:
        ctx_.messages.stop(QStringLiteral("Entry exist, Cannot Delete !"));
        closeScreen();
        return;
    default:
        changedMeanwhile(now);
        return;
    }
    masters_->removeKey(loaded());
    ctx_.messages.info(QStringLiteral("Entry Deleted !"));
    closeScreen();
}

// A master only looked at or changed leaves nothing behind for the next new one.
void OtmastScreen::cancel() {
    const bool loaded = mode() != Mode::Adding;
    clearEntry();
    setMode(Mode::Adding);
    if (loaded)
        setDefaults();
    else
        showRates(choiceRates(entry(), chosenCategory()));
    box(F::ocode)->setFocus();
}

void OtmastScreen::showSectionGrid() {
    pages_->setCurrentWidget(sectionGrid_);
    sectionGrid_->setFocus();
    // Gives the grid a current row the first time, so Enter works without an arrow key before it.
    if (!sectionGrid_->currentIndex().isValid() && sectionGrid_->model()->rowCount() > 0)
        sectionGrid_->setCurrentIndex(sectionGrid_->model()->index(0, 0));
}

void OtmastScreen::hideSectionGrid() {
    pages_->setCurrentIndex(0);
    box(F::ocode)->setFocus();
}

void OtmastScreen::chooseSection(int row) {
    if (row < 0 || row >= sections_.size()) return;
    // The grid is no way round the refusal of the code selection.
    if (!codeOpenIn(ctx_.session.xyear, collectionCodeOf(sections_[row]))) {
        ctx_.messages.info(QStringLiteral("Section not available in this year"));
        sectionGrid_->setFocus();
        return;
    }
    ctx_.session.xsec = sections_[row].text(fld::section::code).trimmed();
    ctx_.session.xsecd = sections_[row].text(fld::section::desc);
    setSection(ctx_.session.xsec, ctx_.session.xsecd);
    fillCategories();
    showRates(ratesForChoice(RateChoice::Full, category(), Rate()));
    box(F::lrate)->setEnabled(false);
    fillMasters();
    clearEntry();
    setMode(Mode::Adding);
    hideSectionGrid();
}

} // namespace nimbral::ui::masters
