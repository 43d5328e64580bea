#include "ui/company/company_form.h"

#include "core/company/open_company.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/text/pan_tan.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/list_model.h"
#include "ui/company/company_opening.h"

#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QStatusBar>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
namespace F = fld::company;
namespace F2 = fld::company2;
using text::LetterCase;

// The second table's name; fields that do not name it leave their table empty.
const QString kCompany2 = QStringLiteral("company2");
const QStringList kYesNo = {QStringLiteral("Y - Yes"), QStringLiteral("N - No")};
const QString kDigits = QStringLiteral("[0-9]*");

// The boxes in their tab order; the groups below lay them out in three columns.
QList<FieldSpec> companyFields(const company::CompanyLists& lists) {
    QStringList states, ministries, categories;
    QVariantList stateCodes, ministryCodes, positions;
    for (const auto& s : lists.states)
        states << s.name, stateCodes << s.code;
    for (const auto& m : lists.ministries)
        ministries << m.name, ministryCodes << m.code.toInt();
    for (int i = 0; i < company::categories().size(); ++i)
        categories << company::categories().at(i).text, positions << i + 1;
    const QVariantList yesNoFlags = {true, false};
    const QVariantList yesNoNumbers = {1, 2};
    const auto U = LetterCase::Upper, P = LetterCase::Proper;

    auto text = [](const QString& name, const QString& caption, LetterCase c = LetterCase::None,
                   const QString& table = {}) {
        FieldSpec f;
        f.name = name;
        f.caption = caption;
        f.letterCase = c;
        f.table = table;
        return f;
    };
    auto digits = [&](const QString& name, const QString& caption, const QString& table = {}) {
        FieldSpec f = text(name, caption, LetterCase::None, table);
        f.allowed = kDigits;
        return f;
    };
    auto choice = [&](const QString& name, const QString& caption, const QStringList& items,
                      const QVariantList& values, const QString& table = {}) {
        FieldSpec f = text(name, caption, LetterCase::None, table);
        f.kind = FieldKind::List;
        f.items = items;
        f.values = values;
        return f;
    };
    auto withStatus = [](FieldSpec f, const QString& status) {
        f.status = status;
        return f;
    };
    auto secret = [&](const QString& name, const QString& caption, const QString& status) {
        FieldSpec f = withStatus(text(name, caption), status);
        // The stored form is protected and wider; 18 characters can be typed.
        f.width = 18;
        f.secret = true;
        return f;
    };
    FieldSpec code =
        withStatus(text(F::ccode, QStringLiteral("Code"), U),
                   QStringLiteral("Enter Code Minimum 5 Characters, Press F1 for existing code"));
    code.allowed = QStringLiteral("[A-Za-z0-9]*");
    FieldSpec person = text(F::c_r_person,
                            // On two lines, so the caption does not widen its column.
                            QStringLiteral("Person responsible for\ndeducting tax Name"), P);
    // The stored name is wider than the 40 characters the return takes.
    person.width = 40;

    // The AIN of a government's accounts office is seven characters.
    FieldSpec ain = text(F2::c22, QStringLiteral("AIN Reg No"), P, kCompany2);
    ain.width = company::kAinLength;

    QList<FieldSpec> f = {
        code,
        withStatus(text(F::cname, QStringLiteral("Company Name"), U),
                   QStringLiteral("Enter Name of Company")),
        text(F::cbname, QStringLiteral("Branch"), U),
        text(F::cadd1, QStringLiteral("Address"), P),
        text(F::cadd2, {}, P),
        text(F::cadd3, {}, P),
        text(F::cadd4, {}, P),
        text(F::ccity, QStringLiteral("City"), P),
        digits(F::cpin, QStringLiteral("Pin Code")),
        choice(F::cstate, QStringLiteral("State"), states, stateCodes),
        digits(F2::ctele, QStringLiteral("Telephone  No."), kCompany2),
        digits(F2::cfax, QStringLiteral("STD Code"), kCompany2),
        text(F2::c1, QStringLiteral("E-mail"), LetterCase::Lower, kCompany2),
        choice(F::caddchange, QStringLiteral("Address change"), kYesNo, yesNoFlags),
        text(F::tan_no, QStringLiteral("T A N"), U),
        text(F::tds_circle, QStringLiteral("TAN Ward/Circle"), P),
        text(F::cpan_no, QStringLiteral("P A N"), U),
        text(F::ccircle, QStringLiteral("Ward/Circle"), P),
        text(F2::aocode, QStringLiteral("A O code"), LetterCase::None, kCompany2),
        choice(F::cat, QStringLiteral("Category"), categories, positions),
        choice(F2::n2, QStringLiteral("G S T Applicable"), kYesNo, yesNoNumbers, kCompany2),
        text(F2::c14, QStringLiteral("G S T N No"), U, kCompany2),
        text(F2::c18, QStringLiteral("PAO Code"), P, kCompany2),
        text(F2::c19, QStringLiteral("DDO Code"), P, kCompany2),
        choice(F2::n1, QStringLiteral("Ministry Name"), ministries, ministryCodes, kCompany2),
        text(F2::c16, QStringLiteral("Ministry Name Other"), P, kCompany2),
        text(F2::c20, QStringLiteral("PAO Reg No"), P, kCompany2),
        text(F2::c21, QStringLiteral("DDO Registration No"), P, kCompany2),
        ain,
        person,
        text(F2::c_r_son, QStringLiteral("Father's name"), P, kCompany2),
        text(F::c_r_design, QStringLiteral("Designation"), P),
        text(F::c_r_add1, QStringLiteral("Address"), P),
        text(F::c_r_add2, {}, P),
        text(F::c_r_add3, {}, P),
        text(F::c_r_add4, {}, P),
        digits(F::c_r_pin, QStringLiteral("Pin Code")),
        choice(F::c_r_state, QStringLiteral("State"), states, stateCodes),
        digits(F2::c_r_fax, QStringLiteral("STD Code"), kCompany2),
        digits(F2::c_r_tele, QStringLiteral("Mobile No."), kCompany2),
        withStatus(text(F2::c_r_email, QStringLiteral("E-mail"), LetterCase::Lower, kCompany2),
                   QStringLiteral("Enter E-mail of the person responsible (optional)")),
        choice(F::c_r_adchan, QStringLiteral("Address change"), kYesNo, yesNoFlags),
        text(F::c_r_pan, QStringLiteral("PAN"), U),
        withStatus(text(F::userid, QStringLiteral("CPC UserID")),
                   QStringLiteral("Enter CPC USER ID")),
        secret(F::password, QStringLiteral("CPC Password"), QStringLiteral("Enter CPC Password")),
        secret(F::itpassword, QStringLiteral("IT Password"),
               QStringLiteral("Enter Income Tax Password")),
    };
    return f;
}

