#pragma once
// The base of every screen: its context, whether it needs the open company, its field
// hooks (torn down before its children), status-bar texts, checks shown in one box, and
// closing itself with its sub-window.
#include "core/base/checks.h"
#include "ui/common/messages.h"

#include <QWidget>

class QBoxLayout;
class QPushButton;

namespace nimbral::ui {

struct AppContext;
class FieldHooks;
class FocusReasons;

class Screen : public QWidget {
    Q_OBJECT
public:
    enum class Needs { Nothing, Company };
    Screen(AppContext& ctx, const QString& name, Needs needs = Needs::Nothing,
           QWidget* parent = nullptr);
    ~Screen() override;

    AppContext& ctx() const { return ctx_; }
    bool needsCompany() const { return needs_ == Needs::Company; }

    // The screen's one event filter for entered/left rules and keyboard habits.
    FieldHooks& hooks() const { return *hooks_; }
    // Why each control last got or lost the focus (made on first use).
    FocusReasons& reasons();
    // Puts every control made so far under the hooks (and the focus watcher).
    void watchControls();

    // The status bar is the child named "statusbar" (a QStatusBar or a QLabel).
    void showStatus(const QString& text);
    // Shows the text in the status bar whenever the control is entered.
    void statusOnEnter(QWidget* control, const QString& text);

    // Shows failed checks in one box and moves the focus to the first failing field.
    // True when the checks passed.
    bool showChecks(const Checks& checks, const QString& title = QStringLiteral("NIMBRAL"),
                    MessageKind kind = MessageKind::Warning);
    // Moves the focus to the named control now.
    void focusField(const QString& name);
    // Moves the focus once the current event is over (after a message box, a pop-up).
    void focusFieldLater(const QString& name);

    // Closes the screen and its sub-window.
    void closeScreen();
    // Non-empty while the screen holds work not yet saved (an entry half made, a record being
    // modified): the company is not closed under it. Says what, in a few words.
    virtual QString unsavedWork() const { return {}; }

    // A push button of the screen, named for tests; Enter presses it once the keyboard has
    // reached it, as Space does. Added to `row` when given.
    QPushButton* button(const QString& name, const QString& caption, QBoxLayout* row = nullptr);

protected:
    AppContext& ctx_;

private:
    Needs needs_;
    FieldHooks* hooks_ = nullptr;
    FocusReasons* reasons_ = nullptr;
};

} // namespace nimbral::ui
