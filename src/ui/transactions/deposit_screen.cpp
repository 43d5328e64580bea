#include "ui/transactions/deposit_screen.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/masters/collection_code.h"
#include "core/store/fields.h"
#include "core/transactions/adjustment.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/list_model.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui::transactions {

using namespace nimbral::transactions;
namespace D = fld::dp_trans;

namespace {

const QString kLastDno = QStringLiteral("lastdno");
const QString kTitle = QStringLiteral("NIMBRAL");

// Whole rupees, decimals as the catalogue has them.
FieldSpec rupees(const QString& name, const QString& caption) {
    return entryField(name, caption, FieldKind::Number, 10, QStringLiteral("\\d{0,10}"));
}

QList<FieldSpec> fieldTable(const QString& year) {
    FieldSpec dno = entryField(D::dno, QStringLiteral("Document No"), FieldKind::Text, 10,
                               QStringLiteral("[A-Za-z0-9]*"));
    dno.letterCase = text::LetterCase::Upper;
    FieldSpec month = entryField(D::month, QStringLiteral("Month"), FieldKind::List);
    for (int m = 1; m <= 12; ++m) {
        month.items << kMonthNames[m - 1];
        month.values << m;
    }
    return {
        dno,
        month,
        entryField(D::dp_date, QStringLiteral("Date of deposit"), FieldKind::Date),
        entryField(D::bank_name, QStringLiteral("Name of the Bank Branch"), FieldKind::List),
        entryField(D::bank_add1, QString()),
        entryField(D::bankcode, QStringLiteral("BSR Code / Form 24G Recpt No"), FieldKind::Text,
                   kBsrLength, QStringLiteral("\\d*")),
        entryField(D::challan, QStringLiteral("Challan Sr. No / DDO Sr No"), FieldKind::Text, 5,
                   QStringLiteral("\\d*")),
        entryField(D::cheque, QStringLiteral("Cheque Number"), FieldKind::Number, 6),
        rupees(D::tds, QStringLiteral("TDS")),
        rupees(D::surcharge, QStringLiteral("Surcharge")),
        rupees(D::cess, QStringLiteral("Cess")),
        // The late-filing fee's section is the year's law's.
        rupees(D::fee, QStringLiteral("Fee-u/s ") + calendar::rules(year).feeSection),
        rupees(D::interest, QStringLiteral("Interest")),
        rupees(D::others, QStringLiteral("Others")),
        entryField(D::amount, QStringLiteral("Total Deposit"), FieldKind::Number, 12),
        entryField(kLastDno, QStringLiteral("Last DNO Added"), FieldKind::Text, 10),
    };
}

// In the order of DepositAmounts.
const QStringList kAmounts = {D::tds, D::surcharge, D::cess, D::fee, D::interest, D::others};
// What an adjusted deposit keeps: its adjustments were matched against these.
const QStringList kAdjustedPart = {D::month, D::tds,      D::surcharge, D::cess,
                                   D::fee,   D::interest, D::others};
// These boxes are filled by the code alone: the bank's address from the chosen bank, the total
// from the six amounts, the last number from the book.
const QStringList kReadOnly = {D::bank_add1, D::cheque, D::amount, kLastDno};

const QList<ListColumn> kColumns = {
    {QStringLiteral("Document No"), 11},       {QStringLiteral("Month"), 10},
    {QStringLiteral("Date of deposit"), 11},   {QStringLiteral("BSR Code"), 8},
    {QStringLiteral("Serial Number"), 6},      {QStringLiteral("TDS"), 11, true},
    {QStringLiteral("Interest"), 10, true},    {QStringLiteral("Others"), 10, true},
    {QStringLiteral("Total Deposit"), 0, true}};

QString wholeRupees(Money m) {
    return QString::number(m.rupees());
}

ListRow rowOf(const DepositLine& l) {
    return {l.recno,
            {l.dno, l.month >= 1 && l.month <= 12 ? kMonthNames[l.month - 1] : QString(),
             dmy(l.dpDate), l.bankcode, l.challan, wholeRupees(l.tds), wholeRupees(l.interest),
             wholeRupees(l.others), wholeRupees(l.amount)}};
}

// The code the screen's deposits are stored under; the mixed screen sets it for the session.
QString sectionOf(AppContext& ctx, DepositScreen::Kind kind) {
    if (kind == DepositScreen::Kind::Mixed) ctx.session.xsec = kMixedSection;
    return ctx.session.xsec;
}

} // namespace

