#include "ui/masters/otmast_screen.h"

#include "core/text/pan_tan.h"
#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

namespace nimbral::ui::masters {

using nimbral::masters::Checks;
using nimbral::masters::MasterEntry;
using nimbral::masters::MasterOrder;
using nimbral::masters::RateChoice;

namespace {

QLineEdit* box(QWidget* parent, const QString& name, int maxLength, const QString& pattern = {}) {
    auto* b = new QLineEdit(parent);
    b->setObjectName(name);
    if (maxLength > 0) b->setMaxLength(maxLength);
    if (!pattern.isEmpty())
        b->setValidator(new QRegularExpressionValidator(QRegularExpression(pattern), b));
    return b;
}

Rate rateIn(const QLineEdit* b) {
    return Rate::parse(b->text().trimmed()).value_or(Rate());
}

void setRate(QLineEdit* b, Rate r) {
    b->setText(r.toString());
}

// Rates are percentages below 100 (as the low rate's 99.999), so their sum always fits
// the stored total.
const QString kRatePattern = QStringLiteral("\\d{0,2}(\\.\\d{0,3})?");

} // namespace

OtmastScreen::OtmastScreen(AppContext& ctx, QWidget* parent)
    : QWidget(parent), ctx_(ctx), company_(ctx.company()), global_(ctx.global),
      book_(company_, ctx.session.xccode, ctx.session.xyear) {
    setObjectName(QStringLiteral("otmast"));
    setAttribute(Qt::WA_DeleteOnClose);
    states_ = global_.select(QStringLiteral("state"));
    sections_ = global_.select(QStringLiteral("section"));

    buildControls();
    hooks_ = new FieldHooks(this);
    wireRules();

    // Opening defaults.
    setSection(ctx_.session.xsec, ctx_.session.xsecd);
    status_->setCurrentIndex(0);
    nri_->setCurrentIndex(0);
    bac_->setCurrentIndex(0);
    state_->setCurrentIndex(std::min(8, int(states_.size()) - 1));
    tdsRAt_->setCurrentIndex(0);
    fillCategories();
    loadCategoryRates();
    setRate(lrate_, Rate());
    lrate_->setEnabled(false);
    setRateBoxesEnabled(false);
    certNo_->setEnabled(false);
    setMode(Mode::Adding);
    fillMasters();
    ocode_->setFocus();
}

OtmastScreen::~OtmastScreen() = default;

void OtmastScreen::buildControls() {
    category_ = box(this, QStringLiteral("category"), 0);
    category_->setReadOnly(true);
    category_->setFocusPolicy(Qt::NoFocus);
    ocode_ = box(this, QStringLiteral("ocode"), 16, QStringLiteral("[A-Za-z0-9]*"));
    name_ = box(this, QStringLiteral("name"), 75);
    for (int i = 0; i < 4; ++i)
        add_[i] = box(this, QStringLiteral("add%1").arg(i + 1), 25);
    pinno_ = box(this, QStringLiteral("pinno"), 6, QStringLiteral("\\d*"));
    state_ = new QComboBox(this);
    state_->setObjectName(QStringLiteral("state"));
    for (const auto& s : states_)
        state_->addItem(s.text(QStringLiteral("name")));
    remark_ = box(this, QStringLiteral("remark"), 40);
    panno_ = box(this, QStringLiteral("panno"), 10);
    panList_ = new PickList(this);
    panList_->setObjectName(QStringLiteral("panlist"));
    panList_->addItems(nimbral::masters::panPlaceholders());
    panList_->hide();
    status_ = new PickList(this);
    status_->setObjectName(QStringLiteral("status"));
    status_->addItems(nimbral::masters::statusNames());
    sStatus_ = new PickList(this);
    sStatus_->setObjectName(QStringLiteral("s_status"));
    tdsRAt_ = new PickList(this);
    tdsRAt_->setObjectName(QStringLiteral("tds_r_at"));
    tdsRAt_->addItems(nimbral::masters::rateChoiceNames());
    trate_ = box(this, QStringLiteral("trate"), 6, kRatePattern);
    surcharge_ = box(this, QStringLiteral("surcharge"), 6, kRatePattern);
    cess_ = box(this, QStringLiteral("cess"), 6, kRatePattern);
    total_ = box(this, QStringLiteral("total_rat"), 7);
    total_->setReadOnly(true);
    lrate_ = box(this, QStringLiteral("lrate"), 6, QStringLiteral("\\d{0,2}(\\.\\d{0,3})?"));
    certNo_ = box(this, QStringLiteral("cert_no"), 16, QStringLiteral("[A-Za-z0-9]*"));
    auto yesNo = [this](const QString& name) {
        auto* c = new QComboBox(this);
        c->setObjectName(name);
        c->addItems({QStringLiteral("NO"), QStringLiteral("YES")});
        return c;
    };
    nri_ = yesNo(QStringLiteral("nri"));
    bac_ = yesNo(QStringLiteral("bac"));
    sortBy_ = new QComboBox(this);
    sortBy_->setObjectName(QStringLiteral("sortby"));
    sortBy_->addItems({QStringLiteral("NAME"), QStringLiteral("CODE")});

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    save_ = button(QStringLiteral("save"), QStringLiteral("Save"));
    cancel_ = button(QStringLiteral("cancel"), QStringLiteral("Cancel"));
    modify_ = button(QStringLiteral("modify"), QStringLiteral("Modify"));
    delete_ = button(QStringLiteral("delete"), QStringLiteral("Delete"));
    other_ = button(QStringLiteral("othercategory"), QStringLiteral("Select Another Category"));

    list_ = new QTableWidget(this);
    list_->setObjectName(QStringLiteral("masters"));
    list_->setColumnCount(2);
    list_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list_->setSelectionBehavior(QAbstractItemView::SelectRows);
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->verticalHeader()->hide();
    list_->horizontalHeader()->setStretchLastSection(true);

    sectionGrid_ = new QTableWidget(this);
    sectionGrid_->setObjectName(QStringLiteral("sections"));
    sectionGrid_->setColumnCount(3);
    sectionGrid_->setHorizontalHeaderLabels(
        {QStringLiteral("code"), QStringLiteral("Description"), QStringLiteral("Category")});
    sectionGrid_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sectionGrid_->verticalHeader()->hide();
    sectionGrid_->setRowCount(int(sections_.size()));
    for (int i = 0; i < sections_.size(); ++i) {
        sectionGrid_->setItem(i, 0,
                              new QTableWidgetItem(sections_[i].text(QStringLiteral("code"))));
        sectionGrid_->setItem(i, 1,
                              new QTableWidgetItem(sections_[i].text(QStringLiteral("desc"))));
        sectionGrid_->setItem(i, 2,
                              new QTableWidgetItem(sections_[i].text(QStringLiteral("section"))));
    }
    sectionGrid_->hide();
    sectionGrid_->installEventFilter(this);

    statusBar_ = new QLabel(this);
    statusBar_->setObjectName(QStringLiteral("statusbar"));
    statusBar_->setFrameShape(QFrame::StyledPanel);

    auto* form = new QGridLayout;
    int r = 0;
    auto row = [&](const QString& label, QWidget* w, QWidget* extra = nullptr) {
        form->addWidget(new QLabel(label, this), r, 0);
        form->addWidget(w, r, 1);
        if (extra) form->addWidget(extra, r, 2);
        ++r;
    };
    row(QStringLiteral("CATEGORY"), category_, other_);
    row(QStringLiteral("Code"), ocode_);
    row(QStringLiteral("Name"), name_);
    row(QStringLiteral("Address"), add_[0]);
    for (int i = 1; i < 4; ++i)
        row(QString(), add_[i]);
    row(QStringLiteral("Pin Code"), pinno_);
    row(QStringLiteral("State"), state_);
    row(QStringLiteral("Remarks"), remark_);
    row(QStringLiteral("PAN No."), panno_, panList_);
    row(QStringLiteral("Status"), status_);
    row(QStringLiteral("Category"), sStatus_);
    row(QStringLiteral("TDS At"), tdsRAt_);
    row(QStringLiteral("Low Rate"), lrate_);
    row(QStringLiteral("Certificate No."), certNo_);
    row(QStringLiteral("Rate"), trate_);
    row(QStringLiteral("Surcharge"), surcharge_);
    row(QStringLiteral("Cess"), cess_);
    row(QStringLiteral("Total Rate"), total_);
    row(QStringLiteral("Non Resident"), nri_);
    row(QStringLiteral("Opting u/s 115BAC (1A)"), bac_);

    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {save_, cancel_, modify_, delete_})
        buttons->addWidget(b);

