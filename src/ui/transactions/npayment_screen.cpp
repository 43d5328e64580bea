#include "ui/transactions/npayment_screen.h"

#include "core/masters/collection_code.h"
#include "core/store/fields.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/transactions/collection_model.h"
#include "ui/transactions/name_search.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui::transactions {

using namespace nimbral::transactions;
namespace P = fld::payment;

namespace {

const QString kPanno = QStringLiteral("panno");
const QString kPrevious = QStringLiteral("previous");
const QString kLastDno = QStringLiteral("lastdno");
const QString kPayeeSearch = QStringLiteral("payeesearch");
const QString kNarration = QStringLiteral("Narration");
const QString kAcknowledgement = QStringLiteral("Acknowledgement No of form 15CA");

QList<FieldSpec> fieldTable() {
    FieldSpec dno = entryField(P::dno, QStringLiteral("Document No"), FieldKind::Text, 10);
    dno.letterCase = text::LetterCase::Upper;
    dno.allowed = QStringLiteral("[A-Za-z0-9]*");
    FieldSpec pan = entryField(kPanno, QStringLiteral("Payee PAN"));
    pan.table = QStringLiteral("ot_mast");
    return {
        dno,
        entryField(P::date, QStringLiteral("Date"), FieldKind::Date),
        entryField(P::due_date, QStringLiteral("Due Date"), FieldKind::Date),
        entryField(P::oname, QStringLiteral("Payee Name")),
        entryField(P::ocode, QStringLiteral("Payee Code")),
        pan,
        numberField(kPrevious, QStringLiteral("Previous Payments"), 13, 2),
        entryField(P::narr, kNarration),
        numberField(P::amount, QStringLiteral("Amount"), 10, 2),
        numberField(P::trate, QStringLiteral("Tax Rate"), 2, 3),
        numberField(P::surcharge, QStringLiteral("Surcharge Rate"), 2, 3),
        numberField(P::cessr, QStringLiteral("Cess Rate"), 2, 3),
        numberField(P::total_rat, QStringLiteral("Total Rate"), 3, 3),
        numberField(P::tax, QStringLiteral("Tax"), 8, 2),
        numberField(P::sur, QStringLiteral("Surcharge"), 8, 2),
        numberField(P::cess, QStringLiteral("Cess"), 8, 2),
        numberField(P::total_tds, QStringLiteral("Total TDS"), 10, 2),
        entryField(kLastDno, QStringLiteral("Last DNO Added"), FieldKind::Text, 10),
    };
}

// The three rates are here because they normally come from the collectee; setRatesTyped() opens
// them. Tax, surcharge and cess are absent, so their worked-out amounts can be corrected by hand.
const QStringList kReadOnly = {P::due_date, P::oname,     P::ocode,     kPanno,
                               kPrevious,   P::trate,     P::surcharge, P::cessr,
                               kLastDno,    P::total_rat, P::total_tds};
const QStringList kRates = {P::trate, P::surcharge, P::cessr};
const QStringList kAmounts = {P::tax, P::sur, P::cess};

} // namespace

NpaymentScreen::NpaymentScreen(AppContext& ctx, QWidget* parent)
    : EntryListScreen(ctx, QStringLiteral("npayment"), Needs::Company, parent),
      company_(ctx.company()),
      book_(company_, ctx.session.xccode, ctx.session.xyear, ctx.session.xsec),
      totmast_(Totmast::build(company_, ctx.global, ctx.session.xyear, ctx.session.xsec)) {
    store::Tables global(ctx.global);
    setWindowTitle(QStringLiteral("Payment - ") + ctx.session.xsecd.trimmed() +
                   QStringLiteral(" - Code (") +
                   nimbral::masters::codeLabelOf(global, ctx.session.xyear, ctx.session.xsec) +
                   QStringLiteral(")"));
    buildControls();
    wireRules();

    const QDate today = ctx.clock.today();
    const QDate last = book_.year().fcdate();
    form_->setValue(P::date, today > last ? last : today);
    box(kLastDno)->setText(book_.lastDno());
    setMode(Mode::Adding);
    loadList();
    box(P::dno)->setFocus();
    book_.announceTo(ctx.changes.get());
    listenTo(QStringLiteral("payment"), &book_);
}

NpaymentScreen::~NpaymentScreen() = default;

