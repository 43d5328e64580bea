/*
 * Tells how the focus moved, how a list choice was made, and what to close. FocusReasons
 * overwrites one stored reason per control at each focus change, so movedOn and byUser answer for
 * the latest change. PickList holds open_ from showPopup until the event loop turns after
 * hidePopup, and emits picked within that span.
 */
#include "ui/common/focus_widgets.h"

#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QTimer>
#include <QWidget>

namespace nimbral::ui {

void FocusReasons::watch(QWidget* control) {
    control->installEventFilter(this);
}

// After a Tab both this and byUser are true; after a click this is false and byUser true. A
// control with no recorded change counts as moved on.
bool FocusReasons::movedOn(QWidget* control) const {
    const Qt::FocusReason r = last(control);
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason &&
           r != Qt::MouseFocusReason;
}

bool FocusReasons::byUser(QWidget* control) const {
    const Qt::FocusReason r = last(control);
    return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
}

bool FocusReasons::eventFilter(QObject* obj, QEvent* ev) {
    if (ev->type() == QEvent::FocusIn || ev->type() == QEvent::FocusOut)
        reasons_.insert(obj, static_cast<QFocusEvent*>(ev)->reason());
    return false;
}

PickList::PickList(QWidget* parent) : QComboBox(parent) {
    connect(this, &QComboBox::activated, this, [this](int index) {
        // activated also fires when arrow keys step through the closed list; open_ is false then,
        // so picked stays silent.
        if (open_) emit picked(index);
    });
}

void PickList::showPopup() {
    open_ = true;
    QComboBox::showPopup();
}

void PickList::hidePopup() {
    QComboBox::hidePopup();
    // The choice is announced right after the list closes; forget the list after that.
    QTimer::singleShot(0, this, [this] { open_ = false; });
}

void closeScreen(QWidget* screen) {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(screen->parentWidget())) {
        sub->close();
        return;
    }
    screen->close();
}

} // namespace nimbral::ui