    auto* side = new QVBoxLayout;
    auto* sortRow = new QHBoxLayout;
    sortRow->addWidget(new QLabel(QStringLiteral("Sort By"), this));
    sortRow->addWidget(sortBy_);
    side->addLayout(sortRow);
    side->addWidget(list_);
    side->addWidget(new QLabel(QStringLiteral("Double click to Modify or Delete"), this));

    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    auto* body = new QHBoxLayout;
    body->addLayout(left, 3);
    body->addLayout(side, 2);
    auto* outer = new QVBoxLayout(this);
    outer->addLayout(body);
    outer->addWidget(sectionGrid_);
    outer->addWidget(statusBar_);

    // The order the keyboard walks: the PAN and rates straight after the name.
    QList<QWidget*> order = {ocode_,  name_,   panno_,  panList_,   status_, sStatus_, tdsRAt_,
                             lrate_,  certNo_, trate_,  surcharge_, cess_,   add_[0],  add_[1],
                             add_[2], add_[3], pinno_,  state_,     remark_, nri_,     bac_,
                             save_,   cancel_, modify_, delete_,    list_,   sortBy_,  other_};
    for (int i = 1; i < order.size(); ++i)
        setTabOrder(order[i - 1], order[i]);
    resize(900, 640);
}

void OtmastScreen::hook(QWidget* control, const QString& statusText,
                        std::function<void()> onEnter) {
    hooks_->onEnter(control, [this, control, statusText, onEnter] {
        statusBar_->setText(statusText);
        if (onEnter && reasons_->byUser(control)) onEnter();
    });
}

