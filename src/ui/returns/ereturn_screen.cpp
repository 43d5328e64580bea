#include "ui/returns/ereturn_screen.h"

#include "core/returns/statement_checks.h"

#include <QEvent>

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/company/company_register.h"
#include "core/company/credentials.h"
#include "core/company/startup.h"
#include "core/reports/late.h"
#include "core/returns/csi.h"
#include "core/returns/ereturn.h"
#include "core/returns/statement.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"
#include "core/text/pan_tan.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"
#include "ui/common/press_checks.h"

#include <QComboBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QProgressDialog>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace nimbral::ui::returns {

namespace {

// A masked number box types after the digits already in it wherever a click lands: in an
// empty masked box a click in the middle would leave the cursor there and the digits typed
// would fall off its end.
class TypeAfterEntered : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* obj, QEvent* ev) override {
        if (ev->type() == QEvent::MouseButtonRelease || ev->type() == QEvent::MouseButtonDblClick)
            if (auto* box = qobject_cast<QLineEdit*>(obj); box && box->selectedText().isEmpty())
                box->setCursorPosition(int(box->text().size()));
        return false;
    }
};

namespace core = nimbral::returns;
namespace F = fld::company;

const QString kTitle = QStringLiteral("NIMBRAL");
const QString kCompany = QStringLiteral("company");
const QString kReportOn = QStringLiteral("report_on");
const QString kQuarter = QStringLiteral("quarter");
const QString kAck = QStringLiteral("ack");

// Below this many collections the statement is written before a progress bar could help.
constexpr qint64 kLargeQuarter = 5000;
// A longer list of file problems ends in a count; the rest are in the file itself.
constexpr int kProblemLines = 40;

FieldSpec field(const QString& name, const QString& caption, FieldKind kind = FieldKind::Text,
                int width = -1, const QString& status = {}) {
    FieldSpec f = entryField(name, caption, kind, width);
    f.status = status;
    return f;
}

QList<FieldSpec> fieldTable() {
    FieldSpec pan = field(F::c_r_pan, QStringLiteral("PAN of Person Collecting Tax"));
    pan.letterCase = text::LetterCase::Upper;
    return {
        listField(kReportOn, QStringLiteral("Report on"),
                  {QStringLiteral("Screen"), QStringLiteral("Printer")}),
        listField(kQuarter, QStringLiteral("Period Ended"), core::quarterTexts(), {1, 2, 3, 4}),
        field(F::c_r_person, QStringLiteral("Name of Person Collecting Tax"), FieldKind::Text, 75,
              QStringLiteral(" Enter Name of Person authorised to submit the return")),
        field(F::c_r_design, QStringLiteral("Designation"), FieldKind::Text, 20,
              QStringLiteral(" Enter Designation of Person authorised to submit the return")),
        field(F::c_r_date, QStringLiteral("Date of Return"), FieldKind::Date, -1,
              QStringLiteral(" Enter date of prepration of the return")),
        pan,
        field(kAck, QString(), FieldKind::Text, 15),
    };
}

store::Where companyKey(const QString& ccode, const QString& year) {
    return store::Where::equals({{F::ccode, ccode}, {F::year, year}});
}

void tell(Messages& messages, const core::EReturnMessage& m, QWidget* parent) {
    const QString title = m.title.isEmpty() ? kTitle : m.title;
    switch (m.kind) {
    case core::EReturnMessage::Kind::Information:
        messages.info(m.text, title, parent);
        break;
    case core::EReturnMessage::Kind::Warning:
        messages.warning(m.text, title, parent);
        break;
    case core::EReturnMessage::Kind::Error:
        messages.stop(m.text, title, parent);
        break;
    }
}

QString problemList(const QList<core::FileProblem>& problems) {
    QStringList lines;
    for (const core::FileProblem& p : problems) {
        if (lines.size() == kProblemLines) {
            lines << QStringLiteral("... and %1 more").arg(problems.size() - kProblemLines);
            break;
        }
        lines << (p.field > 0 ? QStringLiteral("Line %1, field %2: %3").arg(p.line).arg(p.field)
                              : QStringLiteral("Line %1: %2").arg(p.line))
                     .arg(p.text);
    }
    return lines.join(QLatin1Char('\n'));
}

} // namespace

