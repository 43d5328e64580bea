#include "ui/transactions/import_screen.h"

#include "core/base/release_calendar.h"
#include "core/company/startup.h"
#include "core/import/import_rates.h"
#include "core/import/import_writer.h"
#include "ui/common/app_context.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui::transactions {

namespace im = nimbral::import;

namespace {
const QString kTitle = QStringLiteral("NIMBRAL");

// A wait cursor while the file is read and summed.
struct Busy {
    Busy() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~Busy() { QApplication::restoreOverrideCursor(); }
};
} // namespace

ImportScreen::ImportScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("nxl"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("EXCEL IMPORT - RESIDENT "));
    quarter_ = new QComboBox(this);
    quarter_->setObjectName(QStringLiteral("quarter"));
    quarter_->addItems(im::quarterTexts());
    const FinancialYear year(ctx_.session.xyear);
    quarter_->setCurrentIndex(im::defaultImportQuarter(year, ctx_.clock.today()) - 1);
    auto* label = new QLabel(QStringLiteral("Quarter"), this);
    label->setBuddy(quarter_);

    auto* row = new QHBoxLayout;
    row->addWidget(label);
    row->addWidget(quarter_, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    QPushButton* go = button(QStringLiteral("proceed"), QStringLiteral("Proceed"), buttons);
    connect(go, &QPushButton::clicked, this, [this] { proceed(); });
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addLayout(buttons);
    watchControls();
    quarter_->setFocus();
}

void ImportScreen::proceed() {
    const int q = quarter_->currentIndex() + 1;
    if (!ctx_.messages.ask(im::proceedQuestion(q), kTitle, this)) {
        quarter_->setFocus();
        return;
    }
    const auto path = im::findQuarterFile(ctx_.work, q);
    if (!path) {
        ctx_.messages.info(im::kNoQuarterFileMessage, kTitle, this);
        return;
    }
    importFile(*path);
    closeScreen();
}

bool ImportScreen::importFile(const QString& path) {
    Messages& m = ctx_.messages;
    const FinancialYear year(ctx_.session.xyear);
    store::Tables company(ctx_.company());
    store::Tables global(ctx_.global);
    // A collection code may be given as its letter or its four-digit Form 143 code.
    const auto codes = nimbral::masters::CollectionCodes::load(global);
    im::ImportPlan plan;
    {
        Busy busy;
        const im::YearRates rates = im::YearRates::load(global, year.text());
        plan = im::planImportFile(company, year, path, &codes, &rates);
    }
    if (!plan.ok()) {
        m.stop(QStringLiteral("Nothing was imported.\r\n") + plan.failure->text(), kTitle, this);
        return false;
    }
    if (plan.empty()) {
        m.info(im::emptyFileMessage(path), kTitle, this);
        return false;
    }
    if (plan.collections > 0) {
        m.info(im::datesMessage(plan), kTitle, this);
        if (!plan.withinYear(year)) {
            m.info(im::kOutsideYearMessage, kTitle, this);
            return false;
        }
    }
    if (const QString existing = im::existingDataMessage(plan.existingTotals); !existing.isEmpty())
        m.stop(existing, kTitle, this);
    // Left in place by a crash or a failed delete after its import: its rows are in already.
    // No leaves the file as it is: it is the user's.
    if (plan.earlier &&
        !m.show({MessageKind::Warning, kTitle, im::reimportMessage(*plan.earlier), true, 0, true},
                this))
        return false;
    m.info(im::fileTotalsMessage(plan.fileTotals), kTitle, this);
    m.info(im::summaryMessage(plan, kShownMasters), kTitle, this);
    if (!plan.notes.isEmpty())
        m.warning(im::kChangedToFitHeading + QStringLiteral("\r\n") + im::notesText(plan, 30),
                  kTitle, this);
    if (!plan.rateNotices.isEmpty())
        m.warning(im::kRateDiffersHeading + QStringLiteral("\r\n") + im::rateNoticesText(plan, 30),
                  kTitle, this);
    if (!m.ask(im::kContinueQuestion, kTitle, this, MessageKind::Plain)) return false;

    im::WriteOptions options;
    options.deleteAfter = path;
    options.again = plan.earlier.has_value();
    options.today = ctx_.clock.today();
    const int rows = plan.deposits + plan.collections;
    std::unique_ptr<QProgressDialog> progress;
    if (rows > kProgressRows) {
        progress = std::make_unique<QProgressDialog>(QStringLiteral("Importing ..."),
                                                     QStringLiteral("Stop"), 0, rows, this);
        progress->setObjectName(QStringLiteral("importprogress"));
        progress->setWindowTitle(kTitle);
        progress->setWindowModality(Qt::ApplicationModal);
        progress->setMinimumDuration(0);
        options.progress = [p = progress.get()](int done, int) {
            p->setValue(done);
            return !p->wasCanceled();
        };
    }
    const im::WriteResult result =
        im::writeImport(company, plan, ctx_.session.xccode, year, options);
    progress.reset();
    if (!result.ok) {
        m.stop(result.message, kTitle, this);
        return false;
    }
    m.info(im::kImportedMessage, kTitle, this);
    if (result.fileKept) m.warning(result.message, kTitle, this);
    return true;
}

void prepareExcel(AppContext& ctx) {
    if (company::startSpreadsheet(ctx.work, ctx.session.xyear, ctx.platform.launcher)) return;
    const QString batch = calendar::runfileFor(ctx.session.xyear);
    const int q = im::defaultImportQuarter(FinancialYear(ctx.session.xyear), ctx.clock.today());
    const QString file = QStringLiteral("sample") + QDir::separator() + im::quarterFileBase(q) +
                         QStringLiteral(".csv");
    const QString why =
        batch.isEmpty()
            ? QStringLiteral("There is no spreadsheet workbook for %1.").arg(ctx.session.xyear)
            : QStringLiteral("The spreadsheet workbook could not be started (%1 is missing or "
                             "does not run here).")
                  .arg(batch);
    if (!ctx.messages.ask(why + QStringLiteral("\r\nWrite an empty template %1 to fill in with any "
                                               "spreadsheet and import?")
                                    .arg(file),
                          kTitle))
        return;
    const im::TemplateOutcome t = im::writeImportTemplate(ctx.work, q);
    if (!t.ok) {
        ctx.messages.warning(t.message, kTitle);
        return;
    }
    ctx.messages.info(t.message +
                          QStringLiteral(".\r\nFill it in, save it as CSV under the same name, "
                                         "then use Import Excel Data TXT File."),
                      kTitle);
}

} // namespace nimbral::ui::transactions
