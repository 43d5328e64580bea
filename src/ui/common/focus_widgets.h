#pragma once
// Widgets and watchers entry screens share: why a control got or lost the focus, a
// drop-down that tells a pick from stepping, and closing a screen in or out of a sub-window.
#include <QComboBox>
#include <QHash>
#include <QObject>

class QWidget;

namespace nimbral::ui {

// Remembers the reason of each watched control's last focus change, so that rules
// tied to entering or leaving a control can tell a Tab from a returning window.
class FocusReasons : public QObject {
public:
    explicit FocusReasons(QObject* parent) : QObject(parent) {}
    // Install after the screen's field hooks, so this filter sees the event first.
    void watch(QWidget* control);
    Qt::FocusReason last(QWidget* control) const {
        return reasons_.value(control, Qt::OtherFocusReason);
    }
    // Entered or left by the user moving on (or by the program), not by a window
    // coming back or a click that the button's own handler will serve.
    bool movedOn(QWidget* control) const;
    // As movedOn, but a click counts too (boxes, lists).
    bool byUser(QWidget* control) const;

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QHash<QObject*, Qt::FocusReason> reasons_;
};

// A drop-down that tells a choice made in its open list (a click) from the arrow keys
// stepping through it while closed, which only change the value.
class PickList : public QComboBox {
    Q_OBJECT
public:
    explicit PickList(QWidget* parent = nullptr);
    void showPopup() override;
    void hidePopup() override;

signals:
    void picked(int index);

private:
    bool open_ = false;
};

// Closes the screen, and its sub-window when it has one.
void closeScreen(QWidget* screen);
// Escape closes the screen; while one of its drop-down lists is open, only the list.
void closeOnEscape(QWidget* screen);

} // namespace nimbral::ui