// The names of the fields from `first` to `last` in the table's order.
QStringList span(const EntryForm& form, const QString& first, const QString& last) {
    // Both ends are included: from userid to itpassword gives userid, password and itpassword. An
    // unknown first name, or a last name that stands before the first, gives an empty list; an
    // unknown last name runs on to the end.
    QStringList out;
    bool in = false;
    for (const FieldSpec& f : form.fields()) {
        in = in || f.name == first;
        // The name is added before the test for the last one, which would otherwise be left out.
        if (in) out << f.name;
        if (f.name == last) break;
    }
    return out;
}
} // namespace

// Choices 2 and 3 are kept and other values, 0 included, mean a new company. The steps build on
// one another: the register needs the credentials and tables, the controls need the lists, the
// rules need the controls, and load() fills what is then in place.
CompanyForm::CompanyForm(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("ncomp"), Needs::Nothing, parent) {
    mode_ = ctx.session.xchoice == 2 || ctx.session.xchoice == 3 ? ctx.session.xchoice : 1;
    setWindowTitle(mode_ == 1   ? QStringLiteral("New Company")
                   : mode_ == 2 ? QStringLiteral("Modify Company")
                                : QStringLiteral("Delete Company"));
    credentials_ = std::make_unique<company::Credentials>(ctx.platform.keys);
    global_ = std::make_unique<store::Tables>(ctx.global);
    register_ = std::make_unique<company::CompanyRegister>(*global_, ctx.work, *credentials_);
    register_->prepareForm();
    lists_ = company::companyLists(*global_);

    buildControls();
    wireRules();
    load();
}

CompanyForm::~CompanyForm() = default;