DepositScreen::DepositScreen(AppContext& ctx, Kind kind, QWidget* parent)
    : EntryListScreen(
          ctx, kind == Kind::Mixed ? QStringLiteral("consdeposit") : QStringLiteral("deposit"),
          Needs::Company, parent),
      kind_(kind), company_(ctx.company()), global_(ctx.global),
      book_(company_, ctx.session.xccode, ctx.session.xyear, sectionOf(ctx, kind)) {
    if (kind == Kind::Mixed)
        setWindowTitle(QStringLiteral("Challan deposit MIX - Single Challan against all Section"));
    else
        setWindowTitle(QStringLiteral("Challan deposit ") + ctx.session.xsecd.trimmed() +
                       QStringLiteral(" - Code (") +
                       nimbral::masters::codeLabelOf(global_, ctx.session.xyear, ctx.session.xsec) +
                       QStringLiteral(")"));
    buildControls();
    wireRules();

    form_->setValue(D::month, 1);
    form_->setValue(D::dp_date, ctx.clock.today());
    box(kLastDno)->setText(book_.lastDno());
    loadBanks();
    setMode(Mode::Adding);
    clearForNext();
    loadList();
    box(D::dno)->setFocus();
    book_.announceTo(ctx.changes.get());
    listenTo(QStringLiteral("dp_trans"), &book_);
    bankNotices_ = std::make_unique<Listening>(ctx.changes, [this](const Change& c) {
        if (c.table == company::kBankTable) banksChanged();
    });
}

// Defined here, where EntryForm is a complete type; the header only declares it, and the
// unique_ptr could not delete it there.
DepositScreen::~DepositScreen() = default;

QLineEdit* DepositScreen::box(const QString& name) const {
    return form_->box(name);
}

QComboBox* DepositScreen::banks() const {
    return form_->list(D::bank_name);
}

