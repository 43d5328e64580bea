#include "ui/company/company_opening.h"

#include "core/company/open_company.h"
#include "core/store/rebuild.h"
#include "ui/common/app_context.h"
#include "ui/company/dupdetail_report.h"

#include <QEvent>
#include <QEventLoop>
#include <QPointer>

namespace nimbral::ui {

namespace {

const QString kNoCompany = QStringLiteral("No Company Exists");

// Ends a local event loop when the watched screen goes away or is hidden.
class EndsWhenGone : public QObject {
public:
    EndsWhenGone(QWidget* w, QEventLoop& loop) : loop_(loop) {
        w->installEventFilter(this);
        connect(w, &QObject::destroyed, &loop, &QEventLoop::quit);
    }
    // Returning false lets the event go on to the screen; this filter just listens.
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Hide || ev->type() == QEvent::Close) loop_.quit();
        return false;
    }

private:
    QEventLoop& loop_;
};

// The Indexing screen works by itself once shown; opening waits until it is done.
void runIndexing(AppContext& ctx) {
    if (!ctx.screens || !ctx.screens->has(QStringLiteral("trindex"))) {
        store::Tables global(ctx.global);
        store::Tables company(ctx.company());
        store::trindex(global, company, ctx.session.xccode, ctx.session.xyear);
        return;
    }
    // The guarded pointer turns null if the screen is deleted, which can happen while it is being
    // shown.
    QPointer<QWidget> w = ctx.screens->create(QStringLiteral("trindex"), ctx);
    if (!w) return;
    setNeedsCompany(w);
    QEventLoop loop;
    EndsWhenGone watch(w, loop);
    ctx.show(w);
    // A screen that has already finished and hidden itself would send no further Hide, and the
    // loop would wait for ever; hence the test.
    if (w && w->isVisible()) loop.exec();
}

} // namespace

bool openCompanyAndYear(AppContext& ctx, const QString& ccode) {
    company::OpenSteps steps;
    steps.upgraded = [&ctx](const company::OpenNotices& n) {
        if (n.otMastUpgraded)
            ctx.messages.ask(company::otMastChangesMessage(), QStringLiteral("NIMBRAL"), nullptr,
                             MessageKind::Plain);
        for (const QString& m : n.keyNotices)
            ctx.messages.warning(m);
        if (n.credentialsUnreadable) ctx.messages.warning(company::unreadableCredentialsMessage());
    };
    steps.indexing = [&ctx] { runIndexing(ctx); };
    const company::OpenOutcome out = ctx.openCompany(ccode, steps);
    if (out.status == company::OpenStatus::NoRecord) {
        ctx.messages.warning(kNoCompany);
        return false;
    }
    if (out.status == company::OpenStatus::Refused) {
        ctx.messages.warning(out.error);
        return false;
    }
    if (!out.ok()) {
        ctx.messages.stop(out.error);
        return false;
    }
    const company::OpenNotices& n = out.notices;
    for (const QString& m : n.reminders)
        ctx.messages.info(m);
    if (!n.reminders.isEmpty()) {
        ctx.session.xchoice = 2;
        ctx.open(QStringLiteral("ncomp"));
    }
    if (!n.duplicates.isEmpty()) {
        ctx.messages.info(company::duplicateMessage());
        showDupdetail(ctx, n.duplicates);
    }
    if (!n.declarationsWithoutPan.isEmpty()) ctx.messages.warning(n.declarationsWithoutPan);
    return true;
}

} // namespace nimbral::ui