EReturnScreen::EReturnScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("pdatf27eq"), Needs::Company, parent) {
    // A dialog without a title bar: it is left through View or Esc.
    setWindowFlags(windowFlags() | Qt::FramelessWindowHint);
    const bool f143 = calendar::formIs143(ctx.session.xyear);
    setWindowTitle(f143 ? QStringLiteral("E Return - ") + core::statementName(ctx.session.xyear)
                        : QStringLiteral("E Return"));
    form_ = std::make_unique<EntryForm>(*this, kCompany, fieldTable());
    chooseCsiFile = [](QWidget* parent) {
        return QFileDialog::getOpenFileName(parent, QStringLiteral("Downloaded CSI file"),
                                            QString(),
                                            QStringLiteral("CSI files (*.csi);;All files (*)"));
    };
    build();
    wireRules();

    const FinancialYear year(ctx.session.xyear);
    const QDate today = ctx.clock.today();
    form_->setValue(kReportOn, 0);
    {
        const QSignalBlocker block(form_->list(kQuarter));
        // The quarter last worked on in this session, else the one the day suggests.
        const int kept = ctx.session.xquarter;
        form_->setValue(kQuarter,
                        kept >= 1 && kept <= 4 ? kept : core::defaultQuarter(year, today));
    }
    store::Tables global(ctx.global);
    if (const auto row = global.first(kCompany, companyKey(ctx.session.xccode, year.text())))
        form_->fill({{F::c_r_person, row->text(F::c_r_person).trimmed()},
                     {F::c_r_design, row->text(F::c_r_design).trimmed()},
                     {F::c_r_pan, row->text(F::c_r_pan).trimmed()}});
    // Each return is dated afresh, not with the date of the last one.
    form_->setValue(F::c_r_date, today);
    loadAck();
}

EReturnScreen::~EReturnScreen() = default;

void EReturnScreen::build() {
    auto* frame = new QFrame(this);
    frame->setObjectName(QStringLiteral("frame"));
    frame->setFrameShape(QFrame::Box);

    QComboBox* reportOn = form_->list(kReportOn);
    reportOn->setEnabled(false); // the e-return has no printed form
    const int charWidth = fontMetrics().averageCharWidth();
    form_->box(F::c_r_person)->setMinimumWidth(charWidth * 60);
    form_->box(F::c_r_design)->setMinimumWidth(charWidth * 22);
    form_->box(F::c_r_date)->setMaximumWidth(charWidth * 14);
    // Room for ten of the widest capitals: a PAN is read whole.
    form_->box(F::c_r_pan)
        ->setMinimumWidth(fontMetrics().horizontalAdvance(QString(10, u'W')) + charWidth * 3);
    form_->box(F::c_r_pan)
        ->setMaximumWidth(fontMetrics().horizontalAdvance(QString(10, u'W')) + charWidth * 6);
    QLineEdit* ack = form_->box(kAck);
    ack->setInputMask(QStringLiteral("999999999999999"));
    ack->installEventFilter(new TypeAfterEntered(ack));
    ack->setMaximumWidth(charWidth * 22);

    auto* rows =
        form_->layout({kReportOn, kQuarter, F::c_r_person, F::c_r_design, F::c_r_date, F::c_r_pan});
    auto* ackRow = new QHBoxLayout;
    ackRow->addWidget(ack);
    auto* compulsory = new QLabel(QStringLiteral("*Compulsory"), frame);
    compulsory->setObjectName(QStringLiteral("compulsory"));
    ackRow->addWidget(compulsory);
    ackRow->addStretch();
    const bool f143 = calendar::formIs143(ctx_.session.xyear);
    auto* ackLabel = new QLabel(f143 ? QStringLiteral("Previous Form 143 Statement\nToken Number")
                                     : QStringLiteral("Previous Quarter\nAcknowledgement Number"),
                                frame);
    ackLabel->setObjectName(QStringLiteral("ack_label"));
    ackLabel->setBuddy(ack);
    rows->addRow(ackLabel, ackRow);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    view_ = button(QStringLiteral("view"), QStringLiteral("View"), buttons);
    csi_ = button(QStringLiteral("csi_file"), QStringLiteral("Use a downloaded CSI file"), buttons);
    QPushButton* close = button(QStringLiteral("close"), QStringLiteral("Close"), buttons);
    connect(close, &QPushButton::clicked, this, [this] { closeScreen(); });
    buttons->addStretch();

    auto* inner = new QVBoxLayout(frame);
    if (f143) {
        // Which form and which twelve months the statement is of.
        auto* form = new QLabel(core::statementName(ctx_.session.xyear), frame);
        form->setObjectName(QStringLiteral("form_name"));
        inner->addWidget(form);
    }
    inner->addLayout(rows);
    inner->addLayout(buttons);

    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    status->setFrameShape(QFrame::StyledPanel);
    status->setMinimumHeight(fontMetrics().height() + 8);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(frame);
    layout->addWidget(status);
    setTabOrder(form_->control(kQuarter), form_->control(F::c_r_person));
    watchControls();
}