void DepositScreen::buildControls() {
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("dp_trans"),
                                        fieldTable(ctx_.session.xyear));
    bookEntry_ = new QCheckBox(QStringLiteral("Book entry (Form 24G)"), this);
    bookEntry_->setObjectName(D::book_entry);
    // Only governments pay by book entry; no one else sees the box.
    bookEntry_->setVisible(bookEntryOffered(ctx_.session.xcat));
    for (const QString& f : kReadOnly)
        setEditable(box(f), false);
    for (const QString& f : kAmounts)
        box(f)->setAlignment(Qt::AlignRight);
    box(D::amount)->setAlignment(Qt::AlignRight);

    addButton(QStringLiteral("add"), QStringLiteral("Add"));
    modifyButton(QStringLiteral("modify"), QStringLiteral("Modify"));
    deleteButton(QStringLiteral("delete"), QStringLiteral("Delete"));
    cancelButton(QStringLiteral("cancel"), QStringLiteral("Cancel"));

    deposits_ = new ListModel(kColumns, this);
    list_ = makeListView(this, QStringLiteral("deposits"), deposits_);

    // Three pairs of caption and box to a row.
    auto* grid = new QGridLayout;
    grid->setVerticalSpacing(4);
    auto put = [&](int row, int pair, const QString& name, int span = 1) {
        auto* label = new QLabel(form_->fieldSpec(name)->caption, this);
        label->setBuddy(form_->control(name));
        grid->addWidget(label, row, pair * 2);
        grid->addWidget(form_->control(name), row, pair * 2 + 1, 1, span * 2 - 1);
    };
    put(0, 0, D::dno);
    put(0, 1, D::month);
    put(0, 2, D::dp_date);
    put(1, 0, D::bank_name, 2);
    put(1, 2, D::bankcode);
    grid->addWidget(box(D::bank_add1), 2, 1, 1, 3);
    grid->addWidget(bookEntry_, 2, 4, 1, 2);
    put(3, 0, D::challan);
    put(3, 1, D::cheque);
    put(3, 2, kLastDno);
    put(4, 0, D::tds);
    put(4, 1, D::surcharge);
    put(4, 2, D::cess);
    put(5, 0, D::fee);
    put(5, 1, D::interest);
    put(5, 2, D::others);
    put(6, 2, D::amount);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {addButton(), modifyButton(), deleteButton(), cancelButton()})
        buttons->addWidget(b);
    buttons->addStretch();
    grid->addLayout(buttons, 7, 0, 1, 6);

    const int rowHeight = list_->verticalHeader()->defaultSectionSize();
    list_->setMinimumHeight(list_->horizontalHeader()->sizeHint().height() + 12 * rowHeight);
    list_->setMinimumWidth(100 * list_->fontMetrics().averageCharWidth());

    auto* outer = new QVBoxLayout(this);
    outer->addLayout(grid);
    outer->addWidget(new QLabel(QStringLiteral("Double Click to Modify / Delete"), this));
    outer->addWidget(list_, 1);

    // The order the keyboard walks.
    const QList<QWidget*> chain = {box(D::dno),       form_->control(D::month),
                                   box(D::dp_date),   bookEntry_,
                                   banks(),           box(D::bankcode),
                                   box(D::challan),   box(D::tds),
                                   box(D::surcharge), box(D::cess),
                                   box(D::fee),       box(D::interest),
                                   box(D::others),    addButton(),
                                   modifyButton(),    deleteButton(),
                                   cancelButton(),    list_};
    for (int i = 1; i < chain.size(); ++i)
        setTabOrder(chain[i - 1], chain[i]);
}

void DepositScreen::wireRules() {
    // The focus watcher is made first: made inside a rule it would upset that event's filters.
    reasons();
    // Caps Lock on: every letter typed on this screen is a capital.
    for (QLineEdit* e : findChildren<QLineEdit*>())
        hooks().upperCase(e);

    QLineEdit* dno = box(D::dno);
    hooks().onLeave(dno, [dno] {
        dno->setText(documentNumber(dno->text()));
        return true;
    });
    QWidget* month = form_->control(D::month);
    hooks().onEnter(month, [this, month] {
        if (mode() == Mode::Adding && reasons().byUser(month)) dnoOnMonth();
    });

    connect(bookEntry_, &QCheckBox::toggled, this, [this] { applyBookEntry(); });
    connect(banks(), &QComboBox::activated, this, [this](int i) { chooseBank(i); });
    hooks().onLeave(banks(), [this] {
        chooseBank(banks()->currentIndex());
        return true;
    });

    for (const QString& f : kAmounts)
        hooks().onLeave(box(f), [this] {
            showTotal();
            return true;
        });
    hooks().onEnter(box(D::tds), [this] { showTotal(); });

    connect(list_, &QTableView::activated, this,
            [this](const QModelIndex& i) { load(deposits_->rowAt(i.row()).key); });

    // Last, so the focus watcher sees each change before the rules act on it.
    watchControls();
}

void DepositScreen::closeEvent(QCloseEvent* ev) {
    // The next per-code screen asks for its code afresh.
    ctx_.session.xsec.clear();
    Screen::closeEvent(ev);
}

// ---- bank

