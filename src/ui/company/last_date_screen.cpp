#include "ui/company/last_date_screen.h"

#include "core/base/financial_year.h"
#include "core/company/last_date.h"
#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui {

LastDateScreen::LastDateScreen(AppContext& ctx, QWidget* parent) : QWidget(parent), ctx_(ctx) {
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("lastdate"));
    setWindowTitle(QStringLiteral("Last Date of Financial Year"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(QStringLiteral("Last Date of Financial Year"), this));
    date_ = new QLineEdit(this);
    date_->setObjectName(QStringLiteral("l_date"));
    date_->setInputMask(QStringLiteral("99/99/9999"));
    layout->addWidget(date_);
    auto* save = new QPushButton(QStringLiteral("Save"), this);
    save->setObjectName(QStringLiteral("save"));
    save->setAutoDefault(true); // Enter presses it, as Space does
    layout->addWidget(save);
    connect(save, &QPushButton::clicked, this, &LastDateScreen::save);
    new FieldHooks(this);

    store::Tables global(ctx.global);
    if (const auto d = company::lastDate(global, ctx.session.xccode, ctx.session.xyear))
        date_->setText(dmy(*d));
    date_->setFocus();
}

void LastDateScreen::save() {
    // A date that is not a real day counts as no date at all.
    const QDate d = parseDmy(date_->text());
    if (const auto refused = company::checkLastDate(d, ctx_.session.xyear)) {
        date_->setFocus();
        ctx_.messages.info(*refused);
        return;
    }
    store::Tables global(ctx_.global);
    company::saveLastDate(global, ctx_.session.xccode, ctx_.session.xyear, d);
    close();
}

} // namespace nimbral::ui