void CompanyForm::buildControls() {
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("company"), companyFields(lists_));
    // The help line follows the focus: a field without help of its own clears it, or the
    // help of the field before stayed under it.
    for (const FieldSpec& f : form_->fields())
        if (f.status.isEmpty()) statusOnEnter(form_->control(f.name), QString());

    // Long entries (ministries, categories) widen the open list, not the column.
    for (const FieldSpec& f : form_->fields())
        if (QComboBox* c = form_->list(f.name)) {
            c->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            c->setMinimumContentsLength(20);
            c->view()->setMinimumWidth(c->view()->sizeHintForColumn(0) + 24);
        }

    auto* outer = new QVBoxLayout(this);
    outer->setSpacing(4);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto group = [&](QVBoxLayout* column, const QString& first, const QString& last) {
        auto* g = new QGroupBox(this);
        QFormLayout* f = form_->layout(span(*form_, first, last));
        f->setVerticalSpacing(3);
        f->setContentsMargins(6, 4, 6, 4);
        g->setLayout(f);
        column->addWidget(g);
    };
    QVBoxLayout* column[3];
    for (auto& c : column) {
        c = new QVBoxLayout;
        c->setSpacing(4);
        columns->addLayout(c, 1);
    }
    group(column[0], F::ccode, F::caddchange);
    group(column[1], F::tan_no, F2::c14);
    group(column[1], F2::c18, F2::c22);
    group(column[2], F::c_r_person, F::c_r_pan);
    group(column[2], F::userid, F::itpassword);
    for (auto& c : column)
        c->addStretch();

    auto* buttons = new QHBoxLayout;
    save_ = new QPushButton(mode_ == 3 ? QStringLiteral("Delete") : QStringLiteral("Save"), this);
    save_->setObjectName(QStringLiteral("save"));
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    cancel_->setObjectName(QStringLiteral("cancel"));
    cancel_->setVisible(mode_ == 1);
    // Enter presses a button, as Space does.
    save_->setAutoDefault(true);
    cancel_->setAutoDefault(true);
    buttons->addStretch();
    buttons->addWidget(save_);
    buttons->addWidget(cancel_);
    outer->addLayout(buttons);

    auto* status = new QStatusBar(this);
    status->setObjectName(QStringLiteral("statusbar"));
    status->setSizeGripEnabled(false);
    outer->addWidget(status);

    companies_ = new ListModel({{QStringLiteral("Code"), 8}, {QStringLiteral("Name"), 0}}, this);
    companyList_ = makeListView(this, QStringLiteral("companyList"), companies_);
    companyList_->setWindowFlags(Qt::Popup);
    companyList_->resize(460, 260);
    auto* hideList = new QShortcut(QKeySequence(Qt::Key_Escape), companyList_);
    connect(hideList, &QShortcut::activated, companyList_, &QWidget::hide);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), form_->box(F::ccode), nullptr, nullptr,
                             Qt::WidgetShortcut);
    connect(f1, &QShortcut::activated, this, &CompanyForm::showCompanyList);

    connect(save_, &QPushButton::clicked, this, &CompanyForm::save);
    connect(cancel_, &QPushButton::clicked, this, &CompanyForm::cancel);
    watchControls();
}

// Passes at once when the code box is locked, since the code then belongs to a loaded record and
// was not typed. Otherwise an empty result from company::codeCheck() means the code passed, and a
// filled one holds the message to show.
bool CompanyForm::runCodeCheck() {
    QLineEdit* code = form_->box(F::ccode);
    if (!code->isEnabled()) return true;
    const QString c = code->text().trimmed();
    // The && keeps an incomplete code from being looked up in the register.
    const auto failed = company::codeCheck(
        c, mode_ == 1, company::codeComplete(c) && register_->hasRecord(c, ctx_.session.xyear));
    if (!failed) return true;
    // The focus goes back first, so the box's closing does not enter this control again.
    focusField(F::ccode);
    ctx_.messages.warning(*failed);
    return false;
}

