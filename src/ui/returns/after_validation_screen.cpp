#include "ui/returns/after_validation_screen.h"

#include "core/base/financial_year.h"
#include "core/base/release_calendar.h"
#include "core/returns/statement.h"
#include "core/store/fields.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/text_edit_window.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui::returns {

namespace {

namespace F = fld::company;
namespace core = nimbral::returns;

const QString kTitle = QStringLiteral("NIMBRAL");
const QString kReturn = QStringLiteral("return");
const QString kQuarter = QStringLiteral("quarter");

QList<FieldSpec> fieldTable(const QString& year) {
    FieldSpec ret;
    ret.name = kReturn;
    ret.caption = QStringLiteral("Return");
    ret.kind = FieldKind::List;
    ret.items = {QStringLiteral("Rerurn 24q"), QStringLiteral("Rerurn 26q"),
                 calendar::formIs143(year) ? calendar::rules(year).formTitle
                                           : QStringLiteral("Rerurn 27q")};
    ret.values = {24, 26, 27};
    FieldSpec quarter;
    quarter.name = kQuarter;
    quarter.caption = QStringLiteral("Period Ended");
    quarter.kind = FieldKind::List;
    quarter.items = core::quarterTexts();
    quarter.values = {1, 2, 3, 4};
    return {ret, quarter};
}

// The e-return names its files by the TAN with every sign taken out.
QString lettersAndDigits(const QString& s) {
    QString out;
    for (const QChar c : s)
        if (c.isLetterOrNumber()) out += c;
    return out;
}

} // namespace

ValidationFiles validationFiles(const store::WorkFolder& work, const QString& ccode, int folder,
                                int quarter, const QString& tan, bool form143) {
    QString dir;
    QString base = QString::number(quarter);
    if (folder == 27) {
        dir = form143 ? work.return143Dir(ccode) : work.return27eqDir(ccode);
        base += lettersAndDigits(tan).right(7);
    } else {
        dir = QDir(work.returnDir(ccode)).filePath(QString::number(folder).rightJustified(2, u'0'));
        base += tan.trimmed().right(7);
    }
    const QDir d(dir);
    return {d.filePath(base + QStringLiteral(".txt")),
            d.filePath(base + QStringLiteral("err.html")),
            d.filePath(base + QStringLiteral(".html"))};
}

AfterValidationScreen::AfterValidationScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("repw"), Needs::Company, parent) {
    setWindowTitle(QStringLiteral("After Validation Tools"));
    form_ = std::make_unique<EntryForm>(*this, QString(), fieldTable(ctx.session.xyear));

    auto* buttons = new QHBoxLayout;
    input_ = button(QStringLiteral("input"), QStringLiteral("Open - Input File"), buttons);
    error_ = button(QStringLiteral("error"), QStringLiteral("Open - Error File"), buttons);
    report_ = button(QStringLiteral("report"), QStringLiteral("Open - Report File"), buttons);
    auto* status = new QLabel(this);
    status->setObjectName(QStringLiteral("statusbar"));
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout());
    layout->addLayout(buttons);
    layout->addWidget(status);
    watchControls();

    form_->setValue(kReturn, 24);
    form_->setValue(kQuarter,
                    core::defaultQuarter(FinancialYear(ctx.session.xyear), ctx.clock.today()));
    refresh();

    for (const QString& name : {kReturn, kQuarter})
        connect(form_->list(name), &QComboBox::currentIndexChanged, this,
                &AfterValidationScreen::refresh);
    connect(input_, &QPushButton::clicked, this, &AfterValidationScreen::openInput);
    connect(error_, &QPushButton::clicked, this, [this] { openPage(&ValidationFiles::error); });
    connect(report_, &QPushButton::clicked, this, [this] { openPage(&ValidationFiles::report); });
}

AfterValidationScreen::~AfterValidationScreen() = default;

int AfterValidationScreen::folder() const {
    return form_->value(kReturn).toInt();
}

int AfterValidationScreen::quarter() const {
    return form_->value(kQuarter).toInt();
}

QString AfterValidationScreen::tan() const {
    store::Tables global(ctx_.global);
    const auto r = global.first(QStringLiteral("company"),
                                store::Where::equals({{F::ccode, ctx_.session.xccode.trimmed()},
                                                      {F::year, ctx_.session.xyear}}));
    return r ? r->text(F::tan_no) : QString();
}

ValidationFiles AfterValidationScreen::files() const {
    return validationFiles(ctx_.work, ctx_.session.xccode, folder(), quarter(), tan(),
                           calendar::formIs143(ctx_.session.xyear));
}

ValidationFiles AfterValidationScreen::refresh() {
    const ValidationFiles f = files();
    input_->setEnabled(QFileInfo::exists(f.input));
    error_->setEnabled(QFileInfo::exists(f.error));
    report_->setEnabled(QFileInfo::exists(f.report));
    return f;
}

// A press reads the TAN again too; a file gone since leaves its button disabled.
void AfterValidationScreen::openInput() {
    const QString path = refresh().input;
    if (!QFileInfo::exists(path)) return;
    auto* editor = new TextEditWindow(ctx_.messages, path);
    QString problem;
    if (!editor->load(&problem)) {
        delete editor;
        ctx_.messages.stop(
            QStringLiteral("%1 cannot be read: %2").arg(QDir::toNativeSeparators(path), problem),
            kTitle, this);
        return;
    }
    ctx_.show(editor);
}

void AfterValidationScreen::openPage(QString ValidationFiles::*which) {
    const QString path = refresh().*which;
    if (!QFileInfo::exists(path)) return;
    ctx_.platform.opener.open(QDir::toNativeSeparators(path));
}

} // namespace nimbral::ui::returns
