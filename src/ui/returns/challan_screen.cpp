#include "ui/returns/challan_screen.h"

#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/press_checks.h"
#include "ui/common/screen_frame.h"
#include "ui/returns/tcs_challan.h"

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui::returns {

namespace {

namespace core = nimbral::returns;
namespace W = core::challan_field;

const QString kTitle = QStringLiteral("Challan");
// These keys stand beside those taken from core::challan_field. Sharing the latter with core means
// that the field a check blames can be compared with a key here and given the cursor directly.
const QString kCompany = QStringLiteral("company");
const QString kSection = QStringLiteral("section");
const QString kPyCode = QStringLiteral("py_code");
const QString kTypePy = QStringLiteral("type_py");
const QString kSur = QStringLiteral("sur");
const QString kCess = QStringLiteral("cess");
const QString kInt = QStringLiteral("int");
const QString kPen = QStringLiteral("pen");
const QString kTotal = QStringLiteral("total");
const QString kCoDeducte = QStringLiteral("co_deducte");
const QString kCash = QStringLiteral("cash");

const QString kChequeNo = QStringLiteral("Cheque No.");
const QString kAccountNo = QStringLiteral("Account No.");

// Keeps the order of challanCodes(), so a row of the section list is also an index into the codes.
// chooseSection() depends on that, so the texts must not be sorted or filtered here.
QStringList sectionTexts() {
    QStringList out;
    for (const core::PaymentCode& c : core::challanCodes())
        out << c.text;
    return out;
}

FieldSpec field(const QString& name, const QString& caption, FieldKind kind = FieldKind::Text,
                int width = -1) {
    FieldSpec f = entryField(name, caption, kind, width);
    f.decimals = 0;
    return f;
}

FieldSpec digits(const QString& name, const QString& caption, int width) {
    FieldSpec f = field(name, caption, FieldKind::Number, width);
    f.allowed = QStringLiteral("\\d*");
    return f;
}

QList<FieldSpec> fieldTable() {
    FieldSpec number = field(W::cheque, kChequeNo, FieldKind::Text, 15);
    number.allowed = QStringLiteral("\\d*");
    return {
        field(kCompany, QStringLiteral("Company Name"), FieldKind::Text, 90),
        listField(kSection, QStringLiteral("Section"), sectionTexts()),
        field(kPyCode, QStringLiteral("Payment Code"), FieldKind::Text, 3),
        listField(kTypePy, QStringLiteral("Type of Payment :"),
                  {QStringLiteral("TDS/TCS Payable by Taxpayer  (200)"),
                   QStringLiteral("TDS/TCS Regular Assessment (Raised by I.T. Deptt.)   (400)")},
                  {true, false}),
        field(W::date, QStringLiteral("Date of Challan "), FieldKind::Date),
        digits(W::tax, QStringLiteral("Income Tax "), 10),
        digits(kSur, QStringLiteral("SurCharge "), 10),
        digits(kCess, QStringLiteral("Education Cess "), 10),
        digits(kInt, QStringLiteral("Interest "), 10),
        digits(kPen, QStringLiteral("Penalty "), 10),
        digits(kTotal, QStringLiteral("Total"), 11),
        listField(kCoDeducte, QStringLiteral("Deductees Type"),
                  {QStringLiteral("Company"), QStringLiteral("Non-Company")}, {true, false}),
        listField(
            kCash, QStringLiteral("Paid "),
            {QStringLiteral("Cash"), QStringLiteral("Debited to A/c"), QStringLiteral("Cheque")},
            {int(core::WayOfPayment::Cash), int(core::WayOfPayment::Debited),
             int(core::WayOfPayment::Cheque)}),
        number,
        field(W::drawn, QStringLiteral("Drawn on "), FieldKind::Text, 50),
        field(W::ch_date, QStringLiteral("Dated"), FieldKind::Date),
    };
}

} // namespace

ChallanScreen::ChallanScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("detail"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("Challan Details"));
    form_ = std::make_unique<EntryForm>(*this, QString(), fieldTable());
    build();
    // The boxes that the rules hang on must exist by now, and the starting values come after, so
    // the order is form, build(), wireRules(), values.
    wireRules();

    const Session& s = ctx.session;
    // Both arguments go into one arg() call, which fills the places in a single pass, so a %2
    // inside a company name stays as text.
    form_->setValue(kCompany, QStringLiteral("%1 (%2)").arg(s.xcname.trimmed(), s.xccode));
    chooseSection(0);
    sectionHint_.clear(); // the hint shows a section only once one is chosen
    showStatus(QString());
    const QDate today = ctx.clock.today();
    form_->setValue(W::date, today);
    form_->setValue(W::ch_date, today);
    for (const QString& f : {W::tax, kSur, kCess, kInt, kPen})
        form_->setValue(f, 0);
    showTotal();
    form_->setValue(kCoDeducte, core::companyDeducteesByDefault(s.xcat));
    form_->setValue(kCash, int(core::WayOfPayment::Cheque));
    // A list signals only a change of row. If Cheque was already current, the line above triggers
    // nothing, so the labels and boxes are set here in either case.
    showWayOfPayment();
}

