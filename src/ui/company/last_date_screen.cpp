/*
 * Lets the user see and change the last date of the financial year kept for the session's company
 * code and year. The constructor builds a form with one field and fills it with the stored date if
 * there is one. Saving checks the typed text first, then writes the parsed date and closes; a
 * refused date keeps the screen open.
 */
#include "ui/company/last_date_screen.h"

#include "core/base/financial_year.h"
#include "core/company/last_date.h"
#include "core/store/fields.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {
const QString& kDate = fld::company::l_date;
}

LastDateScreen::LastDateScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("lastdate"), Needs::Nothing, parent) {
    setWindowTitle(QStringLiteral("Last Date of Financial Year"));
    FieldSpec date;
    date.name = kDate;
    date.kind = FieldKind::Date;
    form_ = std::make_unique<EntryForm>(*this, QStringLiteral("company"), QList<FieldSpec>{date});
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Last Date of Financial Year"), this));
    layout->addWidget(form_->control(kDate));
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("save"));
    save->setAutoDefault(true); // Enter presses it, as Space does
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, &LastDateScreen::save);
    watchControls();

    store::Tables global(ctx.global);
    if (const auto d = company::lastDate(global, ctx.session.xccode, ctx.session.xyear))
        form_->setValue(kDate, *d);
    focusField(kDate);
}

// Defined here, where EntryForm is a complete type, as the unique_ptr needs in order to delete it.
LastDateScreen::~LastDateScreen() = default;

// Takes the caption's width plus a quarter and 120 pixels: a caption of 200 gives 200 * 5 / 4 +
// 120 = 370, used if the base hint is narrower.
QSize LastDateScreen::sizeHint() const {
    QSize s = Screen::sizeHint();
    // Room for the title bar's icon and buttons beside the caption.
    const int caption = fontMetrics().horizontalAdvance(windowTitle()) * 5 / 4 + 120;
    s.setWidth(std::max(s.width(), caption));
    return s;
}

void LastDateScreen::save() {
    const QString typed = form_->box(kDate)->text();
    // The check returns a message when it refuses the text and nothing when it accepts it.
    if (const auto refused = company::checkLastDate(typed, ctx_.session.xyear)) {
        focusField(kDate);
        ctx_.messages.info(*refused);
        return;
    }
    store::Tables global(ctx_.global);
    company::saveLastDate(global, ctx_.session.xccode, ctx_.session.xyear, parseDmy(typed));
    close();
}

} // namespace nimbral::ui