// Hangs the rules on the controls. Handlers stored here run long after this method has returned,
// so they copy the names they need and reach the form through this.
void CompanyForm::wireRules() {
    FieldHooks& h = hooks();
    h.onEnter(form_->box(F::cname), [this] { runCodeCheck(); });
    h.onEnter(form_->box(F::cbname), [this] { runCodeCheck(); });
    // Entering the address with a blank name leads back to the name, with the focus moved before
    // the message as in runCodeCheck().
    h.onEnter(form_->box(F::cadd1), [this] {
        if (!form_->box(F::cname)->text().trimmed().isEmpty()) return;
        focusField(F::cname);
        ctx_.messages.warning(QStringLiteral("Name can't be blank"));
    });
    // The state list can be entered once its pin code is complete; before that, the focus goes
    // back to the pin box. The reference to the hooks is used during the setup, while the inner
    // handler keeps its own copy of the pin's name.
    auto pinFirst = [this, &h](const QString& stateList, const QString& pin) {
        h.onEnter(form_->list(stateList), [this, pin] {
            if (company::pinComplete(form_->box(pin)->text())) return;
            focusField(pin);
            ctx_.messages.warning(QStringLiteral("Enter valid Pin Code"));
        });
    };
    pinFirst(F::cstate, F::cpin);
    pinFirst(F::c_r_state, F::c_r_pin);
    statusOnEnter(cancel_, QStringLiteral("Cancel working"));

    // On leaving the source box, the target's present text and the source's text decide together
    // what the target holds afterwards, so a text already there can be kept.
    for (const company::AddressCopy& copy : company::addressCopies())
        h.onLeave(form_->box(copy.from), [this, copy] {
            QLineEdit* to = form_->box(copy.to);
            to->setText(company::copiedWhenEmpty(to->text(), form_->box(copy.from)->text()));
            return true;
        });

    // One helper serves TAN and PAN by taking the check as a function pointer. The note appears
    // for a wrong shape, and the hook is given the outcome.
    auto shapeCheck = [this, &h](const QString& name, text::ShapeCheck (*check)(const QString&)) {
        h.onLeave(form_->box(name), [this, name, check] {
            const auto r = check(form_->value(name).toString());
            if (!r.ok) ctx_.messages.note(r.message);
            return r.ok;
        });
    };
    shapeCheck(F::tan_no, text::tanchk);
    shapeCheck(F::cpan_no, text::panchk);
    // An incomplete number does not hold the focus by its result, which is true either way. The
    // focus is sent to the GST choice instead, where answering No makes applyGst() empty the
    // number.
    h.onLeave(form_->box(F2::c14), [this] {
        if (!company::gstnComplete(form_->box(F2::c14)->text())) {
            ctx_.messages.info(QStringLiteral("Please enter proper GSTN No."));
            focusFieldLater(F2::n2);
        }
        return true;
    });

    QComboBox* cat = form_->list(F::cat);
    // This signal also comes when code changes the list, so the government fields follow a loaded
    // category as well. No choice is index -1, which reaches the test as 0.
    connect(cat, &QComboBox::currentIndexChanged, this,
            [this](int i) { setGovernmentEnabled(company::enablesGovernmentFields(i + 1)); });
    // This signal comes from the user's own choice, so filling the form does not pull the focus to
    // the PAO code.
    connect(cat, &QComboBox::activated, this, [this](int i) {
        if (company::enablesGovernmentFields(i + 1)) focusFieldLater(F2::c18);
    });
    h.onLeave(form_->list(F2::n2), [this] {
        applyGst();
        return true;
    });
}

// The fields are locked or opened but keep their contents, unlike the GST number in applyGst().
void CompanyForm::setGovernmentEnabled(bool on) {
    for (const QString& name : company::governmentFields())
        form_->control(name)->setEnabled(on);
}

// Locks the number box when GST does not apply and also empties it, so that no old number goes out
// with the form's record. A choice without a numeric value counts as 0 here.
void CompanyForm::applyGst() {
    const bool yes = company::gstApplies(form_->value(F2::n2).toInt());
    QLineEdit* gstn = form_->box(F2::c14);
    gstn->setEnabled(yes);
    if (!yes) gstn->clear();
}

void CompanyForm::load() {
    company::CompanyDetails d;
    const QString code = ctx_.session.xccode.trimmed();
    if (mode_ != 1) {
        const company::LoadedCompany loaded = register_->load(code, ctx_.session.xyear);
        if (!loaded.hasCompany) ctx_.messages.info(QStringLiteral("This code does not exist !"));
        if (!loaded.credentialsReadable)
            ctx_.messages.warning(company::unreadableCredentialsMessage());
        // Without a company record its boxes stay empty; company2 values still show.
        d = loaded.details;
        loaded_ = loaded;
    }
    fill(d);
    QLineEdit* codeBox = form_->box(F::ccode);
    codeBox->setEnabled(mode_ == 1);
    if (mode_ == 1)
        codeBox->setFocus();
    else
        form_->box(F::cname)->setFocus();
}

// Both dependent states are set again by hand, because a list whose index stays the same sends no
// change signal.
void CompanyForm::fill(const company::CompanyDetails& d) {
    form_->fill(company::formRecord(d, lists_));
    setGovernmentEnabled(company::enablesGovernmentFields(form_->value(F::cat).toInt()));
    applyGst();
}

// The way back from fill(); it uses the same lists_, so list values are read as they were written.
company::CompanyDetails CompanyForm::details() const {
    return company::fromFormRecord(form_->record(), lists_);
}