void OtmastScreen::wireRules() {
    for (QLineEdit* b :
         {ocode_, name_, add_[0], add_[1], add_[2], add_[3], remark_, panno_, certNo_})
        hooks_->upperCase(b);
    for (QLineEdit* b : {pinno_, panno_})
        hooks_->autoAdvance(b);

    hook(other_, QStringLiteral("Select Category under which you want to create the master"));
    hook(ocode_,
         QStringLiteral("Enter code(Any Identification Code)of the Payee upto five characters long "
                        "& Press F2 for Existing (Code & Party) & F1 for Category "));
    hooks_->onLeave(ocode_, [this] {
        ocode_->setText(ocode_->text().trimmed().toUpper());
        return true;
    });

    hook(name_, QStringLiteral("Enter name of the Payee"), [this] {
        if (mode_ != Mode::Adding || !ocode_->text().trimmed().isEmpty()) return;
        ocode_->setFocus();
        ctx_.messages.warning(QStringLiteral("=> Code can't be Blank "));
    });
    hooks_->onLeave(name_, [this] {
        name_->setText(nimbral::masters::properCase(name_->text()));
        if (reasons_->last(name_) == Qt::TabFocusReason)
            QTimer::singleShot(0, panno_, [this] { panno_->setFocus(Qt::TabFocusReason); });
        return true;
    });

    const QString addressText = QStringLiteral("Enter Payee's address (Max. 25 Characters)");
    hook(add_[0], addressText, [this] {
        if (!name_->text().trimmed().isEmpty()) return;
        name_->setFocus();
        ctx_.messages.warning(QStringLiteral("=> Name can't be Blank"));
    });
    for (int i = 1; i < 4; ++i)
        hook(add_[i], addressText);
    hook(pinno_, QStringLiteral("Enter the Pin Code of Payee's address "));
    hook(state_, QStringLiteral("Select State"));
    hook(remark_, QStringLiteral("Enter Remarks"));

    hook(panno_, QStringLiteral("Enter PAN No. of the Payee"));
    hooks_->onLeave(panno_, [this] { return panLeft(); });
    connect(panList_, &PickList::picked, this, [this] { takePlaceholder(true); });
    hooks_->onLeave(panList_, [this] {
        takePlaceholder(false);
        return true;
    });

    hook(status_, QStringLiteral("Select the status of the Payee"), [this] { fillCategories(); });
    connect(status_, &PickList::picked, this, [this] {
        fillCategories();
        loadCategoryRates();
        tdsRAt_->setFocus();
    });
    hooks_->onLeave(status_, [this] {
        if (reasons_->byUser(status_)) statusLeft();
        return true;
    });

    hook(sStatus_, QStringLiteral("Select Category"));
    connect(sStatus_, &PickList::picked, this, [this] {
        loadCategoryRates();
        tdsRAt_->setFocus();
    });

    hook(tdsRAt_, QStringLiteral("Select the rate of TCS"));
    connect(tdsRAt_, &PickList::picked, this, [this] { applyRateChoice(true); });
    hooks_->onLeave(tdsRAt_, [this] {
        if (reasons_->byUser(tdsRAt_)) applyRateChoice(false);
        return true;
    });

    hook(trate_, QStringLiteral("Enter the rate"), [this] { showTotal(); });
    hook(surcharge_, QStringLiteral("Enter the Surcharge rate"));
    hook(cess_, QStringLiteral("Enter the Cess rate"));
    for (QLineEdit* b : {trate_, surcharge_, cess_})
        hooks_->onLeave(b, [this] {
            showTotal();
            return true;
        });
    hook(certNo_, QStringLiteral("Enter the certificate no. for LOW RATE of TCS"));

    // Save, Modify and Delete check when reached from the keyboard; a click runs the
    // same checks in the button's own handler.
    hooks_->onEnter(save_, [this] {
        statusBar_->setText(QStringLiteral("Click to save the record"));
        if (reasons_->movedOn(save_)) saveChecked_ = runSaveChecks();
    });
    hooks_->onLeave(save_, [this] {
        if (reasons_->byUser(save_)) saveChecked_ = false;
        return true;
    });
    connect(save_, &QPushButton::clicked, this, [this] { save(); });

    hooks_->onEnter(modify_, [this] {
        statusBar_->setText(QStringLiteral("Click to modify the record"));
        if (reasons_->movedOn(modify_)) modifyChecked_ = runModifyChecks();
    });
    hooks_->onLeave(modify_, [this] {
        if (reasons_->byUser(modify_)) modifyChecked_ = false;
        return true;
    });
    connect(modify_, &QPushButton::clicked, this, [this] { modify(); });

    hooks_->onEnter(delete_, [this] {
        statusBar_->setText(QStringLiteral("Click to delete the record"));
        if (reasons_->movedOn(delete_))
            refuseDelete(QStringLiteral("Entry exist, Cannot Delete !!"));
    });
    connect(delete_, &QPushButton::clicked, this, [this] { remove(); });

    hook(cancel_, QStringLiteral("Click to cancel all the entry"));
    connect(cancel_, &QPushButton::clicked, this, [this] { cancel(); });

    hook(list_, QStringLiteral("Double Click on Name to Modify or Delete The Master"));
    connect(list_, &QTableWidget::cellClicked, this, [this](int row) { loadMaster(row, false); });
    connect(list_, &QTableWidget::activated, this,
            [this](const QModelIndex& i) { loadMaster(i.row(), true); });
    connect(sortBy_, &QComboBox::currentIndexChanged, this, [this] { fillMasters(); });

    connect(other_, &QPushButton::clicked, this, [this] { showSectionGrid(); });
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), this);
    f1->setContext(Qt::WidgetWithChildrenShortcut);
    connect(f1, &QShortcut::activated, this, [this] { showSectionGrid(); });
    connect(sectionGrid_, &QTableWidget::cellClicked, this, [this](int row, int column) {
        if (column <= 1) chooseSection(row);
    });

    // Installed last so it sees each focus change before the hooks act on it.
    reasons_ = new FocusReasons(this);
    for (QWidget* w : findChildren<QWidget*>())
        reasons_->watch(w);
}

