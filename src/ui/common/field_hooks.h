#pragma once
// The one place where "when this control is entered / left" rules are wired, plus the
// keyboard habits every entry screen shares: Enter moves on like Tab, a box filled to
// its width moves on by itself, typed letters arrive in capitals while asked, and a date box
// the focus is sent back to is typed over from its start.
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <functional>

class QWidget;
class QLineEdit;

namespace nimbral::ui {

class FieldHooks : public QObject {
    Q_OBJECT
public:
    // Installs itself on `screen` and all its current children.
    explicit FieldHooks(QWidget* screen);

    // Runs when the control gets the focus (every rule given, in order).
    void onEnter(QWidget* control, std::function<void()> fn);
    // Runs when the control is about to lose the focus to another control of the screen;
    // returning false sends the focus back to it (a single-field check that failed). Another
    // screen or window taking the focus runs nothing, nor does the focus coming back.
    void onLeave(QWidget* control, std::function<bool()> fn);
    // Letters typed into these boxes arrive in capitals.
    void upperCase(QLineEdit* box);
    // Moves to the next control when the box is filled to its maxLength. The Enter a typist
    // presses out of habit after filling the box is taken as that move, not as another one.
    void autoAdvance(QLineEdit* box);
    // Watches a control created after construction.
    void watch(QWidget* control);

protected:
    bool eventFilter(QObject* obj, QEvent* ev) override;

private:
    QWidget* screen_;
    QHash<QWidget*, QList<std::function<void()>>> enter_;
    QHash<QWidget*, QList<std::function<bool()>>> leave_;
    bool withinScreen(const QWidget* w) const;
    bool inLeave_ = false;
    // The focus went to another screen or window; its return is not entering a field.
    bool away_ = false;
    // The control a full box has just moved to, until a key other than Enter or a focus
    // change: the Enter that follows the fill is swallowed there.
    QPointer<QWidget> advancedTo_;
};

} // namespace nimbral::ui