QLineEdit* NpaymentScreen::box(const QString& name) const {
    return form_->box(name);
}

void NpaymentScreen::buildControls() {
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("payment"), fieldTable());
    for (const QString& f : kReadOnly)
        setEditable(box(f), false);
    payeeSearch_ = new NameSearch(this, totmast_, kPayeeSearch, QStringLiteral("payeematches"));
    nameSearch_ =
        new NameSearch(this, totmast_, QStringLiteral("namesearch"), QStringLiteral("namematches"));

    addButton(QStringLiteral("add"), QStringLiteral("Add"));
    modifyButton(QStringLiteral("modify"), QStringLiteral("Modify"));
    deleteButton(QStringLiteral("delete"), QStringLiteral("Delete"));
    cancelButton(QStringLiteral("cancel"), QStringLiteral("Cancel"));
    clearSearch_ = button(QStringLiteral("clearsearch"), QStringLiteral("Clear Search"));

    sortBy_ = new QComboBox(this);
    sortBy_->setObjectName(QStringLiteral("sortby"));
    sortBy_->addItems(
        {QStringLiteral("Document No."), QStringLiteral("Date"), QStringLiteral("Party Name")});
    sortBy_->setCurrentIndex(1);

    collections_ = new CollectionModel(this);
    list_ = makeCollectionView(this, QStringLiteral("collections"), collections_);

    // The entry: three pairs of caption and box to a row.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(3);
    auto put = [&](int row, int pair, const QString& field, int span = 1) {
        auto* label = new QLabel(form_->fieldSpec(field)->caption, this);
        label->setBuddy(form_->control(field));
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(form_->control(field), row, pair * 2 + 1, 1, span * 2 - 1);
        return label;
    };
    put(0, 0, P::dno);
    put(0, 1, P::date);
    put(0, 2, P::due_date);
    put(0, 3, kLastDno);
    auto* searchLabel =
        new QLabel(QStringLiteral("Type here some intial albhabet to select payee"), this);
    grid->addWidget(searchLabel, 1, 0, 1, 3);
    grid->addWidget(payeeSearch_->box(), 1, 3);
    put(2, 0, P::oname, 3);
    put(2, 3, P::ocode);
    put(3, 0, kPanno);
    put(3, 1, kPrevious);
    narrLabel_ = put(4, 0, P::narr, 4);
    // Room for the caption it takes for collectees who type their rates, so nothing moves.
    narrLabel_->setMinimumWidth(narrLabel_->fontMetrics().horizontalAdvance(kAcknowledgement));
    put(5, 0, P::amount);
    put(6, 0, P::trate);
    put(6, 1, P::surcharge);
    put(6, 2, P::cessr);
    put(6, 3, P::total_rat);
    put(7, 0, P::tax);
    put(7, 1, P::sur);
    put(7, 2, P::cess);
    put(7, 3, P::total_tds);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton(), modifyButton(), deleteButton(), cancelButton()})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 8, 0, 1, 8);

    QTableView* matches = payeeSearch_->list();

    auto* tools = new QHBoxLayout;
    tools->addWidget(new QLabel(QStringLiteral("Double Click to Modify / Delete"), this));
    tools->addStretch();
    tools->addWidget(new QLabel(QStringLiteral("Sort  By"), this));
    tools->addWidget(sortBy_);
    tools->addWidget(new QLabel(QStringLiteral("Searh by Payee Name"), this));
    tools->addWidget(nameSearch_->box());
    tools->addWidget(clearSearch_);

    // Either list of matches takes the collection list's place while it shows.
    listArea_ = new QStackedWidget(this);
    listArea_->addWidget(list_);
    listArea_->addWidget(matches);
    listArea_->addWidget(nameSearch_->list());
    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    listArea_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() + 12 * rowHeight);
    listArea_->setMinimumWidth(110 * list_->fontMetrics().averageCharWidth());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addLayout(tools);
    outer->addWidget(listArea_, 1);

    // The order the keyboard walks.
    const QList<QWidget*> chain = {
        box(P::dno),   box(P::date),   payeeSearch_->box(), matches,
        box(P::narr),  box(P::amount), box(P::trate),       box(P::surcharge),
        box(P::cessr), box(P::tax),    box(P::sur),         box(P::cess),
        addButton(),   modifyButton(), deleteButton(),      cancelButton(),
        list_,         sortBy_,        nameSearch_->box(),  nameSearch_->list(),
        clearSearch_};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