// Defined here because the header only declares EntryForm, and unique_ptr needs the whole type to
// delete it.
ChallanScreen::~ChallanScreen() = default;

void ChallanScreen::build() {
    for (const QString& f : {kCompany, kPyCode, kTotal}) {
        form_->box(f)->setReadOnly(true);
        form_->box(f)->setFocusPolicy(Qt::NoFocus);
    }
    // The section texts are long; the hint line shows the chosen one in full.
    QComboBox* section = form_->list(kSection);
    section->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    section->setMinimumContentsLength(70);
    form_->box(kCompany)->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    const int charWidth = fontMetrics().averageCharWidth();
    for (const QString& f : {W::tax, kSur, kCess, kInt, kPen, kTotal})
        form_->box(f)->setAlignment(Qt::AlignRight);
    for (const QString& f : {kPyCode, W::date, W::ch_date})
        form_->box(f)->setMaximumWidth(charWidth * 14);
    form_->box(W::cheque)->setMaximumWidth(charWidth * 22);

    auto* top = form_->layout({kCompany, kSection, kPyCode, kTypePy, W::date});

    auto* amounts = new QGroupBox(QStringLiteral("Details of Payments"), this);
    amounts->setObjectName(QStringLiteral("payments"));
    amounts->setLayout(form_->layout({W::tax, kSur, kCess, kInt, kPen, kTotal}));

    // These rows are put together by hand because showWayOfPayment() needs the three labels, to
    // rename the first and to hide each along with its box.
    auto* paid = new QFormLayout;
    paid->addRow(QStringLiteral("Deductees Type"), form_->control(kCoDeducte));
    paid->addRow(QStringLiteral("Paid "), form_->control(kCash));
    auto label = [this](const QString& field, const QString& text) {
        auto* l = new QLabel(text, this);
        l->setObjectName(field + QStringLiteral("_label"));
        return l;
    };
    numberLabel_ = label(W::cheque, kChequeNo);
    drawnLabel_ = label(W::drawn, QStringLiteral("Drawn on "));
    dateLabel_ = label(W::ch_date, QStringLiteral("Dated"));
    paid->addRow(numberLabel_, form_->control(W::cheque));
    paid->addRow(drawnLabel_, form_->control(W::drawn));
    paid->addRow(dateLabel_, form_->control(W::ch_date));
    form_->box(W::drawn)->setMinimumWidth(charWidth * 40);

    auto* middle = new QHBoxLayout;
    middle->addWidget(amounts);
    middle->addSpacing(20);
    middle->addLayout(paid, 1);

    view_ = new QPushButton(QStringLiteral("View"), this);
    view_->setObjectName(QStringLiteral("view"));
    view_->setAutoDefault(true);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setAutoDefault(true);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(view_);
    buttons->addWidget(cancel_);
    buttons->addStretch();

    hint_ = new QLabel(this);
    hint_->setObjectName(QStringLiteral("statusbar"));
    hint_->setFrameShape(QFrame::StyledPanel);
    hint_->setMinimumHeight(fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addLayout(middle);
    layout->addLayout(buttons);
    layout->addWidget(hint_);
    watchControls();
}

void ChallanScreen::wireRules() {
    connect(form_->list(kSection), &QComboBox::currentIndexChanged, this,
            &ChallanScreen::chooseSection);
    connect(form_->list(kCash), &QComboBox::currentIndexChanged, this,
            &ChallanScreen::showWayOfPayment);
    for (const QString& f : {W::tax, kSur, kCess, kInt, kPen})
        hooks().onLeave(form_->box(f), [this] {
            showTotal();
            return true;
        });

    hooks().onEnter(form_->box(W::tax), [this] {
        if (const auto refused = core::checkEnterTax(entry())) warn(*refused, W::date);
    });
    hooks().onEnter(form_->box(W::drawn), [this] {
        if (const auto refused = core::checkEnterDrawn(entry())) warn(*refused, W::cheque);
    });
    hooks().onLeave(form_->box(W::ch_date), [this] {
        // Going to Cancel leaves the screen; nothing needs finishing first.
        if (QApplication::focusWidget() == cancel_) return true;
        const Checks c = core::checkLeaveChequeDate(entry());
        if (c.ok()) return true;
        // While the flag is up, reachView() turns View down without running its own checks. The
        // zero timer lowers it again from the event loop; being bound to this, it does not fire
        // once the screen is gone.
        redirected_ = true;
        QTimer::singleShot(0, this, [this] { redirected_ = false; });
        ctx_.messages.warning(c.text(), kTitle, this);
        if (c.firstField == W::ch_date) return false;
        focusFieldLater(c.firstField);
        return true;
    });

    viewChecks_ = new PressChecks(*this, view_, [this] { return reachView(); });
    view_->installEventFilter(this);
    connect(view_, &QPushButton::clicked, this, &ChallanScreen::view);
    connect(cancel_, &QPushButton::clicked, this, [this] { closeScreen(); });
}

void ChallanScreen::showEvent(QShowEvent* ev) {
    Screen::showEvent(ev);
    // Only the first show sets the frame and puts the cursor on Section. The flag goes up before
    // setCloseBox() because that call leads back into this method, which would otherwise start the
    // same work again.
    if (framed_) return;
    // Changing the frame shows the screen again.
    framed_ = true;
    setCloseBox(this, false);
    focusField(kSection);
}

bool ChallanScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == view_) {
        if (ev->type() == QEvent::Enter)
            showStatus(QStringLiteral("Click Here to View Report"));
        else if (ev->type() == QEvent::Leave)
            showStatus(sectionHint_);
    }
    return Screen::eventFilter(obj, ev);
}

