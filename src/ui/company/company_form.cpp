#include "ui/company/company_form.h"

#include "core/company/open_company.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/text/pan_tan.h"
#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"
#include "ui/company/company_screens.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QShortcut>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
const QStringList kYesNo = {QStringLiteral("Y - Yes"), QStringLiteral("N - No")};
const QStringList kGovernmentFields = {
    QStringLiteral("c18"), QStringLiteral("c19"), QStringLiteral("n1"), QStringLiteral("c16"),
    QStringLiteral("c20"), QStringLiteral("c21"), QStringLiteral("c22")};

QValidator* pattern(const char* re, QObject* parent) {
    return new QRegularExpressionValidator(QRegularExpression(QString::fromLatin1(re)), parent);
}
} // namespace

CompanyForm::CompanyForm(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("ncomp"));
    mode_ = ctx.session.xchoice == 2 || ctx.session.xchoice == 3 ? ctx.session.xchoice : 1;
    setWindowTitle(mode_ == 1   ? QStringLiteral("New Company")
                   : mode_ == 2 ? QStringLiteral("Modify Company")
                                : QStringLiteral("Delete Company"));
    credentials_ = std::make_unique<company::Credentials>(ctx.platform.keys);
    global_ = std::make_unique<store::Tables>(ctx.global);
    register_ = std::make_unique<company::CompanyRegister>(*global_, ctx.work, *credentials_);
    register_->prepareForm();
    states_ = company::stateList(*global_);
    ministries_ = company::ministryList(*global_);

    hooks_ = new FieldHooks(this);
    buildControls();
    wireRules();
    load();
}

CompanyForm::~CompanyForm() {
    // The rules capture this form; none may run while the window is torn down.
    delete hooks_;
}

QLineEdit* CompanyForm::edit(const QString& name, int maxLength, Case c) {
    auto* e = new QLineEdit(this);
    e->setObjectName(name);
    e->setMaxLength(maxLength);
    controls_.insert(name, e);
    cases_.insert(e, c);
    if (c == Case::Upper) hooks_->upperCase(e);
    hooks_->autoAdvance(e);
    hooks_->watch(e);
    return e;
}

QComboBox* CompanyForm::combo(const QString& name, const QStringList& items) {
    auto* b = new QComboBox(this);
    b->setObjectName(name);
    b->addItems(items);
    controls_.insert(name, b);
    hooks_->watch(b);
    return b;
}

QLineEdit* CompanyForm::box(const QString& name) const {
    return qobject_cast<QLineEdit*>(controls_.value(name));
}
QComboBox* CompanyForm::list(const QString& name) const {
    return qobject_cast<QComboBox*>(controls_.value(name));
}