void DepositScreen::loadBanks() {
    // An index into banks_ is also an index into the combo box. The two are filled together here
    // and extended together in bankIndexFor(), and chooseBank() depends on it.
    banks_ = depositBanks(global_);
    QStringList names;
    for (const company::Bank& b : banks_)
        names << b.bank_name;
    form_->setItems(D::bank_name, names);
    // Selecting by code does not raise activated, so the first bank's code and address are filled
    // in by a direct call.
    if (!banks_.isEmpty()) {
        banks()->setCurrentIndex(0);
        chooseBank(0);
    }
}

void DepositScreen::banksChanged() {
    const int i = banks()->currentIndex();
    const std::optional<company::Bank> chosen =
        i >= 0 && i < banks_.size() ? std::optional(banks_[i]) : std::nullopt;
    banks_ = depositBanks(global_);
    QStringList names;
    for (const company::Bank& b : banks_)
        names << b.bank_name;
    form_->setItems(D::bank_name, names);
    if (!chosen) {
        banks()->setCurrentIndex(-1);
        return;
    }
    DepositEntry was;
    was.bankName = chosen->bank_name;
    was.bankcode = chosen->bankcode;
    was.bankAdd1 = chosen->bank_add1;
    banks()->setCurrentIndex(bankIndexFor(was));
}

void DepositScreen::chooseBank(int index) {
    // With nothing selected the combo box gives -1; the code and address boxes then keep what they
    // hold.
    if (index < 0 || index >= banks_.size()) return;
    form_->fill({{D::bankcode, banks_[index].bankcode}, {D::bank_add1, banks_[index].bank_add1}});
}

// The bank of a stored deposit in the list; one no longer in the bank master is offered too,
// so rewriting the deposit keeps it.
int DepositScreen::bankIndexFor(const DepositEntry& e) {
    const QString name = e.bankName.trimmed();
    // A deposit stored without a bank name shows no selection, and entry() gives an empty name
    // back for it.
    if (name.isEmpty()) return -1;
    int byName = -1;
    for (int i = 0; i < banks_.size(); ++i) {
        if (banks_[i].bank_name.trimmed() != name) continue;
        // Branches may share a name, so name and BSR code together win. With two entries of one
        // name coded 111 and 222, a deposit coded 222 gets the second, and one coded 333 falls
        // back to the first.
        if (banks_[i].bankcode == e.bankcode.trimmed()) return i;
        if (byName < 0) byName = i;
    }
    if (byName >= 0) return byName;
    // Added to the array and the combo box alike, so that the indexes still agree. The bank stays
    // on offer while the screen is open, and the next deposit of that name finds it here.
    banks_.append({e.bankcode.trimmed(), name, e.bankAdd1});
    banks()->addItem(name);
    return int(banks_.size()) - 1;
}

// A book entry has no bank: the bank list is emptied and shut, and the BSR box takes the
// Form 24G receipt number. Back to a bank deposit, the first bank is offered again.
void DepositScreen::applyBookEntry() {
    const bool book = bookEntry();
    if (book) {
        banks()->setCurrentIndex(-1);
        form_->fill({{D::bankcode, QString()}, {D::bank_add1, QString()}});
    } else if (banks()->currentIndex() < 0 && !banks_.isEmpty()) {
        banks()->setCurrentIndex(0);
        chooseBank(0);
    }
    banks()->setEnabled(!book);
}

bool DepositScreen::bookEntry() const {
    return bookEntry_->isChecked() && bookEntryOffered(ctx_.session.xcat);
}

// ---- amounts and number

void DepositScreen::showTotal() {
    form_->setValue(D::amount, scaledValue(entry().amounts.total().rupees()));
}

