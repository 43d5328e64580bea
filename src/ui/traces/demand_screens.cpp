#include "ui/traces/demand_screens.h"

#include "core/traces/demand_status.h"
#include "core/traces/tool.h"
#include "ui/common/app_context.h"
#include "ui/common/list_model.h"
#include "ui/traces/download_screen.h"
#include "ui/traces/request_screen.h"

#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QShortcut>
#include <QTableView>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
namespace tool = nimbral::traces;
} // namespace

void demandStatusDownload(AppContext& ctx) {
    const QString workDir = ctx.work.root();
    const tool::ToolOutcome out =
        tool::startTool(ctx.platform.launcher, workDir,
                        tool::demandStatusStart(tool::commonValues(workDir, ctx.session)));
    if (!out.started) ctx.messages.warning(out.message);
}

void registerTracesRequestScreens(ScreenRegistry& registry) {
    registry.add(QStringLiteral("requestcpc"), &traces::RequestScreen::open, Needs::Company);
    registry.add(QStringLiteral("downcpc"), &traces::DownloadScreen::open, Needs::Company);
    // An action, not a window, usable with or without a company as Login is.
    registry.add(QStringLiteral("demandstatus"), [](AppContext& ctx) -> QWidget* {
        demandStatusDownload(ctx);
        return nullptr;
    });
    registry.add(QStringLiteral("demandshow"), &traces::DemandShowScreen::open);
}

namespace traces {

QWidget* DemandShowScreen::open(AppContext& ctx) {
    if (tool::tracesFiles(ctx.work.root()).isEmpty()) {
        ctx.messages.info(tool::kNoTracesFile);
        return nullptr;
    }
    return new DemandShowScreen(ctx);
}

DemandShowScreen::DemandShowScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("demandshow"), Needs::Nothing, parent) {
    setWindowTitle(QStringLiteral("CPC - Downloaded Files"));
    model_ = new ListModel({{QStringLiteral("File"), 0},
                            {QStringLiteral("Date"), 17},
                            {QStringLiteral("Size"), 10, true}},
                           this);
    list_ = makeListView(this, QStringLiteral("files"), model_);
    QList<ListRow> rows;
    const QList<tool::TracesFile> files = tool::tracesFiles(ctx.work.root());
    for (const tool::TracesFile& f : files) {
        paths_ << f.path;
        rows.append(
            {qint64(paths_.size()),
             {f.name, f.modified.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
              QLocale::c().formattedDataSize(f.size, 1, QLocale::DataSizeTraditionalFormat)}});
    }
    model_->setRows(rows);
    if (!rows.isEmpty()) selectKey(list_, rows.first().key);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    QPushButton* openButton = button(QStringLiteral("openfile"), QStringLiteral("&Open"), buttons);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(list_, 1);
    layout->addLayout(buttons);
    resize(640, 360);
    watchControls();

    connect(list_, &QTableView::doubleClicked, this, &DemandShowScreen::openCurrent);
    connect(openButton, &QPushButton::clicked, this, &DemandShowScreen::openCurrent);
    // Enter on the list opens the file too.
    auto* enter = new QShortcut(QKeySequence(Qt::Key_Return), list_);
    enter->setContext(Qt::WidgetShortcut);
    connect(enter, &QShortcut::activated, this, &DemandShowScreen::openCurrent);
    list_->setFocus();
}

void DemandShowScreen::openCurrent() {
    const qint64 key = currentKey(list_);
    if (key <= 0 || key > paths_.size()) return;
    const QString path = paths_[int(key - 1)];
    if (!ctx_.platform.opener.open(path))
        ctx_.messages.warning(
            QStringLiteral("%1 could not be opened").arg(QDir::toNativeSeparators(path)));
}

} // namespace traces
} // namespace nimbral::ui
