#include "ui/traces/download_screen.h"

#include "core/store/table.h"
#include "core/traces/demand_status.h"
#include "core/traces/tool.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/list_model.h"
#include "ui/traces/request_screen.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QLineEdit>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui::traces {

namespace {

namespace tool = nimbral::traces;

const QString kUser = QStringLiteral("userid");
const QString kPassword = QStringLiteral("password");

} // namespace

QWidget* DownloadScreen::open(AppContext& ctx) {
    return hasCpcUser(ctx) ? new DownloadScreen(ctx) : nullptr;
}

DownloadScreen::DownloadScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("downcpc"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("CPC - Download"));
    FieldSpec user = entryField(kUser, QStringLiteral("User ID"), FieldKind::Text, 18);
    FieldSpec password = entryField(kPassword, QStringLiteral("Password"), FieldKind::Text, 200);
    password.secret = true;
    form_ = std::make_unique<EntryForm>(*this, QString(), QList<FieldSpec>{user, password});
    for (const QString& name : {kUser, kPassword})
        form_->box(name)->setReadOnly(true);
    form_->box(kUser)->setText(ctx.session.xuserid.trimmed());
    form_->box(kPassword)->setText(ctx.session.xpassword.trimmed());

    model_ = new ListModel({{QStringLiteral("Fyear"), 8},
                            {QStringLiteral("Form"), 6},
                            {QStringLiteral("Qrtr"), 5},
                            {QStringLiteral("Type"), 0},
                            {QStringLiteral("Request No"), 14},
                            {QStringLiteral("Request Date"), 20}},
                           this);
    list_ = makeListView(this, QStringLiteral("requests"), model_);
    hint_ = new QLineEdit(QStringLiteral("Double Click on Request No to Download"), this);
    hint_->setObjectName(QStringLiteral("hint"));
    hint_->setReadOnly(true);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout({kUser, kPassword}));
    layout->addWidget(list_, 1);
    layout->addWidget(hint_);
    resize(760, 420);
    watchControls();

    connect(list_, &QTableView::doubleClicked, this, &DownloadScreen::download);
    // Coming back to the list after a download is the occasion to ask how it went.
    hooks().onEnter(list_, [this] { confirm(); });
    reload();
    list_->setFocus();
}

DownloadScreen::~DownloadScreen() = default;

void DownloadScreen::reload() {
    store::Tables company(ctx_.company());
    QList<ListRow> rows;
    for (const tool::PendingRequest& r : tool::pendingRequests(company))
        rows.append({r.recno,
                     {r.finyr.trimmed(), r.formno.trimmed(), r.qrtr.trimmed(),
                      r.requestty.trimmed(), r.requestno.trimmed(), r.requestdt.trimmed()}});
    model_->setRows(rows);
    if (!rows.isEmpty()) selectKey(list_, rows.first().key);
}

void DownloadScreen::download(const QModelIndex& index) {
    if (!index.isValid() || index.row() >= model_->rowCount()) return;
    const ListRow& row = model_->rowAt(index.row());
    const qint64 recno = row.key;
    const QString requestNo = row.cells.at(4).trimmed();
    const QString workDir = ctx_.work.root();
    // The tool downloads into the folder; it may not make it.
    tool::ensureTracesFolder(workDir);
    const tool::ToolOutcome out =
        tool::startTool(ctx_.platform.launcher, workDir,
                        tool::downloadStart(tool::commonValues(workDir, ctx_.session), requestNo));
    if (!out.started) {
        ctx_.messages.warning(out.message, tool::kRequestTitle, this);
        return;
    }
    waiting_.remember(recno, requestNo);
    hint_->setFocus();
}

void DownloadScreen::confirm() {
    if (!waiting_.waiting()) return;
    const bool yes = ctx_.messages.ask(waiting_.question(), tool::kRequestTitle, this);
    store::Tables company(ctx_.company());
    if (waiting_.answer(company, yes, ctx_.clock.today()) && !closed_) reload();
}

void DownloadScreen::closeEvent(QCloseEvent* e) {
    if (!closed_) {
        closed_ = true;
        if (ctx_.companyOpen()) confirm();
    }
    Screen::closeEvent(e);
}

} // namespace nimbral::ui::traces