bool OtmastScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == sectionGrid_ && ev->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(ev)->key();
        if (key == Qt::Key_Escape) {
            sectionGrid_->hide();
            ocode_->setFocus();
            return true;
        }
        if ((key == Qt::Key_Return || key == Qt::Key_Enter) && sectionGrid_->currentRow() >= 0) {
            chooseSection(sectionGrid_->currentRow());
            return true;
        }
    }
    return QWidget::eventFilter(obj, ev);
}

// ---- lists and rates

void OtmastScreen::setSection(const QString& code, const QString& description) {
    setWindowTitle(QStringLiteral("Master Maintenance - ") + description.trimmed() +
                   QStringLiteral(" - Code (") + code + QStringLiteral(")"));
    category_->setText(code + QStringLiteral(" - ") + description.trimmed());
}

void OtmastScreen::fillCategories(int sno) {
    rates_ = nimbral::masters::rateRows(global_, ctx_.session.xyear, ctx_.session.xsec);
    const QSignalBlocker block(sStatus_);
    sStatus_->clear();
    for (const auto& r : rates_)
        sStatus_->addItem(r.descript);
    sStatus_->setCurrentIndex(sno < 0 ? (rates_.isEmpty() ? -1 : 0)
                                      : nimbral::masters::rateRowIndex(rates_, sno));
}

