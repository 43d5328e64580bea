#include "ui/traces/request_screen.h"

#include <QSignalBlocker>

#include "core/base/release_calendar.h"
#include "core/store/table.h"
#include "core/traces/requests.h"
#include "core/traces/tool.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/company/company_form.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui::traces {

namespace {

namespace tool = nimbral::traces;

const QString kYear = QStringLiteral("finyear");
const QString kQuarter = QStringLiteral("quarter");
const QString kForm = QStringLiteral("form");
const QString kReceipt = QStringLiteral("receipt");
const QString kUser = QStringLiteral("userid");
const QString kPassword = QStringLiteral("password");

QList<FieldSpec> fields() {
    FieldSpec year = entryField(kYear, QStringLiteral("Financial Year"), FieldKind::List);
    year.items = calendar::tracesRequestYears();
    for (const QString& y : year.items)
        year.values << y;
    FieldSpec quarter = entryField(kQuarter, QStringLiteral("Quarter"), FieldKind::List);
    for (int q = 1; q <= 4; ++q) {
        quarter.items << QStringLiteral("Quarter %1").arg(q);
        quarter.values << q;
    }
    FieldSpec form = entryField(kForm, QStringLiteral("Form"), FieldKind::List);
    // The form follows the chosen year (see the year list's handler).
    form.items = {QStringLiteral("27EQ")};
    form.values = {QStringLiteral("27EQ")};
    FieldSpec receipt = entryField(kReceipt, QStringLiteral("Receipt No"), FieldKind::Text, 15);
    receipt.status = QStringLiteral("The 15 digit receipt number of the quarter's statement");
    FieldSpec user = entryField(kUser, QStringLiteral("User ID"), FieldKind::Text, 18);
    FieldSpec password = entryField(kPassword, QStringLiteral("Password"), FieldKind::Text, 200);
    password.secret = true;
    return {year, quarter, form, receipt, user, password};
}

QWidget* shownScreen(const AppContext& ctx, const QString& name) {
    for (const QPointer<QWidget>& w : *ctx.shown)
        if (w && w->objectName() == name && !w->isHidden()) return w.data();
    return nullptr;
}

void bringForward(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        if (sub->isMinimized()) sub->showNormal();
        if (QMdiArea* area = sub->mdiArea()) area->setActiveSubWindow(sub);
        sub->raise();
    } else {
        screen->raise();
        screen->activateWindow();
    }
}

} // namespace

bool hasCpcUser(AppContext& ctx) {
    if (!ctx.session.xuserid.trimmed().isEmpty()) return true;
    ctx.messages.stop(tool::kNoUserId, tool::kRequestTitle);
    // One company form: a second entry brings the open one forward.
    const QString form = QStringLiteral("ncomp");
    if (QWidget* open = shownScreen(ctx, form)) {
        bringForward(open);
        return false;
    }
    ctx.session.xchoice = 2;
    if (!ctx.open(form)) return false;
    // Saved with the user id, the company opens again so the entry can be used.
    if (auto* opened = qobject_cast<CompanyForm*>(shownScreen(ctx, form)))
        opened->reopenAfterSave();
    return false;
}

QWidget* RequestScreen::open(AppContext& ctx) {
    return hasCpcUser(ctx) ? new RequestScreen(ctx) : nullptr;
}

