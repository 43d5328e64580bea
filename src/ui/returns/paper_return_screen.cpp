#include "ui/returns/paper_return_screen.h"

#include "core/base/release_calendar.h"
#include "core/company/company_register.h"
#include "core/company/credentials.h"
#include "core/returns/paper_return.h"
#include "core/returns/statement.h"
#include "core/store/fields.h"
#include "core/store/table.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/text_edit_window.h"
#include "ui/common/text_report.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

namespace nimbral::ui::returns {

namespace {

namespace core = nimbral::returns;
namespace F = fld::company;

const QString kOutput = QStringLiteral("output");
const QString kQuarter = QStringLiteral("quarter");
const QString kTable = QStringLiteral("company");

QList<FieldSpec> fieldTable() {
    FieldSpec output;
    output.name = kOutput;
    output.caption = QStringLiteral("Report on");
    output.kind = FieldKind::List;
    output.items = {QStringLiteral("Screen"), QStringLiteral("Printer"),
                    QStringLiteral("Print Preview")};
    output.values = {int(PaperReturnScreen::Output::Screen),
                     int(PaperReturnScreen::Output::Printer),
                     int(PaperReturnScreen::Output::Preview)};
    FieldSpec quarter;
    quarter.name = kQuarter;
    quarter.caption = QStringLiteral("Period Ended");
    quarter.kind = FieldKind::List;
    quarter.items = core::quarterTexts();
    quarter.values = {1, 2, 3, 4};
    FieldSpec person;
    person.name = F::c_r_person;
    person.caption = QStringLiteral("Name of Person Collecting Tax");
    person.width = 75;
    person.status = QStringLiteral(" Enter Name of Person authorised to submit the return");
    FieldSpec design;
    design.name = F::c_r_design;
    design.caption = QStringLiteral("Designation");
    design.width = 20;
    design.status = QStringLiteral(" Enter Designation of Person authorised to submit the return");
    FieldSpec date;
    date.name = F::c_r_date;
    date.caption = QStringLiteral("Date of Return");
    date.kind = FieldKind::Date;
    date.status = QStringLiteral(" Enter date of prepration of the return");
    return {output, quarter, person, design, date};
}

std::optional<store::Row> companyRecord(store::Tables& global, const Session& s) {
    return global.first(kTable, store::Where::equals({{F::ccode, s.xccode}, {F::year, s.xyear}}));
}

const QString kNoPrinter = QStringLiteral(
    "No printer is installed on this system.\nOpen the Print Preview instead? From there the "
    "return can be saved as PDF.");

} // namespace

PaperReturnScreen::PageSetup& PaperReturnScreen::pageSetup() {
    static PageSetup setup = [](QPrinter& printer, QWidget* parent) {
        QPageSetupDialog dialog(&printer, parent);
        if (dialog.exec() != QDialog::Accepted) return false;
        // The page set up, the printer and copies are chosen as for any program.
        QPrintDialog print(&printer, parent);
        return print.exec() == QDialog::Accepted;
    };
    return setup;
}

std::function<bool()>& PaperReturnScreen::printerInstalled() {
    static std::function<bool()> installed = [] {
        return !QPrinterInfo::availablePrinterNames().isEmpty();
    };
    return installed;
}

PaperReturnScreen::PaperReturnScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("print27eq"), Needs::Company, parent) {
    setWindowTitle(calendar::formIs143(ctx.session.xyear)
                       ? QStringLiteral("Paper Return Form 143")
                       : QStringLiteral("Paper Return Form 27 EQ"));
    form_ = std::make_unique<EntryForm>(*this, kTable, fieldTable());
    build();

    const Session& s = ctx.session;
    form_->setValue(kQuarter, core::defaultQuarter(FinancialYear(s.xyear), ctx.clock.today()));
    store::Tables global(ctx.global);
    if (const auto row = companyRecord(global, s))
        form_->fill({{F::c_r_person, row->text(F::c_r_person)},
                     {F::c_r_design, row->text(F::c_r_design)},
                     {F::c_r_date, row->date(F::c_r_date)}});
    showOutput();
}

PaperReturnScreen::~PaperReturnScreen() = default;

void PaperReturnScreen::build() {
    form_->box(F::c_r_person)->setMinimumWidth(fontMetrics().averageCharWidth() * 60);
    go_ = button(QStringLiteral("go"), QStringLiteral("View"));
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setMinimumHeight(fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout());
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(go_);
    row->addStretch();
    layout->addLayout(row);
    layout->addWidget(status);
    watchControls();

    connect(form_->list(kOutput), &QComboBox::currentIndexChanged, this,
            &PaperReturnScreen::showOutput);
    connect(go_, &QPushButton::clicked, this, &PaperReturnScreen::run);
    closeOnEscape(this);
}