void CompanyForm::buildControls() {
    QStringList stateNames, ministryNames, categoryTexts;
    for (const auto& s : states_)
        stateNames << s.name;
    for (const auto& m : ministries_)
        ministryNames << m.name;
    for (const auto& c : company::categories())
        categoryTexts << c.text;

    auto* outer = new QVBoxLayout(this);
    auto* columns = new QHBoxLayout;
    outer->addLayout(columns);
    auto group = [&](const QString& title, QBoxLayout* into) {
        auto* g = new QGroupBox(title, this);
        auto* f = new QFormLayout(g);
        into->addWidget(g);
        return f;
    };
    auto* left = new QVBoxLayout;
    auto* right = new QVBoxLayout;
    columns->addLayout(left);
    columns->addLayout(right);

    QFormLayout* f = group(QString(), left);
    f->addRow(QStringLiteral("Code"), edit(QStringLiteral("ccode"), 5, Case::Upper));
    box(QStringLiteral("ccode"))->setValidator(pattern("[A-Za-z0-9]{0,5}", this));
    f->addRow(QStringLiteral("Company Name"), edit(QStringLiteral("cname"), 75, Case::Upper));
    f->addRow(QStringLiteral("Branch"), edit(QStringLiteral("cbname"), 75, Case::Upper));
    for (int i = 1; i <= 4; ++i)
        f->addRow(i == 1 ? QStringLiteral("Address") : QString(),
                  edit(QStringLiteral("cadd%1").arg(i), 25, Case::Words));
    f->addRow(QStringLiteral("City"), edit(QStringLiteral("ccity"), 15, Case::Words));
    f->addRow(QStringLiteral("Pin Code"), edit(QStringLiteral("cpin"), 6));
    box(QStringLiteral("cpin"))->setValidator(pattern("[0-9]{0,6}", this));
    f->addRow(QStringLiteral("State"), combo(QStringLiteral("cstate"), stateNames));
    f->addRow(QStringLiteral("Telephone  No."), edit(QStringLiteral("ctele"), 10));
    f->addRow(QStringLiteral("STD Code"), edit(QStringLiteral("cfax"), 10));
    f->addRow(QStringLiteral("E-mail"), edit(QStringLiteral("c1"), 75, Case::Lower));
    f->addRow(QStringLiteral("Address change"), combo(QStringLiteral("caddchange"), kYesNo));
    f->addRow(QStringLiteral("T A N"), edit(QStringLiteral("tan_no"), 10, Case::Upper));
    f->addRow(QStringLiteral("TAN Ward/Circle"),
              edit(QStringLiteral("tds_circle"), 18, Case::Words));
    f->addRow(QStringLiteral("P A N"), edit(QStringLiteral("cpan_no"), 10, Case::Upper));
    f->addRow(QStringLiteral("Ward/Circle"), edit(QStringLiteral("ccircle"), 18, Case::Words));
    f->addRow(QStringLiteral("A O code"), edit(QStringLiteral("aocode"), 10));
    f->addRow(QStringLiteral("Category"), combo(QStringLiteral("cat"), categoryTexts));
    f->addRow(QStringLiteral("G S T Applicable"), combo(QStringLiteral("n2"), kYesNo));
    f->addRow(QStringLiteral("G S T N No"), edit(QStringLiteral("c14"), 15, Case::Upper));

    f = group(QString(), right);
    f->addRow(QStringLiteral("PAO Code"), edit(QStringLiteral("c18"), 18, Case::Words));
    f->addRow(QStringLiteral("DDO Code"), edit(QStringLiteral("c19"), 18, Case::Words));
    f->addRow(QStringLiteral("Ministry Name"), combo(QStringLiteral("n1"), ministryNames));
    f->addRow(QStringLiteral("Ministry Name Other"), edit(QStringLiteral("c16"), 18, Case::Words));
    f->addRow(QStringLiteral("PAO Reg No"), edit(QStringLiteral("c20"), 18, Case::Words));
    f->addRow(QStringLiteral("DDO Registration No"), edit(QStringLiteral("c21"), 18, Case::Words));
    f->addRow(QStringLiteral("AIN Reg No"), edit(QStringLiteral("c22"), 7, Case::Words));

    f = group(QString(), right);
    f->addRow(QStringLiteral("Person responsible for deducting tax Name"),
              edit(QStringLiteral("c_r_person"), 40, Case::Words));
    f->addRow(QStringLiteral("Father's name"), edit(QStringLiteral("c_r_son"), 15, Case::Words));
    f->addRow(QStringLiteral("Designation"), edit(QStringLiteral("c_r_design"), 20, Case::Words));
    for (int i = 1; i <= 4; ++i)
        f->addRow(i == 1 ? QStringLiteral("Address") : QString(),
                  edit(QStringLiteral("c_r_add%1").arg(i), 25, Case::Words));
    f->addRow(QStringLiteral("Pin Code"), edit(QStringLiteral("c_r_pin"), 6));
    box(QStringLiteral("c_r_pin"))->setValidator(pattern("[0-9]{0,6}", this));
    f->addRow(QStringLiteral("State"), combo(QStringLiteral("c_r_state"), stateNames));
    f->addRow(QStringLiteral("STD Code"), edit(QStringLiteral("c_r_fax"), 10));
    f->addRow(QStringLiteral("Mobile No."), edit(QStringLiteral("c_r_tele"), 10));
    f->addRow(QStringLiteral("Address change"), combo(QStringLiteral("c_r_adchan"), kYesNo));
    f->addRow(QStringLiteral("PAN"), edit(QStringLiteral("c_r_pan"), 10, Case::Upper));

    f = group(QString(), right);
    f->addRow(QStringLiteral("CPC UserID"), edit(QStringLiteral("userid"), 18));
    f->addRow(QStringLiteral("CPC Password"), edit(QStringLiteral("password"), 18));
    f->addRow(QStringLiteral("IT Password"), edit(QStringLiteral("itpassword"), 18));
    for (const char* secret : {"password", "itpassword"})
        box(QString::fromLatin1(secret))->setEchoMode(QLineEdit::Password);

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
    hooks_->watch(save_);
    hooks_->watch(cancel_);

    status_ = new QStatusBar(this);
    status_->setObjectName(QStringLiteral("statusbar"));
    status_->setSizeGripEnabled(false);
    outer->addWidget(status_);

    companyList_ = new QTableWidget(0, 2, this);
    companyList_->setObjectName(QStringLiteral("companyList"));
    companyList_->setWindowFlags(Qt::Popup);
    companyList_->setHorizontalHeaderLabels({QStringLiteral("Code"), QStringLiteral("Name")});
    companyList_->verticalHeader()->hide();
    companyList_->horizontalHeader()->setStretchLastSection(true);
    companyList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    companyList_->setSelectionBehavior(QAbstractItemView::SelectRows);
    companyList_->resize(460, 260);
    auto* hideList = new QShortcut(QKeySequence(Qt::Key_Escape), companyList_);
    connect(hideList, &QShortcut::activated, companyList_, &QWidget::hide);
    auto* f1 = new QShortcut(QKeySequence(Qt::Key_F1), box(QStringLiteral("ccode")), nullptr,
                             nullptr, Qt::WidgetShortcut);
    connect(f1, &QShortcut::activated, this, &CompanyForm::showCompanyList);

    connect(save_, &QPushButton::clicked, this, &CompanyForm::save);
    connect(cancel_, &QPushButton::clicked, this, &CompanyForm::cancel);
}

