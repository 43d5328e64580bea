#include "ui/common/screen.h"

#include "ui/common/app_context.h"
#include "ui/common/field_hooks.h"
#include "ui/common/focus_widgets.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>

namespace nimbral::ui {

Screen::Screen(AppContext& ctx, const QString& name, Needs needs, QWidget* parent)
    : QWidget(parent), ctx_(ctx), needs_(needs) {
    setObjectName(name);
    setAttribute(Qt::WA_DeleteOnClose);
    if (needs == Needs::Company) setNeedsCompany(this);
    hooks_ = new FieldHooks(this);
}

Screen::~Screen() {
    // The rules capture the screen; none may run while its children are torn down.
    delete hooks_;
    hooks_ = nullptr;
    // Rules in hooks_ may hold a reference to reasons_, so it goes second.
    delete reasons_;
    reasons_ = nullptr;
}

FocusReasons& Screen::reasons() {
    if (!reasons_) {
        reasons_ = new FocusReasons(this);
        for (QWidget* w : findChildren<QWidget*>())
            reasons_->watch(w);
    }
    return *reasons_;
}

void Screen::watchControls() {
    // Qt runs the filter installed last first, so reasons_ comes second here to store a focus
    // reason before hooks_ handles the same event.
    for (QWidget* w : findChildren<QWidget*>()) {
        hooks_->watch(w);
        if (reasons_) reasons_->watch(w);
    }
}

void Screen::showStatus(const QString& text) {
    QWidget* bar = findChild<QWidget*>(QStringLiteral("statusbar"));
    if (auto* s = qobject_cast<QStatusBar*>(bar))
        s->showMessage(text);
    else if (auto* l = qobject_cast<QLabel*>(bar))
        l->setText(text);
}

void Screen::statusOnEnter(QWidget* control, const QString& text) {
    hooks_->onEnter(control, [this, text] { showStatus(text); });
}

bool Screen::showChecks(const Checks& checks, const QString& title, MessageKind kind) {
    if (checks.ok()) return true;
    // The focus goes first, so the box's closing returns it to the failing field.
    if (!checks.firstField.isEmpty()) focusField(checks.firstField);
    ctx_.messages.show({kind, title, checks.text(), false, 0}, this);
    return false;
}

void Screen::focusField(const QString& name) {
    if (auto* w = findChild<QWidget*>(name)) w->setFocus(Qt::OtherFocusReason);
}

void Screen::focusFieldLater(const QString& name) {
    // Runs after the current event, so a focus change under way cannot undo it; with the screen as
    // context, it is dropped if the screen goes first.
    QTimer::singleShot(0, this, [this, name] { focusField(name); });
}

QPushButton* Screen::button(const QString& name, const QString& caption, QBoxLayout* row) {
    auto* b = new QPushButton(caption, this);
    b->setObjectName(name);
    // Lets Enter press the focused button outside a dialog too; FieldHooks leaves that key to
    // buttons.
    b->setAutoDefault(true);
    hooks_->watch(b);
    if (reasons_) reasons_->watch(b);
    if (row) row->addWidget(b);
    return b;
}

// The qualified call is needed because this member hides the free function of the same name.
// Closing also deletes the screen, through WA_DeleteOnClose.
void Screen::closeScreen() {
    ::nimbral::ui::closeScreen(this);
}

} // namespace nimbral::ui