void EReturnScreen::wireRules() {
    QComboBox* quarterList = form_->list(kQuarter);
    connect(quarterList, &QComboBox::currentIndexChanged, this, [this] {
        ctx_.session.xquarter = quarter();
        loadAck();
    });
    hooks().onLeave(quarterList, [this] {
        loadAck();
        return true;
    });
    QLineEdit* pan = form_->box(F::c_r_pan);
    hooks().onLeave(pan, [pan] {
        pan->setText(pan->text().toUpper());
        return true;
    });

    viewChecks_ = new PressChecks(*this, view_, [this] { return showChecks(checks(), kTitle); });
    connect(view_, &QPushButton::clicked, this, &EReturnScreen::view);
    connect(csi_, &QPushButton::clicked, this, &EReturnScreen::adoptCsi);
    closeOnEscape(this);
}

void EReturnScreen::showEvent(QShowEvent* ev) {
    Screen::showEvent(ev);
    if (shown_) return;
    shown_ = true;
    focusField(kQuarter);
}

int EReturnScreen::quarter() const {
    const int q = form_->value(kQuarter).toInt();
    return q >= 1 && q <= 4 ? q : 1;
}

void EReturnScreen::loadAck() {
    const core::AckPlace place = core::ackPlace(FinancialYear(ctx_.session.xyear), quarter());
    store::Tables global(ctx_.global);
    const auto row = global.first(kCompany, companyKey(ctx_.session.xccode, place.year));
    form_->box(kAck)->setText(row ? row->text(place.field).trimmed() : QString());
    // The first Form 143 quarter has no earlier Form 143 statement to name.
    form_->box(kAck)->setEnabled(!noEarlierStatement());
}

bool EReturnScreen::noEarlierStatement() const {
    return calendar::firstForm143Quarter(ctx_.session.xyear, quarter());
}

Checks EReturnScreen::checks() {
    return core::statementEntryChecks({form_->value(F::c_r_date).toDate(),
                                       form_->box(F::c_r_pan)->text(), form_->box(kAck)->text()},
                                      FinancialYear(ctx_.session.xyear), quarter(),
                                      ctx_.clock.today());
}

void EReturnScreen::keepEntries() {
    const Session& s = ctx_.session;
    const core::AckPlace place = core::ackPlace(FinancialYear(s.xyear), quarter());
    company::ReturnEntries e;
    e.date = form_->value(F::c_r_date).toDate();
    e.person = form_->value(F::c_r_person).toString();
    e.design = form_->value(F::c_r_design).toString();
    e.pan = form_->box(F::c_r_pan)->text();
    e.ack = company::ReturnEntries::Ack{place.year, place.field, form_->box(kAck)->text()};
    store::Tables global(ctx_.global);
    company::Credentials credentials(ctx_.platform.keys);
    company::CompanyRegister reg(global, ctx_.work, credentials);
    reg.announceTo(ctx_.changes.get());
    reg.keepReturnEntries(s.xccode, s.xyear, e);
}