void OtmastScreen::loadCategoryRates() {
    const int i = sStatus_->currentIndex();
    const nimbral::masters::RateRow r =
        i >= 0 && i < rates_.size() ? rates_[i] : nimbral::masters::RateRow{};
    setRate(trate_, r.trate);
    setRate(surcharge_, r.surcharge);
    setRate(cess_, r.cess);
    setRate(total_, r.total);
}

void OtmastScreen::showTotal() {
    setRate(total_, rateIn(trate_) + rateIn(surcharge_) + rateIn(cess_));
}

void OtmastScreen::setRateBoxesEnabled(bool on) {
    for (QLineEdit* b : {trate_, surcharge_, cess_, total_})
        b->setEnabled(on);
}

void OtmastScreen::statusLeft() {
    fillCategories();
    setRateBoxesEnabled(status_->currentIndex() + 1 == 3);
}

void OtmastScreen::applyRateChoice(bool clicked) {
    const auto choice = RateChoice(tdsRAt_->currentIndex() + 1);
    switch (choice) {
    case RateChoice::Full: {
        // With a status other than 3 the rates still follow the category, so that
        // coming back from a lower rate does not leave them at 0.
        const bool huf = status_->currentIndex() + 1 == 3;
        setRateBoxesEnabled(huf);
        loadCategoryRates();
        setRate(lrate_, Rate());
        lrate_->setEnabled(false);
        certNo_->clear();
        certNo_->setEnabled(false);
        if (clicked && huf) save_->setFocus();
        break;
    }
    case RateChoice::Lower:
        for (QLineEdit* b : {trate_, surcharge_, cess_, total_})
            setRate(b, Rate());
        setRateBoxesEnabled(false);
        lrate_->setEnabled(true);
        certNo_->setEnabled(true);
        certNo_->setMaxLength(10);
        if (clicked) lrate_->setFocus();
        break;
    case RateChoice::NoCollection:
        for (QLineEdit* b : {trate_, surcharge_, cess_, total_, lrate_})
            setRate(b, Rate());
        setRateBoxesEnabled(false);
        lrate_->setEnabled(false);
        certNo_->setEnabled(true);
        certNo_->setMaxLength(16);
        break;
    }
}

