#pragma once
// Reaching a screen's controls by object name and working them as the user would.
// Free functions taking the screen, so a test's own Env can wrap them in one line.
// Typing goes through QTest key events, so the field hooks (filters, leave rules) run;
// fill() sets texts directly for the cases where a test wants no hooks at all.
#include <QAbstractItemModel>
#include <QAnyStringView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFocusEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStringList>
#include <QTableView>
#include <QTest>
#include <QWidget>

#include <initializer_list>
#include <utility>

namespace nimbral::test {

// The screen's child of that name and type, or null when there is none.
template <class T = QWidget> T* get(const QWidget* screen, QAnyStringView name) {
    return screen ? screen->findChild<T*>(name.toString()) : nullptr;
}

// The same, for a control the test is about to work: a missing one stops the test
// with its name instead of a crash somewhere below.
template <class T = QWidget> T* need(const QWidget* screen, QAnyStringView name) {
    T* found = get<T>(screen, name);
    if (!found) qFatal("the screen has no control %s", qPrintable(name.toString()));
    return found;
}

inline QLineEdit* box(const QWidget* screen, QAnyStringView name) {
    return get<QLineEdit>(screen, name);
}
inline QComboBox* combo(const QWidget* screen, QAnyStringView name) {
    return get<QComboBox>(screen, name);
}
inline QPushButton* button(const QWidget* screen, QAnyStringView name) {
    return get<QPushButton>(screen, name);
}
inline QCheckBox* check(const QWidget* screen, QAnyStringView name) {
    return get<QCheckBox>(screen, name);
}
inline QTableView* table(const QWidget* screen, QAnyStringView name) {
    return get<QTableView>(screen, name);
}

// A box's text ("" when there is no such box would hide a renamed control: it stops).
inline QString text(const QWidget* screen, QAnyStringView name) {
    return need<QLineEdit>(screen, name)->text();
}
inline QString labelText(const QWidget* screen, QAnyStringView name) {
    return need<QLabel>(screen, name)->text();
}

// Clicks the button of that name.
inline void press(const QWidget* screen, QAnyStringView name) {
    need<QPushButton>(screen, name)->click();
}

// Tells a control the focus came or went, as moving through the form would.
inline void sendFocus(QWidget* w, QEvent::Type type, Qt::FocusReason why = Qt::TabFocusReason) {
    QFocusEvent e(type, why);
    QCoreApplication::sendEvent(w, &e);
}
// Runs the control's leave rules without moving the keyboard anywhere.
inline void leave(QWidget* w) {
    sendFocus(w, QEvent::FocusOut);
    QCoreApplication::processEvents();
}

// Types into a box as the keyboard would: arriving by Tab, replacing what is there,
// and leaving it by Tab.
inline void enter(QLineEdit* b, const QString& typed) {
    b->setFocus(Qt::TabFocusReason);
    b->selectAll();
    QTest::keyClicks(b, typed);
    QTest::keyClick(b, Qt::Key_Tab);
}
inline void enter(const QWidget* screen, QAnyStringView name, const QString& typed) {
    enter(need<QLineEdit>(screen, name), typed);
}

// Sets box texts directly, no keys and no hooks: for filling a form before the step
// the test is about.
inline void fill(const QWidget* screen,
                 std::initializer_list<std::pair<QAnyStringView, QString>> values) {
    for (const auto& [name, value] : values)
        need<QLineEdit>(screen, name)->setText(value);
}

// Names, when the test has failed, the case of a table it was in.
struct Trace {
    const char* what;
    ~Trace() {
        if (QTest::currentTestFailed()) qWarning("in the case: %s", what);
    }
};

// The name of the control holding the keyboard ("" when none).
inline QString focusedName() {
    QWidget* f = QApplication::focusWidget();
    return f ? f->objectName() : QString();
}

// One column of a table's rows, as shown.
inline QStringList column(const QTableView* t, int c = 0) {
    QStringList out;
    const QAbstractItemModel* m = t->model();
    for (int r = 0; r < m->rowCount(); ++r)
        out << m->index(r, c).data().toString();
    return out;
}
// A click, a double click or Enter on a row, told as the view tells it.
inline void clickCell(QTableView* t, int row, int c = 0) {
    emit t->clicked(t->model()->index(row, c));
}
inline void doubleClickRow(QTableView* t, int row) {
    emit t->doubleClicked(t->model()->index(row, 0));
}
inline void activateRow(QTableView* t, int row) {
    emit t->activated(t->model()->index(row, 0));
}

} // namespace nimbral::test
