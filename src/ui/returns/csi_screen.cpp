#include "ui/returns/csi_screen.h"

#include "core/base/financial_year.h"
#include "core/returns/csi.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/press_checks.h"

#include <QFileDialog>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QVBoxLayout>

namespace nimbral::ui::returns {

namespace {

namespace core = nimbral::returns;

const QString kFrom = QStringLiteral("from_date");
const QString kTo = QStringLiteral("to_date");

QString chooseFile(QWidget* parent) {
    return QFileDialog::getOpenFileName(
        parent, QStringLiteral("Choose the CSI file downloaded from the portal"),
        QStandardPaths::writableLocation(QStandardPaths::DownloadLocation),
        QStringLiteral("CSI files (*.csi *.txt);;All files (*)"));
}

} // namespace

CsiScreen::CsiScreen(AppContext& ctx, Source source, QWidget* parent)
    : Screen(ctx, source == Source::Traces ? QStringLiteral("pcsi") : QStringLiteral("npcsi"),
             Needs::Company, parent),
      source_(source), chooser_(chooseFile) {
    setWindowTitle(QStringLiteral("Enter Period for which CSI File to download"));
    form_ =
        std::make_unique<EntryForm>(*this, QString(),
                                    QList<FieldSpec>{dateField(kFrom, QStringLiteral("From Date")),
                                                     dateField(kTo, QStringLiteral("To Date"))});
    build();
    form_->setValue(kFrom, FinancialYear(ctx.session.xyear).fydate());
    form_->setValue(kTo, ctx.clock.today());
    focusField(kFrom);
}

CsiScreen::~CsiScreen() = default;

QWidget* CsiScreen::openNpcsi(AppContext& ctx) {
    if (ctx.session.xitpassword.isEmpty()) {
        ctx.messages.info(QStringLiteral("Please enter IT Portal Password"),
                          QStringLiteral("NIMBRAL"));
        ctx.open(QStringLiteral("yearselcm"));
        return nullptr;
    }
    return new CsiScreen(ctx, Source::MainExe);
}

void CsiScreen::build() {
    const int charWidth = fontMetrics().averageCharWidth();
    for (const QString& f : {kFrom, kTo})
        form_->box(f)->setMaximumWidth(charWidth * 14);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    download_ = button(QStringLiteral("download"), QStringLiteral("Download"), buttons);
    adopt_ = button(QStringLiteral("adopt"), QStringLiteral("Use a downloaded CSI file"), buttons);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout({kFrom, kTo}));
    layout->addLayout(buttons);
    watchControls();

    downloadChecks_ = new PressChecks(*this, download_, [this] { return reachDownload(); });
    // The checks' hooks were put in front of the focus watcher; the watcher must see a focus
    // change first, or a click after a refused reach counts as reaching the button again.
    reasons().watch(download_);
    connect(download_, &QPushButton::clicked, this, &CsiScreen::download);
    connect(adopt_, &QPushButton::clicked, this, &CsiScreen::adopt);
}

QString CsiScreen::title() const {
    return QStringLiteral("NIMBRAL");
}

Checks CsiScreen::dateChecks() const {
    Checks c;
    const QDate from = form_->value(kFrom).toDate();
    const QDate to = form_->value(kTo).toDate();
    if (!from.isValid())
        c.add(QStringLiteral("From Date cannot be Blank !"), kFrom);
    else if (!to.isValid())
        c.add(QStringLiteral("Date cannot be Blank !"), kTo);
    else if (to < from)
        c.add(QStringLiteral("Report Ending Date cannot be less than Starting Date !"), kTo);
    return c;
}

bool CsiScreen::showDateChecks() {
    const Checks c = dateChecks();
    if (c.ok()) return true;
    // The focus goes first, so the box's closing returns it to the field.
    focusField(c.firstField);
    ctx_.messages.note(c.text(), title(), this);
    return false;
}

bool CsiScreen::reachDownload() {
    return showDateChecks();
}

void CsiScreen::download() {
    // Checks already seen on reaching the button are made again without a second box.
    const bool seen = downloadChecks_->take();
    if (seen ? !dateChecks().ok() : !showDateChecks()) return;
    const QDate from = form_->value(kFrom).toDate();
    const QDate to = form_->value(kTo).toDate();
    const Session& s = ctx_.session;
    const core::CsiDownload d =
        source_ == Source::Traces
            ? core::downloadThroughTraces(ctx_.platform.launcher, ctx_.work, s.xtanno, from, to)
            : core::downloadThroughMainExe(ctx_.platform.launcher, ctx_.work, s.xtanno,
                                           s.xitpassword, ctx_.clock.today(), from, to);
    if (!d.started) {
        // Left open: a file downloaded by hand can still be taken in.
        ctx_.messages.warning(d.message, title(), this);
        return;
    }
    if (!d.message.isEmpty()) ctx_.messages.warning(d.message, title(), this);
    closeScreen();
}

void CsiScreen::adopt() {
    const QString file = chooser_ ? chooser_(this) : QString();
    if (file.isEmpty()) return;
    const core::CsiAdoption a =
        core::adoptCsiFile(ctx_.work, ctx_.session.xtanno, ctx_.clock.today(), file);
    if (!a.ok) {
        ctx_.messages.warning(a.message, title(), this);
        return;
    }
    ctx_.messages.info(a.message, title(), this);
    closeScreen();
}

} // namespace nimbral::ui::returns