// The enabled boxes of a master loaded for showing or change, values untouched.
void OtmastScreen::applyChoiceEnables() {
    const auto choice = RateChoice(tdsRAt_->currentIndex() + 1);
    setRateBoxesEnabled(choice == RateChoice::Full && status_->currentIndex() + 1 == 3);
    lrate_->setEnabled(choice == RateChoice::Lower);
    certNo_->setEnabled(choice != RateChoice::Full);
}

void OtmastScreen::fillMasters() {
    const bool byCode = sortBy_->currentIndex() == 1;
    const auto rows =
        book_.masters(ctx_.session.xsec, byCode ? MasterOrder::Code : MasterOrder::Name);
    list_->clearContents();
    list_->setRowCount(int(rows.size()));
    list_->setHorizontalHeaderLabels(
        byCode ? QStringList{QStringLiteral("Code"), QStringLiteral("Name")}
               : QStringList{QStringLiteral("Name"), QStringLiteral("Code")});
    for (int i = 0; i < rows.size(); ++i) {
        const QString name = rows[i].text(QStringLiteral("name"));
        const QString code = rows[i].text(QStringLiteral("ocode"));
        auto* first = new QTableWidgetItem(byCode ? code : name);
        first->setData(Qt::UserRole, rows[i].recno());
        list_->setItem(i, 0, first);
        list_->setItem(i, 1, new QTableWidgetItem(byCode ? name : code));
    }
}

// ---- PAN

bool OtmastScreen::panLeft() {
    if (!reasons_->byUser(panno_)) return true;
    const QString pan = panno_->text().trimmed().toUpper();
    panno_->setText(pan);
    if (pan.isEmpty()) {
        panList_->setCurrentIndex(0);
        panList_->show();
        QTimer::singleShot(0, panList_, [this] { panList_->setFocus(); });
        return true;
    }
    if (!nimbral::masters::isPanPlaceholder(pan)) {
        const text::ShapeCheck shape = text::panchk(pan);
        if (!shape.ok) {
            ctx_.messages.note(shape.message);
            return false;
        }
    }
    status_->setCurrentIndex(nimbral::masters::statusFromPan(pan) - 1);
    return true;
}

void OtmastScreen::takePlaceholder(bool moveOn) {
    if (panList_->isHidden()) return;
    panno_->setText(panList_->currentText());
    status_->setCurrentIndex(nimbral::masters::statusFromPan(panno_->text()) - 1);
    if (moveOn) status_->setFocus();
    panList_->hide();
}

// ---- entry and records

MasterEntry OtmastScreen::entry() const {
    MasterEntry e;
    e.ocode = ocode_->text().trimmed().toUpper();
    e.name = name_->text();
    e.add1 = add_[0]->text();
    e.add2 = add_[1]->text();
    e.add3 = add_[2]->text();
    e.add4 = add_[3]->text();
    const int s = state_->currentIndex();
    if (s >= 0 && s < states_.size()) {
        e.state = states_[s].text(QStringLiteral("name"));
        e.statecode = nimbral::masters::stateCodeOf(states_[s]);
    }
    e.pinno = pinno_->text();
    e.remark = remark_->text();
    e.panno = panno_->text().trimmed().toUpper();
    e.section = ctx_.session.xsec;
    e.nri = nri_->currentIndex() == 1;
    e.bac = bac_->currentIndex() == 1;
    e.status = status_->currentIndex() + 1;
    const int c = sStatus_->currentIndex();
    e.sStatus = c >= 0 && c < rates_.size() ? rates_[c].sno : 0;
    e.trate = rateIn(trate_);
    e.surcharge = rateIn(surcharge_);
    e.cess = rateIn(cess_);
    e.lrate = rateIn(lrate_);
    e.tdsRAt = RateChoice(tdsRAt_->currentIndex() + 1);
    e.certNo = certNo_->text();
    return e;
}