RequestScreen::RequestScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("requestcpc"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("CPC - Request for Form 16A, Conso, Justification"));
    // A request.txt from before belongs to requests already recorded or given up.
    tool::clearRequestFile(ctx.work.root());

    form_ = std::make_unique<EntryForm>(*this, QString(), fields());
    form_->setValue(kYear, calendar::tracesRequestYear(ctx.clock.today()));
    form_->setValue(kQuarter, 1);
    for (const QString& name : {kUser, kPassword})
        form_->box(name)->setReadOnly(true);
    form_->box(kUser)->setText(ctx.session.xuserid.trimmed());
    form_->box(kPassword)->setText(ctx.session.xpassword.trimmed());

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* form16a = button(QStringLiteral("form16a"), QStringLiteral("Form 16A"), buttons);
    QPushButton* conso =
        button(QStringLiteral("conso"), QStringLiteral("Consolidated File"), buttons);
    QPushButton* justi =
        button(QStringLiteral("justi"), QStringLiteral("Justification Report"), buttons);
    buttons->addStretch();
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout({kYear, kQuarter, kForm, kReceipt, kUser, kPassword}));
    layout->addLayout(buttons);
    layout->addWidget(status);
    watchControls();

    // The statement form is the chosen year's.
    const auto followYear = [this] {
        QComboBox* forms = form_->list(kForm);
        const QString form = tool::requestForm(financialYear());
        if (forms->count() == 1 && forms->itemText(0) == form) return;
        const QSignalBlocker quiet(forms);
        forms->clear();
        forms->addItem(form, form);
    };
    followYear();
    connect(form_->list(kYear), &QComboBox::currentIndexChanged, this, followYear);
    // The receipt number follows the chosen quarter.
    for (const QString& name : {kYear, kQuarter, kForm})
        connect(form_->list(name), &QComboBox::currentIndexChanged, this,
                [this] { loadReceipt(); });
    hooks().onLeave(form_->list(kForm), [this] {
        loadReceipt();
        return true;
    });
    QLineEdit* receipt = form_->box(kReceipt);
    hooks().onLeave(receipt, [this] {
        keepReceipt();
        return true;
    });
    receipt->installEventFilter(this);

    connect(form16a, &QPushButton::clicked, this, [this] { request(tool::ToolMode::Form16A); });
    connect(conso, &QPushButton::clicked, this, [this] { request(tool::ToolMode::Consolidated); });
    connect(justi, &QPushButton::clicked, this, [this] { request(tool::ToolMode::Justification); });

    loadReceipt();
    focusField(kYear);
}

RequestScreen::~RequestScreen() = default;

QString RequestScreen::financialYear() const {
    return form_->value(kYear).toString();
}

int RequestScreen::quarter() const {
    const int q = form_->value(kQuarter).toInt();
    return q >= 1 && q <= 4 ? q : 1;
}

void RequestScreen::loadReceipt() {
    store::Tables global(ctx_.global);
    form_->box(kReceipt)->setText(
        tool::readReceipt(global, ctx_.session.xccode, financialYear(), quarter()));
}

void RequestScreen::keepReceipt() {
    // The box loses the focus as the screen goes: nothing was asked of it then.
    if (taken_) return;
    const QString receipt = form_->box(kReceipt)->text().trimmed();
    // Nothing typed yet (a click into the empty box, passing through it) is not a short number.
    if (receipt.isEmpty()) return;
    if (!tool::isFullReceipt(receipt))
        ctx_.messages.stop(tool::kShortReceipt, tool::kRequestTitle, this);
    store::Tables global(ctx_.global);
    tool::storeReceipt(global, ctx_.session.xccode, financialYear(), quarter(), receipt);
}

bool RequestScreen::eventFilter(QObject* obj, QEvent* ev) {
    if (obj == form_->box(kReceipt) &&
        (ev->type() == QEvent::MouseButtonPress || ev->type() == QEvent::MouseButtonDblClick))
        keepReceipt();
    return Screen::eventFilter(obj, ev);
}

void RequestScreen::request(tool::ToolMode mode) {
    store::Tables company(ctx_.company());
    const tool::Gathering g = tool::gatherRequest(company, mode, financialYear(), quarter(),
                                                  form_->box(kReceipt)->text());
    if (!g.ok) {
        ctx_.messages.info(g.message, tool::kRequestTitle, this);
        return;
    }
    const QString workDir = ctx_.work.root();
    const tool::ToolOutcome out = tool::startTool(
        ctx_.platform.launcher, workDir,
        tool::requestStart(mode, tool::commonValues(workDir, ctx_.session), g.values));
    if (!out.started) {
        ctx_.messages.warning(out.message, tool::kRequestTitle, this);
        return;
    }
    showStatus(QStringLiteral("Sent to the TRACES tool; the request numbers it returns are "
                              "recorded when this screen closes"));
}

void RequestScreen::closeEvent(QCloseEvent* e) {
    if (!taken_) {
        taken_ = true;
        takeRequests();
    }
    Screen::closeEvent(e);
}

void RequestScreen::takeRequests() {
    if (!ctx_.companyOpen()) return;
    try {
        store::Tables company(ctx_.company());
        const tool::RequestsTaken taken = tool::takeRequestFile(company, ctx_.work.root());
        if (!taken.problems.isEmpty())
            ctx_.messages.warning(QStringLiteral("These lines of %1 were not recorded:\n%2")
                                      .arg(tool::kRequestFile, taken.problemText()),
                                  tool::kRequestTitle, this);
    } catch (const store::StoreError& err) {
        ctx_.messages.warning(QStringLiteral("The requests of %1 were not recorded: %2")
                                  .arg(tool::kRequestFile, err.message()),
                              tool::kRequestTitle, this);
    }
}

} // namespace nimbral::ui::traces