// Checks the typed number when the user moves on to the month; on refusal it sends the focus back
// and tells why.
bool DepositScreen::dnoOnMonth() {
    const QString dno = documentNumber(box(D::dno)->text());
    const auto usedIn = book_.dnoSection(dno);
    DnoRefusal r = refuseDno(dno, usedIn.has_value());
    // Mixed deposits may use numbers in the range held for imports. Such a number is judged again
    // only on whether it is taken: it is refused as existing if usedIn has a section, and accepted
    // otherwise.
    if (r == DnoRefusal::Reserved && kind_ == Kind::Mixed)
        r = usedIn ? DnoRefusal::Exists : DnoRefusal::None;
    if (r == DnoRefusal::None) return true;
    // Moved once the entering is over: a focus change inside it is undone by the window.
    focusFieldLater(D::dno);
    // usedIn is read only when the refusal is neither Reserved nor Blank, which leaves the number
    // that is already used somewhere.
    if (r == DnoRefusal::Reserved)
        ctx_.messages.info(kDnoReserved, kDnoReservedTitle, this);
    else
        ctx_.messages.stop(r == DnoRefusal::Blank ? kDnoBlank : dnoUsedIn(*usedIn), kTitle, this);
    return false;
}

// ---- entry

DepositEntry DepositScreen::entry() const {
    const QVariantMap r = form_->record();
    auto rupees = [&r](const QString& f) { return Money::fromRupees(r.value(f).toLongLong()); };
    DepositEntry e;
    e.dno = documentNumber(r.value(D::dno).toString());
    e.month = r.value(D::month).toInt();
    e.dpDate = r.value(D::dp_date).toDate();
    e.bookEntry = bookEntry();
    e.bankName = !e.bookEntry && banks()->currentIndex() >= 0 ? banks()->currentText() : QString();
    e.bankAdd1 = e.bookEntry ? QString() : r.value(D::bank_add1).toString();
    e.bankcode = r.value(D::bankcode).toString().trimmed();
    e.challan = r.value(D::challan).toString().trimmed();
    e.cheque = r.value(D::cheque).toLongLong();
    e.amounts = {rupees(D::tds), rupees(D::surcharge), rupees(D::cess),
                 rupees(D::fee), rupees(D::interest),  rupees(D::others)};
    return e;
}

void DepositScreen::modeChanged(Mode m) {
    setEditable(box(D::dno), m == Mode::Adding);
    // An adjusted deposit's amounts are shown greyed and take no focus: a click there left the
    // typing on the wrong box.
    for (const QString& f : kAdjustedPart) {
        setEditable(form_->control(f), m != Mode::Restricted);
        form_->control(f)->setEnabled(m != Mode::Restricted);
    }
}

// What one deposit of a run of them has of its own; month, date and bank carry over.
void DepositScreen::clearForNext() {
    box(D::dno)->clear();
    box(D::challan)->clear();
    QVariantMap zeros{{D::cheque, scaledValue(0)}, {D::amount, scaledValue(0)}};
    for (const QString& f : kAmounts)
        zeros.insert(f, scaledValue(0));
    form_->fill(zeros);
}

// ---- the list

void DepositScreen::loadList() {
    // lines_ and the rows of deposits_ run in parallel, the same deposit at the same position in
    // both. putLine() relies on this when it uses one position for the two.
    lines_.load(book_);
    QList<ListRow> rows;
    rows.reserve(lines_.size());
    for (const DepositLine& l : lines_.lines())
        rows.append(rowOf(l));
    deposits_->setRows(std::move(rows));
    list_->scrollToBottom();
}

// The deposit as the list shows it, in its place by date; gone when it is no longer stored
// or (heard from another screen) is another code's.
void DepositScreen::putLine(qint64 recno) {
    if (const int old = lines_.indexOf(recno); old >= 0) {
        lines_.removeAt(old);
        deposits_->removeKey(recno);
    }
    const auto stored = book_.get(recno);
    if (!stored || stored->section.trimmed() != book_.section().trimmed()) return;
    const auto line = book_.line(recno);
    if (!line) return;
    const int at = lines_.placeFor(*line);
    lines_.insertAt(at, *line);
    deposits_->insertRowAt(at, rowOf(*line));
    selectKey(list_, recno);
}

// ---- buttons