// Runs fn only when the focus watcher puts the entering down to the user. Without this, focus
// moved by the code could set off checks and messages. The function is captured by value because
// the hook outlives this call.
void NpaymentScreen::onUserEnter(QWidget* control, std::function<void()> fn) {
    hooks().onEnter(control, [this, control, fn] {
        if (reasons().byUser(control)) fn();
    });
}

void NpaymentScreen::wireRules() {
    // The focus watcher is made first: made inside a rule it would upset that event's filters.
    reasons();
    // Caps Lock on: every letter typed on this screen is a capital.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        hooks().upperCase(e);
    hooks().autoAdvance(payeeSearch_->box());

    QLineEdit* dno = box(P::dno);
    hooks().onLeave(dno, [dno] {
        dno->setText(documentNumber(dno->text()));
        return true;
    });
    onUserEnter(box(P::date), [this] {
        if (mode() == Mode::Adding) dnoOnDate();
    });
    hooks().onLeave(box(P::date), [this] {
        dateLeft();
        return true;
    });

    connect(payeeSearch_, &NameSearch::chosen, this, &NpaymentScreen::chooseCollectee);
    connect(payeeSearch_, &NameSearch::noMatch, this,
            [this] { ctx_.messages.info(QStringLiteral("No Master with this Name"), {}, this); });
    connect(nameSearch_, &NameSearch::chosen, this, &NpaymentScreen::limitTo);
    connect(payeeSearch_, &NameSearch::showingChanged, this, [this] { showListPage(); });
    connect(nameSearch_, &NameSearch::showingChanged, this, [this] { showListPage(); });

    // Nothing is typed for a collection before its collectee is chosen.
    for (const QString& f : {P::narr, P::amount, P::trate})
        onUserEnter(box(f), [this] {
            if (!collecteeChosen()) focusFieldLater(kPayeeSearch);
        });
    onUserEnter(box(P::tax), [this] {
        if (form_->value(P::amount).toLongLong() <= 0) focusFieldLater(P::amount);
    });
    hooks().onLeave(box(P::amount), [this] {
        amountLeft();
        return true;
    });
    for (const QString& f : kRates)
        hooks().onLeave(box(f), [this] {
            ratesLeft();
            return true;
        });
    for (const QString& f : kAmounts)
        hooks().onLeave(box(f), [this] {
            amountsLeft();
            return true;
        });

    connect(clearSearch_, &QPushButton::clicked, this, [this] { clearSearch(); });
    connect(list_, &QTableView::activated, this,
            [this](const QModelIndex& i) { load(collections_->keyAt(i.row())); });
    connect(sortBy_, &QComboBox::currentIndexChanged, this, [this] { sortList(); });

    // Last, so the focus watcher sees each change before the rules act on it.
    watchControls();
}

bool NpaymentScreen::closable() const {
    return mode() == Mode::Adding && !payeeSearch_->showing() && !nameSearch_->showing() &&
           !limited_ && !held_;
}

QString NpaymentScreen::unsavedWork() const {
    return closable() ? QString() : QStringLiteral("a collection is being entered or changed");
}

void NpaymentScreen::closeEvent(QCloseEvent* ev) {
    // The event has to be ignored explicitly, or Qt would go on and close the window.
    if (!closable()) {
        ev->ignore();
        return;
    }
    Screen::closeEvent(ev);
}

// ---- collectee

bool NpaymentScreen::collecteeChosen() const {
    // The code box is read-only and filled by chooseCollectee() or load(), so text in it means
    // that a collectee was chosen.
    return !box(P::ocode)->text().trimmed().isEmpty();
}

void NpaymentScreen::setRatesTyped(bool typed) {
    // Follows the collectee now chosen: left open after a Firm, the rate boxes take the next
    // entry's Enter sequence and its document number lands in Surcharge.
    ratesTyped_ = typed;
    for (const QString& f : kRates)
        setEditable(box(f), typed);
    narrLabel_->setText(typed ? kAcknowledgement : form_->fieldSpec(P::narr)->caption);
}