// Reads the companies of the session's year anew each time. The list is placed at the lower left
// corner of the code box, in screen coordinates because a pop-up is a window: a box 24 pixels high
// puts it 24 below the box's top.
void CompanyForm::showCompanyList() {
    const auto companies = register_->companyList(ctx_.session.xyear);
    QList<ListRow> rows;
    rows.reserve(companies.size());
    for (int i = 0; i < companies.size(); ++i)
        rows.append({i + 1, {companies[i].ccode, companies[i].cname}});
    companies_->setRows(std::move(rows));
    QLineEdit* code = form_->box(F::ccode);
    companyList_->move(code->mapToGlobal(QPoint(0, code->height())));
    companyList_->show();
}

void CompanyForm::save() {
    const company::CompanyDetails d = details();
    const QString year = ctx_.session.xyear;
    const bool taken =
        mode_ == 1 && company::codeComplete(d.ccode) && register_->hasRecord(d.ccode, year);
    const company::CompanyFormCheck check = company::checkCompanyForm(d, mode_ == 1, taken);
    for (const QString& m : check.before)
        ctx_.messages.note(m);
    showChecks(check.collected);
    if (!check.tanMessage.isEmpty()) {
        if (check.collected.ok()) focusField(F::tan_no);
        ctx_.messages.note(check.tanMessage);
    }
    if (!check.ok()) return;

    try {
        if (mode_ == 1) {
            company::NewStart start = company::NewStart::Afresh;
            if (const QStringList held = register_->yearsHolding(d.ccode); !held.isEmpty()) {
                // Starting afresh would take the live company's data from those years.
                if (!ctx_.messages.ask(
                        QStringLiteral("Code %1 is kept for %2 and cannot be started afresh.\n"
                                       "Add %3 to it on its kept data ?")
                            .arg(d.ccode, held.join(QStringLiteral(", ")), year))) {
                    focusField(F::ccode);
                    return;
                }
                start = company::NewStart::KeepData;
            } else if (register_->keptDataExists(d.ccode) &&
                       !ctx_.messages.ask(QStringLiteral(
                           "Some Data related to this Code was previously entered,which was "
                           "Deleted later on, still exist. Overwrite it "))) {
                start = company::NewStart::KeepData;
            }
            register_->createCompany(d, year, start);
            created_ = d.ccode;
        } else if (mode_ == 2) {
            if (register_->modifyCompany(d, year, loaded_ ? &*loaded_ : nullptr) != Refusal::None) {
                ctx_.messages.info(store::kChangedByAnotherUser);
                load();
                return;
            }
        } else if (ctx_.messages.show({MessageKind::Question, QStringLiteral("NIMBRAL"),
                                       // A whole year's company goes: Enter alone keeps it.
                                       QStringLiteral("Are you Sure "), true, 0, true})) {
            register_->deleteCompany(d.ccode, year);
            ctx_.messages.warning(QStringLiteral("Record Deleted"));
        } else {
            ctx_.messages.warning(QStringLiteral("Record Not Deleted"));
        }
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message());
        return;
    } catch (const company::CredentialError& e) {
        ctx_.messages.stop(e.message());
        return;
    }
    saved_ = mode_ == 2;
    close();
}

// Empties the form without writing or closing. box() gives null for a list field, which is how the
// lists are passed over.
void CompanyForm::cancel() {
    // The boxes empty; the lists keep their choices.
    for (const FieldSpec& f : form_->fields())
        if (QLineEdit* e = form_->box(f.name)) e->clear();
    focusField(F::ccode);
}

// Saving and closing the window by hand both come through here, so the cleanup does not depend on
// a save.
void CompanyForm::closeEvent(QCloseEvent* e) {
    finishClose();
    QWidget::closeEvent(e);
}

void CompanyForm::finishClose() {
    if (closed_) return;
    closed_ = true;
    Session& s = ctx_.session;
    const QString code = mode_ == 1 ? created_ : s.xccode.trimmed();
    // The form leaves no company open: the company's screens close with it (the selection
    // that led here already asked them).
    ctx_.closeCompanyNow();
    if (mode_ != 3 && !code.isEmpty()) {
        try {
            auto db = store::openCompanyDatabase(ctx_.work, code);
            store::Tables company(*db);
            store::ncindex(*global_, company);
        } catch (const store::StoreError& err) {
            ctx_.messages.stop(err.message());
        }
    }
    s.xchoice = 0;
    s.xccode.clear();
    s.xcname.clear();
    ctx_.changed();
    if (reopen_ && saved_ && !code.isEmpty()) openCompanyAndYear(ctx_, code);
}

} // namespace nimbral::ui