// A list with no current row reports -1; that and any row past the codes leave the payment code
// and the hint as they were.
void ChallanScreen::chooseSection(int index) {
    const auto& codes = core::challanCodes();
    if (index < 0 || index >= codes.size()) return;
    form_->setValue(kPyCode, codes[index].code);
    sectionHint_ = codes[index].text;
    showStatus(sectionHint_);
}

// Cash hides the number, the bank and the date; Debited shows the number, as Account No., and the
// bank; Cheque shows all three. Hiding does not empty a box, so entry() still returns what was
// typed before the switch.
void ChallanScreen::showWayOfPayment() {
    const auto way = core::WayOfPayment(form_->value(kCash).toInt());
    const bool cash = way == core::WayOfPayment::Cash;
    numberLabel_->setText(way == core::WayOfPayment::Debited ? kAccountNo : kChequeNo);
    for (QWidget* w : {static_cast<QWidget*>(numberLabel_), form_->control(W::cheque),
                       static_cast<QWidget*>(drawnLabel_), form_->control(W::drawn)})
        w->setVisible(!cash);
    const bool cheque = way == core::WayOfPayment::Cheque;
    dateLabel_->setVisible(cheque);
    form_->control(W::ch_date)->setVisible(cheque);
}

void ChallanScreen::showTotal() {
    form_->setValue(kTotal, QVariant::fromValue<qint64>(core::challanTotal(entry())));
}

void ChallanScreen::warn(const QString& text, const QString& field) {
    ctx_.messages.warning(text, kTitle, this);
    focusFieldLater(field);
}

// An empty amount reads as 0, because toLongLong() gives 0 for what is no number. Section is the
// row, -1 when none is chosen, and the number and bank are passed on as typed, even from hidden
// boxes.
core::ChallanEntry ChallanScreen::entry() const {
    core::ChallanEntry e;
    e.section = form_->list(kSection)->currentIndex();
    e.type_py = form_->value(kTypePy).toBool();
    e.co_deducte = form_->value(kCoDeducte).toBool();
    e.date = form_->value(W::date).toDate();
    e.tax = form_->value(W::tax).toLongLong();
    e.sur = form_->value(kSur).toLongLong();
    e.cess = form_->value(kCess).toLongLong();
    e.int_ = form_->value(kInt).toLongLong();
    e.pen = form_->value(kPen).toLongLong();
    e.cash = core::WayOfPayment(form_->value(kCash).toInt());
    e.cheque = form_->box(W::cheque)->text();
    e.drawn = form_->box(W::drawn)->text();
    e.ch_date = form_->value(W::ch_date).toDate();
    return e;
}

// Runs no checks, so view() calls it only after checkView() has passed. The company details come
// from the global tables and the session, not from the box on the screen.
core::Challan ChallanScreen::challan() const {
    store::Tables global(ctx_.global);
    return core::makeChallan(core::challanCompany(global, ctx_.session), entry());
}

// The flag is tested first: after a leave rule has moved the cursor, the checks here must not add
// a message of their own.
bool ChallanScreen::reachView() {
    if (redirected_) return false;
    return showChecks(core::checkView(entry()), kTitle);
}

void ChallanScreen::view() {
    viewChecks_->take();
    showTotal();
    if (!showChecks(core::checkView(entry()), kTitle)) return;
    // The report is built while the boxes can still be read, and it keeps its own copy of the
    // record.
    const Report report = tcsReport(challan());
    // Taken out before closeScreen(), after which no member is touched. A screen that is its own
    // window gives no owner, so the preview is not tied to a window that is closing.
    Messages* messages = &ctx_.messages;
    QWidget* owner = window() != this ? window() : nullptr;
    closeScreen();
    previewReport(report, messages, owner);
}

} // namespace nimbral::ui::returns
