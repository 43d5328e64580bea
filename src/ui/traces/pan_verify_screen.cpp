#include "ui/traces/pan_verify_screen.h"

#include "core/platform/caps_lock.h"
#include "core/traces/tool.h"
#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace nimbral::ui::traces {

namespace {

namespace tool = nimbral::traces;

const QString kPan = QStringLiteral("pan");

} // namespace

PanVerifyScreen::PanVerifyScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("panverify"), Needs::Nothing, parent) {
    setWindowTitle(QStringLiteral("PAN Verification"));
    // PANs are capitals; the tool turns it off again before it types.
    platform::setCapsLock(true);
    FieldSpec pan;
    pan.name = kPan;
    pan.caption = QStringLiteral("PAN Number");
    pan.width = 10;
    form_ = std::make_unique<EntryForm>(*this, QString(), QList<FieldSpec>{pan});

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    verify_ = button(QStringLiteral("verify"), QStringLiteral("Verify"), buttons);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form_->layout({kPan}));
    layout->addLayout(buttons);
    watchControls();
    connect(verify_, &QPushButton::clicked, this, &PanVerifyScreen::verify);
    focusField(kPan);
}

PanVerifyScreen::~PanVerifyScreen() = default;

void PanVerifyScreen::verify() {
    // No shape check: the portal says what is wrong with a PAN.
    const QString pan = form_->box(kPan)->text().trimmed().toUpper();
    platform::setCapsLock(false);
    const QString workDir = ctx_.work.root();
    const tool::ToolOutcome out =
        tool::startTool(ctx_.platform.launcher, workDir,
                        tool::panVerifyStart(tool::commonValues(workDir, ctx_.session), pan));
    if (!out.started) ctx_.messages.warning(out.message, QStringLiteral("NIMBRAL"), this);
    closeScreen();
}

} // namespace nimbral::ui::traces