void OtmastScreen::showEntry(const MasterEntry& e) {
    ocode_->setText(e.ocode);
    name_->setText(e.name);
    add_[0]->setText(e.add1);
    add_[1]->setText(e.add2);
    add_[2]->setText(e.add3);
    add_[3]->setText(e.add4);
    int s = nimbral::masters::stateIndexForCode(states_, e.statecode);
    if (s < 0) s = state_->findText(e.state);
    if (s >= 0) state_->setCurrentIndex(s);
    pinno_->setText(e.pinno);
    remark_->setText(e.remark);
    panno_->setText(e.panno);
    panList_->hide();
    status_->setCurrentIndex(std::clamp(e.status, 1, 10) - 1);
    nri_->setCurrentIndex(e.nri ? 1 : 0);
    bac_->setCurrentIndex(e.bac ? 1 : 0);
    fillCategories(e.sStatus);
    tdsRAt_->setCurrentIndex(int(e.tdsRAt) - 1);
    setRate(trate_, e.trate);
    setRate(surcharge_, e.surcharge);
    setRate(cess_, e.cess);
    setRate(lrate_, e.lrate);
    showTotal();
    certNo_->setMaxLength(e.tdsRAt == RateChoice::Lower ? 10 : 16);
    certNo_->setText(e.certNo);
    applyChoiceEnables();
}

void OtmastScreen::loadMaster(int row, bool forEditing) {
    if (!list_->isEnabled() || row < 0 || !list_->item(row, 0)) return;
    const auto master = company_.get(QStringLiteral("ot_mast"),
                                     list_->item(row, 0)->data(Qt::UserRole).toLongLong());
    if (!master) return;
    showEntry(nimbral::masters::entryFromRow(*master));
    loadedRecno_ = master->recno();
    loadedCode_ = master->text(QStringLiteral("ocode"));
    setMode(forEditing ? Mode::Editing : Mode::Showing);
    if (forEditing) name_->setFocus();
}

void OtmastScreen::clearEntry() {
    for (QLineEdit* b :
         {ocode_, name_, add_[0], add_[1], add_[2], add_[3], pinno_, remark_, panno_, certNo_})
        b->clear();
    panList_->hide();
}

void OtmastScreen::setMode(Mode m) {
    mode_ = m;
    ocode_->setEnabled(m == Mode::Adding);
    save_->setEnabled(m == Mode::Adding);
    modify_->setEnabled(m == Mode::Editing);
    delete_->setEnabled(m == Mode::Editing);
    list_->setEnabled(m != Mode::Editing);
    if (m == Mode::Adding) {
        loadedRecno_ = 0;
        loadedCode_.clear();
    }
}

void OtmastScreen::focusField(const QString& field) {
    if (auto* w = findChild<QWidget*>(field)) w->setFocus();
}

// ---- Save, Modify, Delete

void OtmastScreen::showChecks(const Checks& c) {
    if (c.clearCode) ocode_->clear();
    // The focus moves first, so a box closing hands it back to the failing field.
    focusField(c.firstField);
    if (!c.panMessage.isEmpty()) ctx_.messages.note(c.panMessage);
    ctx_.messages.warning(c.text());
}

