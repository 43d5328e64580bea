/*
 * Drives the rebuild from the first show event and mirrors the steps reported by store::trindex in
 * two read-only boxes and a bar. started_ keeps a second show from running it again, and done_
 * keeps the window open while it runs. Success, a store error and a missing company all end in
 * finish, which allows the close and queues it.
 */
#include "ui/shell/trindex_screen.h"

#include "core/store/rebuild.h"
#include "ui/common/app_context.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFormLayout>
#include <QLineEdit>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
// Every table the Indexing rebuild packs before it re-tags it.
constexpr int kPackedTables = 5;
} // namespace

IndexingScreen::IndexingScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setObjectName(QStringLiteral("trindex"));
    setWindowTitle(QStringLiteral("Indexing Company -  Please wait"));
    source_ = new QLineEdit;
    source_->setObjectName(QStringLiteral("sourceFile"));
    target_ = new QLineEdit;
    target_->setObjectName(QStringLiteral("targetFile"));
    for (QLineEdit* box : {source_, target_}) {
        box->setReadOnly(true);
        box->setFocusPolicy(Qt::NoFocus);
        box->setMinimumWidth(420);
    }
    bar_ = new QProgressBar;
    bar_->setObjectName(QStringLiteral("progress"));
    // One step for each rebuild tag plus one for each packed table: 12 tags would give a maximum
    // of 17.
    bar_->setRange(0, int(store::catalogue::indexingRebuildTags().size()) + kPackedTables);
    bar_->setValue(0);
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Source File"), source_);
    form->addRow(QStringLiteral("Target File"), target_);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(bar_);
}

void IndexingScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    if (started_) return;
    started_ = true;
    // The work runs while the screen is shown, so the screen that opened it goes on
    // only once the indexes are made.
    run();
}

void IndexingScreen::closeEvent(QCloseEvent* e) {
    // Refuses a close until finish has set done_, so the screen stays up as long as run is using
    // its widgets.
    if (!done_)
        e->ignore();
    else
        QWidget::closeEvent(e);
}

void IndexingScreen::run() {
    auto finish = [this] {
        done_ = true;
        // Queued, because run is called from inside showEvent and the window should not close in
        // the middle of being shown. done_ is set first, or closeEvent would refuse this close
        // too.
        QTimer::singleShot(0, this, &QWidget::close);
    };
    if (!ctx_.companyOpen()) {
        ctx_.messages.stop(QStringLiteral("No company is open"), QStringLiteral("NIMBRAL"), this);
        finish();
        return;
    }
    const QString folder = ctx_.work.root();
    int steps = 0;
    try {
        store::Tables global(ctx_.global);
        store::Tables company(ctx_.company());
        store::trindex(global, company, ctx_.session.xccode, ctx_.session.xyear,
                       [&](const store::RebuildStep& step) {
                           source_->setText(store::rebuildSourceText(folder, step));
                           // A step without a tag leaves the previous target text standing.
                           if (!step.tag.isEmpty())
                               target_->setText(store::rebuildTargetText(folder, step));
                           // Capped, so more steps than expected leave the bar full instead of
                           // passing a value out of range.
                           bar_->setValue(std::min(++steps, bar_->maximum()));
                           // The rebuild blocks the event loop, so repaints are let through here.
                           // User input is held back, so no click or key starts other work between
                           // two steps.
                           QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
                       });
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), QStringLiteral("NIMBRAL"), this);
        finish();
        return;
    }
    // Fills the bar even when fewer steps were reported than its maximum.
    bar_->setValue(bar_->maximum());
    ctx_.messages.show({MessageKind::Information, QStringLiteral("NIMBRAL"),
                        QStringLiteral("Indexing Done !"), false, 4096},
                       this);
    finish();
}

} // namespace nimbral::ui