void NpaymentScreen::chooseCollectee(int index) {
    if (index < 0 || index >= totmast_.size()) return;
    const Collectee& c = totmast_.at(index);
    form_->fill({{P::oname, c.name}, {P::ocode, c.ocode}, {kPanno, c.panno}});
    status_ = c.rates.status;
    setRatesTyped(ratesTyped(c.rates));
    showRates(ratesFor(c.rates, form_->value(P::date).toDate()));
    showPrevious(c.ocode);
    payeeSearch_->clear();
    box(P::amount)->setFocus();
}

void NpaymentScreen::showPrevious(const QString& ocode) {
    form_->setValue(kPrevious, scaledValue(book_.previousPayments(ocode).paise()));
}

// ---- amounts

CollectionRates NpaymentScreen::rates() const {
    // Rates travel as thousandths of a percent: 1.5 in the box is 1500 here, which fits the three
    // decimals of the rate fields.
    auto rate = [this](const QString& f) {
        return Rate::fromThousandths(form_->value(f).toLongLong());
    };
    return {rate(P::trate), rate(P::surcharge), rate(P::cessr)};
}

void NpaymentScreen::showRates(const CollectionRates& r) {
    form_->fill({{P::trate, scaledValue(r.tax.thousandths())},
                 {P::surcharge, scaledValue(r.surcharge.thousandths())},
                 {P::cessr, scaledValue(r.cess.thousandths())},
                 {P::total_rat, scaledValue(r.total().thousandths())}});
}

void NpaymentScreen::showAmounts(const CollectionAmounts& a) {
    form_->fill({{P::tax, scaledValue(a.tax.paise())},
                 {P::sur, scaledValue(a.sur.paise())},
                 {P::cess, scaledValue(a.cess.paise())},
                 {P::total_tds, scaledValue(a.total().paise())}});
}

void NpaymentScreen::amountLeft() {
    const Money amount = Money::fromPaise(form_->value(P::amount).toLongLong());
    const AmountOutcome o = amountsOnAmount(amount, rates(), collecteeChosen(), status_);
    showAmounts(o.amounts);
    if (o.straightToAdd) QTimer::singleShot(0, addButton(), [this] { addButton()->setFocus(); });
}

void NpaymentScreen::ratesLeft() {
    const CollectionRates r = rates();
    form_->setValue(P::total_rat, scaledValue(r.total().thousandths()));
    showAmounts(amountsFor(Money::fromPaise(form_->value(P::amount).toLongLong()), r));
}

void NpaymentScreen::amountsLeft() {
    qint64 total = 0;
    for (const QString& f : kAmounts)
        total += form_->value(f).toLongLong();
    form_->setValue(P::total_tds, scaledValue(total));
}

// The due date is derived from the date and the year. add() and modify() call this too, in case
// the button was reached without leaving the date box.
void NpaymentScreen::dateLeft() {
    form_->setValue(P::due_date, dueDate(form_->value(P::date).toDate(), book_.year()));
}

bool NpaymentScreen::dnoOnDate() {
    const QString dno = documentNumber(box(P::dno)->text());
    // A blank number is not looked up in the book; refuseDno() reports it as blank.
    const DnoRefusal r = refuseDno(dno, !dno.isEmpty() && book_.dnoExists(dno));
    if (r == DnoRefusal::None) return true;
    // Moved once the entering is over: a focus change inside it is undone by the window.
    focusFieldLater(P::dno);
    if (r == DnoRefusal::Blank)
        ctx_.messages.stop(kDnoBlank, QStringLiteral("NIMBRAL"), this);
    else if (r == DnoRefusal::Reserved)
        ctx_.messages.info(kDnoReserved, QStringLiteral("NIMBRAL"), this);
    else
        ctx_.messages.show({MessageKind::Plain, QStringLiteral("NIMBRAL"), kDnoExists}, this);
    return false;
}

// ---- entry

CollectionEntry NpaymentScreen::entry() const {
    const QVariantMap r = form_->record();
    auto paise = [&r](const QString& f) { return Money::fromPaise(r.value(f).toLongLong()); };
    CollectionEntry e;
    e.dno = documentNumber(r.value(P::dno).toString());
    e.ocode = r.value(P::ocode).toString().trimmed();
    e.oname = r.value(P::oname).toString().trimmed();
    e.date = r.value(P::date).toDate();
    e.dueDate = dueDate(e.date, book_.year());
    e.narr = r.value(P::narr).toString();
    e.amount = paise(P::amount);
    e.amounts = {paise(P::tax), paise(P::sur), paise(P::cess)};
    e.rates = rates();
    return e;
}