PaperReturnScreen::Output PaperReturnScreen::output() const {
    return Output(form_->value(kOutput).toInt());
}

int PaperReturnScreen::quarter() const {
    return form_->value(kQuarter).toInt();
}

void PaperReturnScreen::showOutput() {
    static const QString captions[] = {QStringLiteral("View"), QStringLiteral("Print"),
                                       QStringLiteral("Preview")};
    go_->setText(captions[int(output())]);
}

void PaperReturnScreen::storeValues() {
    company::ReturnEntries e;
    e.date = form_->value(F::c_r_date).toDate();
    e.person = form_->value(F::c_r_person).toString();
    e.design = form_->value(F::c_r_design).toString();
    store::Tables global(ctx_.global);
    company::Credentials credentials(ctx_.platform.keys);
    company::CompanyRegister reg(global, ctx_.work, credentials);
    reg.announceTo(ctx_.changes.get());
    reg.keepReturnEntries(ctx_.session.xccode, ctx_.session.xyear, e);
}

void PaperReturnScreen::run() {
    try {
        storeValues();
        QPrinter printer(QPrinter::HighResolution);
        Output out = output();
        if (out == Output::Printer && !printerInstalled()()) {
            // Printing to no printer printed nothing and said nothing.
            if (!ctx_.messages.ask(kNoPrinter, QStringLiteral("NIMBRAL"), this)) {
                closeScreen();
                return;
            }
            out = Output::Preview;
        }
        bool print = out != Output::Printer;
        if (out == Output::Printer) {
            printer.setPageSize(QPageSize(QPageSize::A4));
            printer.setPageOrientation(QPageLayout::Landscape);
            print = pageSetup()(printer, this);
            if (print && printer.pageLayout().orientation() != QPageLayout::Landscape) {
                ctx_.messages.warning(QStringLiteral("Set orientation as LANDSCAPE"),
                                      QStringLiteral("NIMBRAL"), this);
                print = false;
            }
        }
        if (print) {
            write(out, printer);
            if (out == Output::Printer)
                if (const QString told = printedIntoFile(printer); !told.isEmpty())
                    ctx_.messages.info(told, QStringLiteral("NIMBRAL"), this);
        }
    } catch (const store::StoreError& e) {
        ctx_.messages.warning(e.message(), QStringLiteral("NIMBRAL"), this);
    }
    closeScreen();
}

void PaperReturnScreen::write(Output out, QPrinter& printer) {
    const Session& s = ctx_.session;
    store::Tables global(ctx_.global);
    store::Tables company(ctx_.company());
    TextReport report(ctx_);
    if (!report.isOpen()) {
        ctx_.messages.warning(QStringLiteral("The report file %1 cannot be written")
                                  .arg(QDir::toNativeSeparators(report.path())),
                              QStringLiteral("NIMBRAL"), this);
        return;
    }
    core::PaperReturnRequest request;
    request.ccode = s.xccode;
    request.year = s.xyear;
    request.quarter = quarter();
    core::writePaperReturn(global, company, request, report.device());
    report.finish();
    switch (out) {
    case Output::Screen:
        if (!report.show(this)) {
            // No text editor on this system: the program's own window shows the file.
            auto* viewer = new TextEditWindow(ctx_.messages, report.shownPath());
            if (viewer->load()) {
                ctx_.show(viewer);
            } else {
                delete viewer;
                ctx_.messages.warning(QStringLiteral("The report %1 cannot be opened")
                                          .arg(QDir::toNativeSeparators(report.shownPath())),
                                      QStringLiteral("NIMBRAL"), this);
            }
        }
        break;
    case Output::Printer:
        if (!printLineFile(report.path(), printer))
            ctx_.messages.warning(QStringLiteral("The return could not be printed on %1")
                                      .arg(printer.printerName().isEmpty()
                                               ? QStringLiteral("the printer")
                                               : printer.printerName()),
                                  QStringLiteral("NIMBRAL"), this);
        break;
    case Output::Preview: {
        auto* preview = new LinePreview(report.path(), windowTitle(), &ctx_.messages,
                                        window() != this ? window() : nullptr);
        preview->setObjectName(QStringLiteral("print27eq_preview"));
        preview->setAttribute(Qt::WA_DeleteOnClose);
        preview->setModal(false);
        preview->show();
        break;
    }
    }
}

} // namespace nimbral::ui::returns