void CompanyForm::status(QWidget* control, const QString& text) {
    hooks_->onEnter(control, [this, text] { status_->showMessage(text); });
}

void CompanyForm::focusNow(const QString& name) {
    if (QWidget* w = controls_.value(name)) w->setFocus(Qt::OtherFocusReason);
}

void CompanyForm::focusLater(const QString& name) {
    QTimer::singleShot(0, this, [this, name] { focusNow(name); });
}

bool CompanyForm::runCodeCheck() {
    QLineEdit* code = box(QStringLiteral("ccode"));
    if (!code->isEnabled()) return true;
    const QString c = code->text().trimmed();
    const auto failed = company::codeCheck(
        c, mode_ == 1, c.size() >= 5 && register_->hasRecord(c, ctx_.session.xyear));
    if (!failed) return true;
    // The focus goes back first, so the box's closing does not enter this control again.
    focusNow(QStringLiteral("ccode"));
    ctx_.messages.warning(*failed);
    return false;
}

void CompanyForm::wireRules() {
    status(box(QStringLiteral("ccode")),
           QStringLiteral("Enter Code Minimum 5 Characters, Press F1 for existing code"));
    hooks_->onEnter(box(QStringLiteral("cname")), [this] {
        status_->showMessage(QStringLiteral("Enter Name of Company"));
        runCodeCheck();
    });
    hooks_->onEnter(box(QStringLiteral("cbname")), [this] { runCodeCheck(); });
    hooks_->onEnter(box(QStringLiteral("cadd1")), [this] {
        if (!box(QStringLiteral("cname"))->text().trimmed().isEmpty()) return;
        focusNow(QStringLiteral("cname"));
        ctx_.messages.warning(QStringLiteral("Name can't be blank"));
    });
    auto pinFirst = [this](const QString& stateList, const QString& pin) {
        hooks_->onEnter(list(stateList), [this, pin] {
            if (box(pin)->text().trimmed().size() >= 6) return;
            focusNow(pin);
            ctx_.messages.warning(QStringLiteral("Enter valid Pin Code"));
        });
    };
    pinFirst(QStringLiteral("cstate"), QStringLiteral("cpin"));
    pinFirst(QStringLiteral("c_r_state"), QStringLiteral("c_r_pin"));
    status(box(QStringLiteral("userid")), QStringLiteral("Enter CPC USER ID"));
    status(box(QStringLiteral("password")), QStringLiteral("Enter CPC Password"));
    status(box(QStringLiteral("itpassword")), QStringLiteral("Enter Income Tax Password"));
    status(cancel_, QStringLiteral("Cancel working"));

    // Leaving a company address line or PIN fills the responsible person's when empty.
    auto copyInto = [this](const QString& from, const QString& to) {
        leaveChecks_.insert(box(from), [this, from, to] {
            if (box(to)->text().trimmed().isEmpty()) box(to)->setText(box(from)->text());
            return true;
        });
    };
    for (int i = 1; i <= 4; ++i)
        copyInto(QStringLiteral("cadd%1").arg(i), QStringLiteral("c_r_add%1").arg(i));
    copyInto(QStringLiteral("cpin"), QStringLiteral("c_r_pin"));

    leaveChecks_.insert(box(QStringLiteral("tan_no")), [this] {
        const auto r = text::tanchk(box(QStringLiteral("tan_no"))->text());
        if (!r.ok) ctx_.messages.note(r.message);
        return r.ok;
    });
    leaveChecks_.insert(box(QStringLiteral("cpan_no")), [this] {
        const auto r = text::panchk(box(QStringLiteral("cpan_no"))->text());
        if (!r.ok) ctx_.messages.note(r.message);
        return r.ok;
    });
    leaveChecks_.insert(box(QStringLiteral("c14")), [this] {
        if (box(QStringLiteral("c14"))->text().trimmed().size() < 15) {
            ctx_.messages.info(QStringLiteral("Please enter proper GSTN No."));
            focusLater(QStringLiteral("n2"));
        }
        return true;
    });

    for (auto it = cases_.cbegin(); it != cases_.cend(); ++it) {
        QLineEdit* e = it.key();
        const Case c = it.value();
        hooks_->onLeave(e, [this, e, c] {
            switch (c) {
            case Case::Upper:
                e->setText(e->text().toUpper());
                break;
            case Case::Words:
                e->setText(company::wordCapitals(e->text()));
                break;
            case Case::Lower:
                e->setText(e->text().toLower());
                break;
            case Case::None:
                break;
            }
            const auto check = leaveChecks_.find(e);
            return check == leaveChecks_.end() || check.value()();
        });
    }

    QComboBox* cat = list(QStringLiteral("cat"));
    connect(cat, &QComboBox::currentIndexChanged, this,
            [this](int i) { setGovernmentEnabled(company::enablesGovernmentFields(i + 1)); });
    connect(cat, &QComboBox::activated, this, [this](int i) {
        if (company::enablesGovernmentFields(i + 1)) focusLater(QStringLiteral("c18"));
    });
    hooks_->onLeave(list(QStringLiteral("n2")), [this] {
        applyGst();
        return true;
    });
}