void NpaymentScreen::showStop(const Checks& checks) {
    // Collectee failures go back to the search box the collectee is chosen from.
    const bool payee = checks.firstField == P::oname || checks.firstField == P::ocode;
    // The name and code boxes are read-only, so focus there would leave the user with nothing to
    // type in.
    focusField(payee ? kPayeeSearch : checks.firstField);
    ctx_.messages.stop(checks.text(), QStringLiteral("NIMBRAL"), this);
}

void NpaymentScreen::modeChanged(Mode m) {
    setEditable(box(P::dno), m == Mode::Adding);
}

// Everything typed, the collectee and its previous payments.
void NpaymentScreen::clearAll() {
    const QString last = box(kLastDno)->text();
    form_->clear();
    box(kLastDno)->setText(last);
    payeeSearch_->clear();
    status_ = 0;
    setRatesTyped(false);
}

// What one collection of a run of them has of its own.
void NpaymentScreen::clearForNext() {
    // The date, collectee, rates and previous payments stay, so several payments to one collectee
    // can be entered in a row.
    for (const QString& f : {P::dno, P::narr, P::amount, P::tax, P::sur, P::cess, P::total_tds})
        box(f)->clear();
}

// ---- the list

NpaymentScreen::Order NpaymentScreen::order() const {
    // The numbers follow the order in which buildControls() added the items: 0 document number, 1
    // date, 2 party name. Date also serves when nothing is selected.
    switch (sortBy_->currentIndex()) {
    case 0:
        return Order::DocumentNo;
    case 2:
        return Order::PartyName;
    default:
        return Order::Date;
    }
}

void NpaymentScreen::loadList() {
    // An empty code asks for the payments of all collectees.
    collections_->load(book_, order(), limited_ ? limitedTo_ : QString());
    showOrder();
}

// The rows held are ordered again; nothing is read.
void NpaymentScreen::sortList() {
    collections_->sortBy(order());
    showOrder();
}

void NpaymentScreen::showOrder() {
    // By party name the name comes first.
    QHeaderView* header = list_->horizontalHeader();
    // The name is column 2 of the model. Only its place on screen moves, to 0 for party name order
    // and back to 2 otherwise, so column numbers in the model stay valid. When it is already in
    // place nothing is moved.
    const int nameAt = order() == Order::PartyName ? 0 : 2;
    if (header->visualIndex(2) != nameAt) header->moveSection(header->visualIndex(2), nameAt);
    toLastRow();
}

void NpaymentScreen::toLastRow() {
    const int rows = collections_->rowCount();
    // An empty list has no last row to make current.
    if (rows == 0) return;
    const QModelIndex last = collections_->index(rows - 1, 0);
    list_->setCurrentIndex(last);
    list_->scrollTo(last);
}

// The collection as the list shows it: in its place by the order, or gone from a list
// limited to another collectee.
void NpaymentScreen::putLine(qint64 recno) {
    if (const auto line = book_.listed(recno, limited_ ? limitedTo_ : QString()))
        collections_->put(*line);
    else
        collections_->remove(recno);
}

void NpaymentScreen::loadedChanged() {
    const qint64 recno = loaded();
    const Refusal now = book_.refusal(recno, loadedRow());
    if (now == Refusal::None) return;
    cancel();
    if (now != Refusal::Gone) load(recno);
}

void NpaymentScreen::showListPage() {
    // The payee matches come first if both searches are showing. The numbers are the pages in the
    // order buildControls() added them.
    listArea_->setCurrentIndex(payeeSearch_->showing() ? 1 : nameSearch_->showing() ? 2 : 0);
}

void NpaymentScreen::limitTo(int index) {
    if (index < 0 || index >= totmast_.size()) return;
    // Code and flag are set before loadList(), which reads them both.
    limitedTo_ = totmast_.at(index).ocode;
    limited_ = true;
    nameSearch_->clear();
    loadList();
    // The limit stays on even when nothing is found; the focus returns to the search box so that
    // another name can be tried, and Clear Search lifts the limit.
    if (collections_->rowCount() == 0) {
        nameSearch_->box()->setFocus();
        ctx_.messages.info(QStringLiteral("No entry to display"), QStringLiteral("NIMBRAL"), this);
        return;
    }
    list_->setFocus();
}

// ---- buttons

