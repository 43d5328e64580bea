#include "ui/common/field_hooks.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QWidget>

namespace nimbral::ui {

namespace {
// Moves on exactly as Tab would, so the screen's tab order decides.
void moveOn(QWidget* from) {
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QCoreApplication::sendEvent(from, &tab);
}
} // namespace

FieldHooks::FieldHooks(QWidget* screen) : QObject(screen), screen_(screen) {
    screen->installEventFilter(this);
    for (QWidget* w : screen->findChildren<QWidget*>())
        w->installEventFilter(this);
}

// Installing the filter again does not make it run twice: Qt moves it to the front, ahead of
// filters installed earlier.
void FieldHooks::watch(QWidget* control) {
    control->installEventFilter(this);
}

void FieldHooks::onEnter(QWidget* control, std::function<void()> fn) {
    watch(control);
    enter_[control].append(std::move(fn));
}

void FieldHooks::onLeave(QWidget* control, std::function<bool()> fn) {
    watch(control);
    leave_[control].append(std::move(fn));
}

void FieldHooks::upperCase(QLineEdit* box) {
    // setText does not emit textEdited, so this does not call itself, but it puts the cursor at
    // the end. Typing x inside AB gives AxB with the cursor at 2; without restoring 2, the next
    // letter would land after the B. Connect this before autoAdvance on the same box, or the leave
    // rules read the text before it is raised.
    connect(box, &QLineEdit::textEdited, box, [box](const QString& t) {
        const QString up = t.toUpper();
        if (up == t) return;
        const int pos = box->cursorPosition();
        box->setText(up);
        box->setCursorPosition(pos);
    });
}

void FieldHooks::autoAdvance(QLineEdit* box) {
    connect(box, &QLineEdit::textEdited, this, [this, box](const QString& t) {
        if (box->maxLength() > 0 && box->maxLength() < 32767 && t.size() >= box->maxLength() &&
            box->cursorPosition() == t.size()) {
            advancedTo_.clear();
            moveOn(box);
            QWidget* now = QApplication::focusWidget();
            if (now && now != box) {
                // The next control may have been made after the hooks; it must be watched
                // for its Enter to be seen.
                watch(now);
                advancedTo_ = now;
            }
        }
    });
}

bool FieldHooks::withinScreen(const QWidget* w) const {
    return w && (w == screen_ || screen_->isAncestorOf(w));
}

bool FieldHooks::eventFilter(QObject* obj, QEvent* ev) {
    auto* w = qobject_cast<QWidget*>(obj);
    if (!w) return false;
    switch (ev->type()) {
    case QEvent::FocusIn: {
        // Coming back from a message box, another window or another screen is not entering
        // the control.
        const bool back = away_;
        away_ = false;
        if (back || static_cast<QFocusEvent*>(ev)->reason() == Qt::ActiveWindowFocusReason) break;
        // A masked box (a date) the program sends the focus to, after a refused entry, is typed
        // over from its start as after Tab; left at its end it took no digit at all.
        if (auto* box = qobject_cast<QLineEdit*>(w);
            box && !box->inputMask().isEmpty() &&
            static_cast<QFocusEvent*>(ev)->reason() == Qt::OtherFocusReason)
            box->setCursorPosition(0);
        if (auto it = enter_.find(w); it != enter_.end() && !inLeave_) {
            // A rule may close the screen; copy the list so it outlives that.
            const auto rules = it.value();
            QPointer<FieldHooks> alive(this);
            for (const auto& rule : rules) {
                rule();
                if (!alive) return false;
            }
        }
        break;
    }
    case QEvent::FocusOut: {
        if (w == advancedTo_) advancedTo_.clear();
        // A popup of the control itself (a combo's list) or a message box taking the
        // window's focus is not leaving it.
        const Qt::FocusReason reason = static_cast<QFocusEvent*>(ev)->reason();
        if (reason == Qt::PopupFocusReason) break;
        // Nor is another screen or window taking the focus (the program opening one, a
        // click there): the field is left only for another field of this screen, or by the
        // keyboard moving on from it. The focus is already where it goes.
        const bool keyboard = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason;
        if (QWidget* now = QApplication::focusWidget();
            !keyboard && now != w && !withinScreen(now)) {
            away_ = true;
            break;
        }
        if (reason == Qt::ActiveWindowFocusReason) break;
        auto it = leave_.find(w);
        if (it == leave_.end() || inLeave_) break;
        inLeave_ = true;
        bool ok = true;
        const auto rules = it.value();
        QPointer<FieldHooks> alive(this);
        for (const auto& rule : rules) {
            ok = rule();
            if (!alive) return false;
            if (!ok) break;
        }
        inLeave_ = false;
        if (!ok) {
            QPointer<QWidget> back(w);
            QTimer::singleShot(0, w, [back] {
                if (back) back->setFocus(Qt::OtherFocusReason);
            });
        }
        break;
    }
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(ev);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        if (w == advancedTo_) {
            advancedTo_.clear();
            // The filled box already moved on for this Enter.
            if (enter && !(key->modifiers() & ~Qt::KeypadModifier)) return true;
        }
        if (!enter) break;
        if (key->modifiers() & ~Qt::KeypadModifier) break;
        // Buttons and grids keep Enter for themselves.
        if (qobject_cast<QPushButton*>(w) || qobject_cast<QAbstractItemView*>(w)) break;
        if (auto* combo = qobject_cast<QComboBox*>(w); combo && combo->view()->isVisible()) break;
        if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w)) {
            moveOn(w);
            return true;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

} // namespace nimbral::ui