void CompanyForm::setGovernmentEnabled(bool on) {
    for (const QString& name : kGovernmentFields)
        controls_.value(name)->setEnabled(on);
}

void CompanyForm::applyGst() {
    const bool yes = list(QStringLiteral("n2"))->currentIndex() == 0;
    QLineEdit* gstn = box(QStringLiteral("c14"));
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
    }
    fill(d);
    QLineEdit* codeBox = box(QStringLiteral("ccode"));
    codeBox->setEnabled(mode_ == 1);
    if (mode_ == 1)
        codeBox->setFocus();
    else
        box(QStringLiteral("cname"))->setFocus();
}

void CompanyForm::fill(const company::CompanyDetails& d) {
    auto set = [this](const char* name, const QString& v) {
        box(QString::fromLatin1(name))->setText(v);
    };
    set("ccode", d.ccode);
    set("cname", d.cname);
    set("cbname", d.cbname);
    set("cadd1", d.cadd1);
    set("cadd2", d.cadd2);
    set("cadd3", d.cadd3);
    set("cadd4", d.cadd4);
    set("ccity", d.ccity);
    set("cpin", d.cpin);
    set("ctele", d.ctele);
    set("cfax", d.cfax);
    set("c1", d.c1);
    set("tan_no", d.tan_no);
    set("tds_circle", d.tds_circle);
    set("cpan_no", d.cpan_no);
    set("ccircle", d.ccircle);
    set("aocode", d.aocode);
    set("c14", d.c14);
    set("c18", d.c18);
    set("c19", d.c19);
    set("c16", d.c16);
    set("c20", d.c20);
    set("c21", d.c21);
    set("c22", d.c22);
    set("c_r_person", d.c_r_person);
    set("c_r_son", d.c_r_son);
    set("c_r_design", d.c_r_design);
    set("c_r_add1", d.c_r_add1);
    set("c_r_add2", d.c_r_add2);
    set("c_r_add3", d.c_r_add3);
    set("c_r_add4", d.c_r_add4);
    set("c_r_pin", d.c_r_pin);
    set("c_r_fax", d.c_r_fax);
    set("c_r_tele", d.c_r_tele);
    set("c_r_pan", d.c_r_pan);
    set("userid", d.userid);
    set("password", d.password);
    set("itpassword", d.itpassword);

    auto stateAt = [this](const QString& code) {
        const int i = company::indexOfCode(states_, code);
        return i >= 0 ? i : std::min<int>(company::kDefaultStateRow - 1, int(states_.size()) - 1);
    };
    list(QStringLiteral("cstate"))->setCurrentIndex(stateAt(d.cstatecode));
    list(QStringLiteral("c_r_state"))->setCurrentIndex(stateAt(d.c_r_stcode));
    list(QStringLiteral("caddchange"))->setCurrentIndex(d.caddchange ? 0 : 1);
    list(QStringLiteral("c_r_adchan"))->setCurrentIndex(d.c_r_adchan ? 0 : 1);
    list(QStringLiteral("n2"))->setCurrentIndex(d.n2 == 2 ? 1 : 0);
    list(QStringLiteral("n1"))
        ->setCurrentIndex(std::max(0, company::indexOfCode(ministries_, QString::number(d.n1))));
    const int cat = d.cat >= 1 && d.cat <= 16 ? d.cat : company::kDefaultCategory;
    list(QStringLiteral("cat"))->setCurrentIndex(cat - 1);
    setGovernmentEnabled(company::enablesGovernmentFields(cat));
    applyGst();
}

