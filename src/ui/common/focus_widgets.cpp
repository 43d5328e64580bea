#include "ui/common/focus_widgets.h"

#include <QAbstractItemView>
#include <QFocusEvent>
#include <QMdiSubWindow>
#include <QShortcut>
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

namespace {
// Notes that a drop-down list of the screen closed during the key now being handled: the list
// takes its Escape before the screen's shortcut hears the same key.
class ListClosed : public QObject {
public:
    explicit ListClosed(QWidget* screen) : QObject(screen) {
        for (QComboBox* combo : screen->findChildren<QComboBox*>())
            combo->view()->window()->installEventFilter(this);
    }
    bool justNow = false;

protected:
    bool eventFilter(QObject*, QEvent* ev) override {
        if (ev->type() == QEvent::Hide) {
            justNow = true;
            QTimer::singleShot(0, this, [this] { justNow = false; });
        }
        return false;
    }
};
} // namespace

void closeOnEscape(QWidget* screen) {
    auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), screen);
    // The open list of a drop-down is the screen's child too, so the shortcut hears its Escape.
    esc->setContext(Qt::WidgetWithChildrenShortcut);
    auto* closed = new ListClosed(screen);
    QObject::connect(esc, &QShortcut::activated, screen, [screen, closed] {
        if (closed->justNow) return;
        for (QComboBox* combo : screen->findChildren<QComboBox*>()) {
            if (combo->view() && combo->view()->isVisible()) {
                combo->hidePopup();
                return;
            }
        }
        closeScreen(screen);
    });
}

} // namespace nimbral::ui
