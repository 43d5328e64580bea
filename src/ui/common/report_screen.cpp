#include "ui/common/report_screen.h"

#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/press_checks.h"
#include "ui/common/report_preview.h"

#include <QComboBox>
#include <QDir>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QVBoxLayout>
#include <exception>

namespace nimbral::ui {

namespace {

QString outputText(ReportOutput o) {
    switch (o) {
    case ReportOutput::Screen:
        return QStringLiteral("Screen");
    case ReportOutput::Printer:
        return QStringLiteral("Printer");
    case ReportOutput::Excel:
        return QStringLiteral("Excel");
    }
    return {};
}

const QString kNothingOpens =
    QStringLiteral("No program on this system opens spreadsheet files; open it from there.");

QString createdAt(const QString& path) {
    return QStringLiteral(" Excel file created at ") + QDir::toNativeSeparators(path) +
           QStringLiteral(" .");
}

} // namespace

bool systemPrinterSetup(QPrinter& printer, QWidget* parent) {
    QPrintDialog dialog(&printer, parent);
    return dialog.exec() == QDialog::Accepted;
}

Checks reportDateChecks(QDate from, QDate to) {
    Checks c;
    if (!from.isValid())
        c.add(QStringLiteral("From Date cannot be Blank !"), report_field::from);
    else if (!to.isValid())
        c.add(QStringLiteral("Date cannot be Blank !"), report_field::to);
    else if (to < from)
        c.add(QStringLiteral("Report Ending Date cannot be less than Starting Date !"),
              report_field::to);
    return c;
}

ReportScreen::ReportScreen(AppContext& ctx, ReportDescription description, QWidget* parent)
    : Screen(ctx, description.name, Needs::Company, parent), description_(std::move(description)) {
    setWindowTitle(description_.caption);
    QStringList outputs;
    for (ReportOutput o : description_.outputs)
        outputs << outputText(o);
    QList<FieldSpec> fields{listField(report_field::output, QStringLiteral("Report on"), outputs)};
    if (hasDates()) {
        fields << dateField(report_field::from, QStringLiteral("From Date"))
               << dateField(report_field::to, QStringLiteral("To Date"));
    }
    for (const ReportList& l : description_.lists)
        fields << listField(l.name, l.caption, l.items);
    for (const ReportDate& d : description_.dates)
        fields << dateField(d.name, d.caption);
    form_ = std::make_unique<EntryForm>(*this, QString(), fields);

    form_->list(report_field::output)
        ->setCurrentIndex(int(description_.outputs.indexOf(description_.initial)));
    if (hasDates()) {
        form_->setValue(report_field::from, description_.fromDate(ctx));
        form_->setValue(report_field::to, description_.toDate(ctx));
        const int width = fontMetrics().averageCharWidth() * 14;
        form_->box(report_field::from)->setMaximumWidth(width);
        form_->box(report_field::to)->setMaximumWidth(width);
    }
    for (const ReportList& l : description_.lists) {
        QComboBox* list = form_->list(l.name);
        list->setCurrentIndex(l.current);
        list->setEnabled(l.enabled);
    }
    for (const ReportDate& d : description_.dates) {
        if (d.initial) form_->setValue(d.name, d.initial(ctx));
        form_->box(d.name)->setMaximumWidth(fontMetrics().averageCharWidth() * 14);
    }

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    action_ = button(report_field::action, QStringLiteral("View"), buttons);
    QPushButton* cancel = button(report_field::cancel, QStringLiteral("Cancel"), buttons);
    buttons->addStretch();
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setMinimumHeight(fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout());
    layout->addLayout(buttons);
    layout->addWidget(status);
    watchControls();
    statusOnEnter(action_, QStringLiteral("Click Here to View Report"));

    // The button keeps "View" until the choice is changed.
    connect(form_->list(report_field::output), &QComboBox::currentIndexChanged, this,
            &ReportScreen::followOutput);
    checks_ = new PressChecks(*this, action_, [this] { return showDateChecks(); });
    connect(action_, &QPushButton::clicked, this, &ReportScreen::press);
    connect(cancel, &QPushButton::clicked, this, [this] { closeScreen(); });
}

ReportScreen::~ReportScreen() = default;

void ReportScreen::showEvent(QShowEvent* ev) {
    Screen::showEvent(ev);
    if (shown_) return;
    shown_ = true;
    focusField(report_field::output);
}

ReportOutput ReportScreen::outputAt(int index) const {
    return index >= 0 && index < description_.outputs.size() ? description_.outputs[index]
                                                             : ReportOutput::Screen;
}

void ReportScreen::followOutput() {
    switch (outputAt(form_->list(report_field::output)->currentIndex())) {
    case ReportOutput::Screen:
        action_->setText(QStringLiteral("View"));
        break;
    case ReportOutput::Printer:
        action_->setText(QStringLiteral("Print"));
        break;
    case ReportOutput::Excel:
        action_->setText(description_.printForExcel ? QStringLiteral("Print")
                                                    : QStringLiteral("Excel"));
        break;
    }
}

ReportChoices ReportScreen::choices() const {
    ReportChoices c;
    c.output = outputAt(form_->list(report_field::output)->currentIndex());
    if (hasDates()) {
        c.from = form_->value(report_field::from).toDate();
        c.to = form_->value(report_field::to).toDate();
    }
    for (const ReportList& l : description_.lists)
        c.chosen.insert(l.name, form_->list(l.name)->currentText());
    for (const ReportDate& d : description_.dates)
        c.dates.insert(d.name, form_->value(d.name).toDate());
    return c;
}

bool ReportScreen::showDateChecks() {
    if (!hasDates()) return true;
    const ReportChoices c = choices();
    return showChecks(reportDateChecks(c.from, c.to), description_.dateTitle,
                      MessageKind::Question);
}

void ReportScreen::press() {
    if (!checks_->take() && !showDateChecks()) return;
    const ReportChoices chosen = choices();
    ReportRun run;
    try {
        run = description_.run(ctx_, chosen);
    } catch (const std::exception& e) {
        ctx_.messages.stop(QString::fromUtf8(e.what()), QStringLiteral("NIMBRAL"), this);
        return;
    }
    if (run.rows <= 0) {
        ctx_.messages.info(QStringLiteral("No entry to display"), description_.emptyTitle, this);
        return;
    }

    // What is needed after the screen is gone is taken out of it first.
    Messages& messages = ctx_.messages;
    QWidget* owner = window() != this ? window() : nullptr;
    switch (chosen.output) {
    case ReportOutput::Screen: {
        const PagedReport report = run.layout();
        AppContext& ctx = ctx_;
        closeScreen();
        // The preview reads the company's rows whenever it draws: it goes with the company.
        PagedPreview* preview = previewPaged(report, &messages, owner);
        setNeedsCompany(preview);
        ctx.shown->append(preview);
        break;
    }
    case ReportOutput::Printer: {
        const PagedReport report = run.layout();
        const PrinterSetup setup = printerSetup_;
        closeScreen();
        QPrinter printer(QPrinter::HighResolution);
        printer.setPageOrientation(report.orientation);
        if (setup(printer, owner) && printPaged(report, printer) > 0)
            if (const QString told = printedIntoFile(printer); !told.isEmpty()) messages.info(told);
        break;
    }
    case ReportOutput::Excel: {
        const ExcelFile file = run.excel();
        if (!file.ok) {
            messages.warning(file.error, QStringLiteral("NIMBRAL"), this);
            return;
        }
        platform::Opener& opener = ctx_.platform.opener;
        const bool open = description_.afterExcel == ReportDescription::AfterExcel::Open;
        closeScreen();
        // Always told where the file is; opened or not, the user can find it again.
        if (open && !opener.open(file.path))
            messages.info(createdAt(file.path) + u'\n' + kNothingOpens);
        else
            messages.info(createdAt(file.path));
        break;
    }
    }
}

ScreenFactory reportScreenFactory(std::function<ReportDescription(const AppContext&)> description) {
    return [description = std::move(description)](AppContext& ctx) -> QWidget* {
        return new ReportScreen(ctx, description(ctx));
    };
}

} // namespace nimbral::ui