void EReturnScreen::view() {
    if (!viewChecks_->take() && !showChecks(checks(), kTitle)) return;
    const Session& s = ctx_.session;
    const QDate today = ctx_.clock.today();
    if (const QString w = reports::statementPenaltyWarning(s.xyear, quarter(), today); !w.isEmpty())
        ctx_.messages.warning(w, kTitle, this);

    core::EReturnRequest request;
    request.ccode = s.xccode;
    request.year = s.xyear;
    request.quarter = quarter();
    request.ack = form_->box(kAck)->text().trimmed();
    request.workDir = ctx_.work.root();
    request.xcat = s.xcat;
    request.fvuFolder = ctx_.settings.fvuFolder;

    std::unique_ptr<QProgressDialog> progress;
    bool cancelled = false;
    request.progress = [&](qint64 done, qint64 total) {
        if (!progress && total >= kLargeQuarter) {
            progress = std::make_unique<QProgressDialog>(
                QStringLiteral("Writing the e-return of %1 collections").arg(total),
                QStringLiteral("Cancel"), 0, 1000, this);
            progress->setObjectName(QStringLiteral("ereturnProgress"));
            progress->setWindowTitle(kTitle);
            progress->setWindowModality(Qt::WindowModal);
            progress->setMinimumDuration(500);
        }
        if (progress) {
            // Scaled to a thousand steps: the count may pass what an int holds.
            progress->setValue(total > 0 ? int(done * 1000 / total) : 0);
            cancelled = progress->wasCanceled();
        }
        return !cancelled;
    };

    core::EReturnResult result;
    try {
        keepEntries();
        store::Tables global(ctx_.global);
        store::Tables company(ctx_.company());
        result = core::makeEReturn(global, company, request);
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(QString::fromUtf8(e.what()), kTitle, this);
        closeScreen();
        return;
    }
    progress.reset();

    if (!result.written) {
        for (const core::EReturnMessage& m : result.stop)
            tell(ctx_.messages, m, this);
        if (result.stop.isEmpty() && cancelled)
            ctx_.messages.info(QStringLiteral("The e-return was stopped; no file was written."),
                               kTitle, this);
        closeScreen();
        return;
    }
    if (!result.problems.isEmpty() &&
        !ctx_.messages.ask(QStringLiteral("The e-return file does not pass its own check, so "
                                          "the validator will refuse it:\n\n%1\n\nStart the "
                                          "validator all the same?")
                               .arg(problemList(result.problems)),
                           kTitle, this, MessageKind::Warning)) {
        closeScreen();
        return;
    }
    for (const core::EReturnMessage& m : core::afterMessages(result))
        tell(ctx_.messages, m, this);

    const QString csi = company::csiFilePath(ctx_.work, s.xtanno, today);
    const core::ValidatorOutcome v =
        core::runValidator(ctx_.platform.launcher, result, request, csi);
    if (!v.started) {
        ctx_.messages.warning(v.text, kTitle, this);
    } else {
        // The totals and warnings came first; the validator's step follows them.
        const QString running = core::validationInProgress(result.year);
        if (!running.isEmpty()) ctx_.messages.info(running, kTitle, this);
        if (!v.text.isEmpty()) ctx_.messages.info(v.text, kTitle, this);
    }
    closeScreen();
}

void EReturnScreen::adoptCsi() {
    const QString chosen = chooseCsiFile ? chooseCsiFile(this) : QString();
    if (chosen.isEmpty()) return;
    const core::CsiAdoption a =
        core::adoptCsiFile(ctx_.work, ctx_.session.xtanno, ctx_.clock.today(), chosen);
    if (a.ok)
        ctx_.messages.info(a.message, kTitle, this);
    else
        ctx_.messages.warning(a.message, kTitle, this);
}

} // namespace nimbral::ui::returns