company::CompanyDetails CompanyForm::details() const {
    company::CompanyDetails d;
    auto t = [this](const char* name) { return box(QString::fromLatin1(name))->text(); };
    d.ccode = t("ccode").trimmed().toUpper();
    d.cname = t("cname");
    d.cbname = t("cbname");
    d.cadd1 = t("cadd1");
    d.cadd2 = t("cadd2");
    d.cadd3 = t("cadd3");
    d.cadd4 = t("cadd4");
    d.ccity = t("ccity");
    d.cpin = t("cpin");
    if (const int i = list(QStringLiteral("cstate"))->currentIndex(); i >= 0 && i < states_.size())
        d.cstate = states_[i].name, d.cstatecode = states_[i].code;
    d.caddchange = list(QStringLiteral("caddchange"))->currentIndex() == 0;
    d.tan_no = t("tan_no");
    d.tds_circle = t("tds_circle");
    d.cpan_no = t("cpan_no");
    d.ccircle = t("ccircle");
    d.cat = list(QStringLiteral("cat"))->currentIndex() + 1;
    d.userid = t("userid");
    d.password = t("password");
    d.itpassword = t("itpassword");
    d.c_r_person = t("c_r_person");
    d.c_r_design = t("c_r_design");
    d.c_r_add1 = t("c_r_add1");
    d.c_r_add2 = t("c_r_add2");
    d.c_r_add3 = t("c_r_add3");
    d.c_r_add4 = t("c_r_add4");
    if (const int i = list(QStringLiteral("c_r_state"))->currentIndex();
        i >= 0 && i < states_.size())
        d.c_r_state = states_[i].name, d.c_r_stcode = states_[i].code;
    d.c_r_pin = t("c_r_pin");
    d.c_r_pan = t("c_r_pan");
    d.c_r_adchan = list(QStringLiteral("c_r_adchan"))->currentIndex() == 0;
    d.ctele = t("ctele");
    d.cfax = t("cfax");
    d.aocode = t("aocode");
    d.c_r_son = t("c_r_son");
    d.c_r_tele = t("c_r_tele");
    d.c_r_fax = t("c_r_fax");
    d.c1 = t("c1");
    d.c14 = t("c14");
    d.n2 = list(QStringLiteral("n2"))->currentIndex() == 0 ? 1 : 2;
    d.c18 = t("c18");
    d.c19 = t("c19");
    if (const int i = list(QStringLiteral("n1"))->currentIndex(); i >= 0 && i < ministries_.size())
        d.n1 = ministries_[i].code.toInt();
    d.c16 = t("c16");
    d.c20 = t("c20");
    d.c21 = t("c21");
    d.c22 = t("c22");
    return d;
}