void NpaymentScreen::add() {
    if (mode() != Mode::Adding) return;
    if (reservedForImport(box(P::dno)->text())) {
        box(P::dno)->setFocus();
        ctx_.messages.info(kDnoReserved, QStringLiteral("NIMBRAL"), this);
        return;
    }
    dateLeft();
    const CollectionEntry e = entry();
    const Checks c = book_.checkAdd(e, totmast_.holds(e.ocode, e.oname));
    if (!c.ok()) {
        showStop(c);
        return;
    }
    const auto recno = appended([&] { return book_.add(e); }, P::dno);
    if (!recno) return;
    showPrevious(e.ocode);
    box(kLastDno)->setText(e.dno);
    putLine(*recno);
    toLastRow();
    clearForNext();
    box(P::dno)->setFocus();
}

void NpaymentScreen::modify() {
    if (mode() != Mode::Changing) return;
    // Asked before the checks, so an adjusted collection says so whatever was typed; the book
    // asks again inside its unit.
    if (refused(book_.refusal(loaded(), loadedRow()), kAdjustedModify)) return;
    dateLeft();
    const CollectionEntry e = entry();
    const Checks c = book_.checkModify(e, totmast_.holds(e.ocode, e.oname));
    if (!c.ok()) {
        showStop(c);
        return;
    }
    const qint64 recno = loaded();
    if (refused(book_.modify(recno, e, loadedRow()), kAdjustedModify)) return;
    putLine(recno);
    cancel();
}

void NpaymentScreen::remove() {
    if (mode() != Mode::Changing) return;
    const qint64 recno = loaded();
    // Asked before the question, so an adjusted collection says so first; the book asks again.
    if (refused(book_.refusal(recno, loadedRow()), kAdjustedDelete)) return;
    if (!askDelete()) return;
    if (refused(book_.remove(recno, loadedRow()), kAdjustedDelete)) return;
    collections_->remove(recno);
    cancel();
    // The one deleted may have been the last added.
    box(kLastDno)->setText(book_.lastDno());
}

bool NpaymentScreen::refused(Refusal why, const QString& adjusted) {
    switch (why) {
    case Refusal::None:
        return false;
    case Refusal::Adjusted:
        ctx_.messages.stop(adjusted, QStringLiteral("NIMBRAL"), this);
        cancel();
        return true;
    default:
        // A refusal a collection never meets is taken as a change by another user.
        if (!changedMeanwhile(why)) changedMeanwhile(Refusal::Changed);
        return true;
    }
}

// The common way back to an empty form, used after a change, a removal and a cleared search. It is
// also what releases a held form, so that the window can close.
void NpaymentScreen::cancel() {
    setMode(Mode::Adding);
    held_ = false;
    clearAll();
    box(P::dno)->setFocus();
}

void NpaymentScreen::clearSearch() {
    nameSearch_->clear();
    // The limit is lifted before loadList(), which would otherwise read the limited list again.
    limited_ = false;
    limitedTo_.clear();
    loadList();
    cancel();
}

void NpaymentScreen::load(qint64 recno) {
    const auto stored = recno ? book_.get(recno) : std::nullopt;
    if (!stored) return;
    const CollectionEntry& e = stored->entry;
    payeeSearch_->clear();
    const Collectee* c = totmast_.byCode(e.ocode);
    form_->fill({{P::dno, e.dno},
                 {P::date, e.date},
                 {P::due_date, e.dueDate},
                 {P::oname, e.oname},
                 {P::ocode, e.ocode},
                 {kPanno, c ? c->panno : QString()},
                 {P::narr, e.narr},
                 {P::amount, scaledValue(e.amount.paise())}});
    status_ = c ? c->rates.status : 0;
    setRatesTyped(c && ratesTyped(c->rates));
    showRates(e.rates);
    showAmounts(e.amounts);
    showPrevious(e.ocode);
    setMode(Mode::Changing);
    setLoaded(stored->recno, stored->row);
    if (!stored->adjusted()) {
        box(P::date)->setFocus();
        return;
    }
    ctx_.messages.stop(adjustedOnLoad(stored->ddno, stored->dpDate), QStringLiteral("NIMBRAL"),
                       this);
    setMode(Mode::Adding);
    held_ = true;
    clearForNext();
    box(P::dno)->setFocus();
}

} // namespace nimbral::ui::transactions