void DepositScreen::add() {
    if (mode() != Mode::Adding) return;
    // A typed number in the imports' range would collide with a later import.
    if (kind_ == Kind::PerCode && reservedForImport(box(D::dno)->text())) {
        box(D::dno)->setFocus();
        ctx_.messages.info(kDnoReserved, kDnoReservedTitle, this);
        return;
    }
    showTotal();
    const DepositEntry e = entry();
    const Checks c = book_.checkAdd(e, ctx_.session.xcat, ctx_.clock.today());
    if (!c.ok()) {
        focusField(c.firstField);
        ctx_.messages.stop(c.text(), kTitle, this);
        return;
    }
    const auto recno = appended([&] { return book_.add(e); }, D::dno);
    if (!recno) return;
    box(kLastDno)->setText(e.dno);
    putLine(*recno);
    clearForNext();
    box(D::dno)->setFocus();
}

void DepositScreen::modify() {
    if (mode() == Mode::Adding) return;
    showTotal();
    const DepositEntry e = entry();
    if (!showChecks(checkDepositModify(e, ctx_.session.xcat, ctx_.clock.today()), kTitle)) return;
    const qint64 recno = loaded();
    const DepositRefusal r = book_.modify(recno, e, loadedRow());
    if (changedMeanwhile(r)) return;
    switch (r) {
    case DepositRefusal::BelowPrevious:
        ctx_.messages.stop(kBelowPrevious, kTitle, this);
        break;
    case DepositRefusal::Adjusted:
        // Adjusted since it was loaded: only the date, bank, BSR code and serial may change.
        ctx_.messages.stop(kDepositAdjustedOnLoad, kTitle, this);
        break;
    default:
        putLine(recno);
        break;
    }
    cancel();
}

void DepositScreen::remove() {
    if (mode() == Mode::Adding) return;
    const qint64 recno = loaded();
    const DepositRefusal r = book_.remove(recno, loadedRow());
    if (changedMeanwhile(r)) return;
    switch (r) {
    case DepositRefusal::Adjusted:
        ctx_.messages.stop(kDepositAdjusted, kTitle, this);
        break;
    default:
        putLine(recno);
        break;
    }
    cancel();
}

// Also the last step of modify() and remove(). The month, date and bank of the deposit just
// handled stay in the form for the next one.
void DepositScreen::cancel() {
    setMode(Mode::Adding);
    clearForNext();
    box(D::dno)->setFocus();
}

void DepositScreen::load(qint64 recno) {
    const auto stored = recno ? book_.get(recno) : std::nullopt;
    if (!stored) return;
    const DepositEntry& e = stored->entry;
    {
        const QSignalBlocker block(bookEntry_);
        bookEntry_->setChecked(e.bookEntry);
    }
    banks()->setEnabled(!e.bookEntry);
    const int bank = e.bookEntry ? -1 : bankIndexFor(e);
    banks()->setCurrentIndex(bank);
    QVariantMap shown{{D::dno, e.dno},
                      {D::month, e.month},
                      {D::dp_date, e.dpDate},
                      {D::bank_add1, e.bankAdd1},
                      {D::bankcode, e.bankcode},
                      {D::challan, e.challan},
                      {D::cheque, scaledValue(e.cheque)},
                      {D::amount, scaledValue(stored->amount.rupees())}};
    const Money parts[] = {e.amounts.tds, e.amounts.surcharge, e.amounts.cess,
                           e.amounts.fee, e.amounts.interest,  e.amounts.others};
    for (int i = 0; i < kAmounts.size(); ++i)
        shown.insert(kAmounts[i], scaledValue(parts[i].rupees()));
    form_->fill(shown);
    const bool adjusted = book_.adjusted(e.dno);
    setMode(adjusted ? Mode::Restricted : Mode::Changing);
    setLoaded(stored->recno, stored->row);
    if (adjusted) {
        focusFieldLater(D::dp_date);
        ctx_.messages.stop(kDepositAdjustedOnLoad, kTitle, this);
        return;
    }
    form_->control(D::month)->setFocus();
}

} // namespace nimbral::ui::transactions