void OtmastScreen::applyNoPanRule(bool withMessage) {
    const auto rule = nimbral::masters::noPanRule(entry());
    if (!rule.applies) return;
    setRate(trate_, rule.rate);
    setRate(total_, rule.rate);
    if (withMessage) ctx_.messages.warning(rule.message);
}

bool OtmastScreen::runSaveChecks() {
    const MasterEntry e = entry();
    const auto usedIn = e.ocode.isEmpty() ? std::nullopt : book_.sectionOfCode(e.ocode);
    const Checks c = nimbral::masters::checkSave(e, ctx_.session.xpanno, usedIn);
    if (!c.ok()) showChecks(c);
    applyNoPanRule(true);
    return c.ok();
}

bool OtmastScreen::runModifyChecks() {
    const Checks c = nimbral::masters::checkModify(entry(), ctx_.session.xpanno);
    if (!c.ok()) showChecks(c);
    applyNoPanRule(true);
    return c.ok();
}

void OtmastScreen::save() {
    if (mode_ != Mode::Adding) return;
    const bool noted = saveChecked_;
    saveChecked_ = false;
    const MasterEntry e = entry();
    const auto usedIn = e.ocode.isEmpty() ? std::nullopt : book_.sectionOfCode(e.ocode);
    const Checks c = nimbral::masters::checkSave(e, ctx_.session.xpanno, usedIn);
    if (!c.ok()) {
        showChecks(c);
        applyNoPanRule(true);
        return;
    }
    applyNoPanRule(!noted);
    book_.add(entry());
    clearEntry();
    setMode(Mode::Adding);
    fillMasters();
    list_->setFocus();
    if (list_->rowCount() > 0) list_->selectRow(0);
}

void OtmastScreen::modify() {
    if (mode_ != Mode::Editing || loadedRecno_ == 0) return;
    const bool noted = modifyChecked_;
    modifyChecked_ = false;
    const Checks c = nimbral::masters::checkModify(entry(), ctx_.session.xpanno);
    if (!c.ok()) {
        showChecks(c);
        applyNoPanRule(true);
        return;
    }
    applyNoPanRule(!noted);
    book_.modify(loadedRecno_, entry());
    clearEntry();
    setMode(Mode::Adding);
    fillMasters();
    list_->setFocus();
    if (list_->rowCount() > 0) list_->selectRow(0);
}

bool OtmastScreen::refuseDelete(const QString& message) {
    if (loadedCode_.isEmpty() || !book_.hasCollections(loadedCode_)) return false;
    ctx_.messages.stop(message);
    closeScreen(this);
    return true;
}

void OtmastScreen::remove() {
    if (mode_ != Mode::Editing || loadedCode_.isEmpty()) return;
    if (refuseDelete(QStringLiteral("Entry exist, Cannot Delete !"))) return;
    book_.removeCode(loadedCode_);
    ctx_.messages.info(QStringLiteral("Entry Deleted !"));
    closeScreen(this);
}

void OtmastScreen::cancel() {
    clearEntry();
    setMode(Mode::Adding);
    ocode_->setFocus();
}

void OtmastScreen::showSectionGrid() {
    sectionGrid_->show();
    sectionGrid_->setFocus();
    if (sectionGrid_->currentRow() < 0 && sectionGrid_->rowCount() > 0)
        sectionGrid_->setCurrentCell(0, 0);
}

void OtmastScreen::chooseSection(int row) {
    if (row < 0 || row >= sections_.size()) return;
    ctx_.session.xsec = sections_[row].text(QStringLiteral("code")).trimmed();
    ctx_.session.xsecd = sections_[row].text(QStringLiteral("desc"));
    setSection(ctx_.session.xsec, ctx_.session.xsecd);
    fillCategories();
    loadCategoryRates();
    setRate(lrate_, Rate());
    lrate_->setEnabled(false);
    fillMasters();
    clearEntry();
    setMode(Mode::Adding);
    sectionGrid_->hide();
    ocode_->setFocus();
}

} // namespace nimbral::ui::masters