void CompanyForm::showCompanyList() {
    const auto companies = register_->companyList(ctx_.session.xyear);
    companyList_->setRowCount(int(companies.size()));
    for (int i = 0; i < companies.size(); ++i) {
        companyList_->setItem(i, 0, new QTableWidgetItem(companies[i].ccode));
        companyList_->setItem(i, 1, new QTableWidgetItem(companies[i].cname));
    }
    QLineEdit* code = box(QStringLiteral("ccode"));
    companyList_->move(code->mapToGlobal(QPoint(0, code->height())));
    companyList_->show();
}

void CompanyForm::save() {
    const company::CompanyDetails d = details();
    const QString year = ctx_.session.xyear;
    const bool taken = mode_ == 1 && d.ccode.size() >= 5 && register_->hasRecord(d.ccode, year);
    const company::CompanyFormCheck check = company::checkCompanyForm(d, mode_ == 1, taken);
    for (const QString& m : check.before)
        ctx_.messages.note(m);
    if (!check.collected.ok()) {
        focusNow(check.collected.firstField);
        ctx_.messages.warning(check.collected.text());
    }
    if (!check.tanMessage.isEmpty()) {
        if (check.collected.ok()) focusNow(QStringLiteral("tan_no"));
        ctx_.messages.note(check.tanMessage);
    }
    if (!check.ok()) return;

    try {
        if (mode_ == 1) {
            company::NewStart start = company::NewStart::Afresh;
            if (register_->keptDataExists(d.ccode) &&
                !ctx_.messages.ask(QStringLiteral(
                    "Some Data related to this Code was previously entered,which was "
                    "Deleted later on, still exist. Overwrite it ")))
                start = company::NewStart::KeepData;
            register_->createCompany(d, year, start);
            created_ = d.ccode;
        } else if (mode_ == 2) {
            register_->modifyCompany(d, year);
        } else if (ctx_.messages.ask(QStringLiteral("Are you Sure "))) {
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
    close();
}

void CompanyForm::cancel() {
    for (QWidget* w : controls_)
        if (auto* e = qobject_cast<QLineEdit*>(w)) e->clear();
    focusNow(QStringLiteral("ccode"));
}

void CompanyForm::closeEvent(QCloseEvent* e) {
    finishClose();
    QWidget::closeEvent(e);
}

void CompanyForm::finishClose() {
    if (closed_) return;
    closed_ = true;
    Session& s = ctx_.session;
    const QString code = mode_ == 1 ? created_ : s.xccode.trimmed();
    // The form leaves no company open: the company's screens close with it.
    ctx_.closeCompany();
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
}

} // namespace nimbral::ui
