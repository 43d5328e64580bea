#include "ui/company/user_screens.h"

#include "ui/common/app_context.h"
#include "ui/common/entry_form.h"
#include "ui/common/field_hooks.h"
#include "ui/common/screen_frame.h"

#include <QCloseEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace nimbral::ui {

namespace {

const QString kTitle = QStringLiteral("NIMBRAL");

// Names and passwords: up to 10 letters or digits, typed in capitals.
FieldSpec box(const QString& name, const QString& caption, bool masked) {
    FieldSpec f;
    f.name = name;
    f.caption = caption;
    f.width = 10;
    f.letterCase = text::LetterCase::Upper;
    // The star lets an empty box through as well, so an empty name has to be tested for
    // separately.
    f.allowed = QStringLiteral("[A-Za-z0-9]*");
    f.secret = masked;
    return f;
}

// The boxes of the account: the password kept is wider than the one typed.
std::unique_ptr<EntryForm> accountForm(Screen& screen, bool repeat) {
    QList<FieldSpec> fields = {box(QStringLiteral("user"), QStringLiteral("USER NAME"), false),
                               box(QStringLiteral("password"), QStringLiteral("PASSWORD"), true)};
    if (repeat) fields << box(QStringLiteral("repassword"), QStringLiteral("RE-PASSWORD"), true);
    auto form = std::make_unique<EntryForm>(screen, QStringLiteral("users"), fields);
    for (const FieldSpec& f : form->fields())
        if (f.secret)
            form->box(f.name)->setStyleSheet(
                QStringLiteral("lineedit-password-character: 42;")); // shown as '*'
    return form;
}

} // namespace

void registerUserScreens(ScreenRegistry& screens) {
    screens.add(QStringLiteral("user"),
                [](AppContext& ctx) -> QWidget* { return new LoginScreen(ctx); });
    screens.add(QStringLiteral("userm"),
                [](AppContext& ctx) -> QWidget* { return new UserScreen(ctx); });
}

// ---- user: the login ----

LoginScreen::LoginScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("user"), Needs::Nothing, parent), tables_(ctx.global),
      users_(tables_, ctx.settings.legacyPasswordOffset) {
    setWindowTitle(QStringLiteral("USER WINDOW"));
    form_ = accountForm(*this, false);
    user_ = form_->box(QStringLiteral("user"));
    password_ = form_->box(QStringLiteral("password"));
    setLayout(form_->layout());
    watchControls();
    hooks().onEnter(password_, [this] { enterPassword(); });
    hooks().onLeave(password_, [this] { return leavePassword(); });
    // Shown again after the accounts screen, it ends the login before: the program waits for
    // a user as it does at start-up.
    if (ctx.session.loggedIn()) {
        ctx.session.xuser.clear();
        ctx.changed();
    }
}

LoginScreen::~LoginScreen() = default;

void LoginScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setTitleOnly(this);
    user_->setFocus();
}

void LoginScreen::say(const QString& text) {
    ctx_.messages.show({MessageKind::Plain, kTitle, text, false, 0}, this);
}

void LoginScreen::enterPassword() {
    if (quiet_) return;
    const QString name = user_->text().trimmed();
    QString problem;
    try {
        // A store failure is handled like a wrong name: its text is shown and the focus goes back
        // to the name box.
        if (name.isEmpty())
            problem = QStringLiteral("Enter User Name");
        else if (!users_.exists(name))
            problem = QStringLiteral("Enter proper user");
    } catch (const store::StoreError& e) {
        problem = e.message();
    }
    if (problem.isEmpty()) return;
    // Neither the message nor the way back to the name is leaving the password box.
    quiet_ = true;
    say(problem);
    user_->setFocus();
    quiet_ = false;
}

// Tries the login and tells the hook whether the password box may be left. A store error or a
// wrong name and password gives false.
bool LoginScreen::leavePassword() {
    // quiet_ means that enterPassword is sending the focus away, and loggedIn_ that the screen is
    // about to close. In both cases a login attempt would be out of place.
    if (quiet_ || loggedIn_) return true;
    bool ok = false;
    try {
        ok = users_.login(user_->text(), password_->text(), ctx_.clock);
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), kTitle, this);
        return false;
    }
    if (!ok) {
        say(QStringLiteral("Enter proper password or user"));
        return false;
    }
    // Set before the close is queued, because closeEvent refuses to close without it and a later
    // focus move must not log in again.
    loggedIn_ = true;
    password_->clear();
    ctx_.session.xuser = user_->text().trimmed();
    ctx_.changed();
    // The close waits for the next turn of the event loop, so the screen is not closed from inside
    // its own focus hook.
    QTimer::singleShot(0, this, &QWidget::close);
    return true;
}

void LoginScreen::closeEvent(QCloseEvent* e) {
    if (!loggedIn_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    ctx_.open(QStringLiteral("yearselc"));
}

// ---- userm: the accounts ----

UserScreen::UserScreen(AppContext& ctx, QWidget* parent)
    : Screen(ctx, QStringLiteral("userm"), Needs::Nothing, parent), tables_(ctx.global),
      users_(tables_, ctx.settings.legacyPasswordOffset) {
    setWindowTitle(QStringLiteral("USER WINDOW"));
    form_ = accountForm(*this, true);
    user_ = form_->box(QStringLiteral("user"));
    password_ = form_->box(QStringLiteral("password"));
    repassword_ = form_->box(QStringLiteral("repassword"));
    list_ = new QListWidget;
    list_->setObjectName(QStringLiteral("users"));
    add_ = button(QStringLiteral("add"), QStringLiteral("ADD"));
    modify_ = button(QStringLiteral("modify"), QStringLiteral("MODIFY"));
    cancel_ = button(QStringLiteral("cancel"), QStringLiteral("CANCEL"));
    // MODIFY starts disabled; pick enables it for a name chosen from the list and disables ADD.
    modify_->setEnabled(false);

    QFormLayout* form = form_->layout();
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {add_, modify_, cancel_})
        buttons->addWidget(b);
    auto* left = new QVBoxLayout;
    left->addLayout(form);
    left->addLayout(buttons);
    left->addStretch();
    auto* row = new QHBoxLayout(this);
    row->addLayout(left);
    row->addWidget(list_);
    // The tab order decides when the checks run: each enter hook below tests what should have been
    // typed before that point.
    setTabOrder(user_, password_);
    setTabOrder(password_, repassword_);
    setTabOrder(repassword_, add_);
    setTabOrder(add_, modify_);
    setTabOrder(modify_, cancel_);
    setTabOrder(cancel_, list_);

    watchControls();
    FieldHooks& h = hooks();
    h.onEnter(password_, [this] {
        if (quiet_) return;
        if (user_->text().trimmed().isEmpty()) say(QStringLiteral("Enter User Name"), user_);
    });
    h.onEnter(repassword_, [this] {
        if (quiet_) return;
        if (password_->text().trimmed().isEmpty()) say(QStringLiteral("Enter PASSWORD"), password_);
    });
    // Reaching ADD looks for a taken name early. The flag remembers that the message was given, so
    // that checkBoxes does not repeat it on the click.
    h.onEnter(add_, [this] {
        if (quiet_) return;
        try {
            refusedOnEnter_ = users_.exists(user_->text());
        } catch (const store::StoreError&) {
            // Nothing is said about a store failure here; the click runs the check again and
            // reports the error if it persists.
            refusedOnEnter_ = false;
        }
        if (refusedOnEnter_) say(QStringLiteral("This User Exists"), user_);
    });
    connect(add_, &QPushButton::clicked, this, &UserScreen::add);
    connect(modify_, &QPushButton::clicked, this, &UserScreen::modify);
    connect(cancel_, &QPushButton::clicked, this, &UserScreen::cancel);
    connect(list_, &QListWidget::itemDoubleClicked, this, &UserScreen::pick);
    refreshList();
}

UserScreen::~UserScreen() = default;

void UserScreen::showEvent(QShowEvent* e) {
    QWidget::showEvent(e);
    setCloseBox(this, closable_);
    user_->setFocus();
}

// Shows the text and then puts the focus on the given widget, with the enter hooks muted
// throughout. Without quiet_ the returning focus could raise another message at once.
void UserScreen::say(const QString& text, QWidget* focus) {
    quiet_ = true;
    ctx_.messages.show({MessageKind::Plain, kTitle, text, false, 0}, this);
    if (focus) focus->setFocus();
    quiet_ = false;
}

void UserScreen::refreshList() {
    // Cleared first, so that a store error leaves an empty list and not an outdated one.
    list_->clear();
    try {
        list_->addItems(users_.names());
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), kTitle, this);
    }
}

// Checks the name, then whether the account exists, then the password and its repeat. The first
// failure moves the focus to the box concerned and ends the check. ADD needs a name that is free,
// MODIFY one that exists. Store errors pass through to the caller, which must catch them.
bool UserScreen::checkBoxes(bool forAdd) {
    const QString name = user_->text().trimmed();
    // Read and reset in one step, so that the flag silences one click at most.
    const bool saidOnEnter = std::exchange(refusedOnEnter_, false);
    if (name.isEmpty()) {
        say(QStringLiteral("Enter User Name"), user_);
        return false;
    }
    const bool exists = users_.exists(name);
    if (forAdd && exists) {
        if (saidOnEnter)
            user_->setFocus();
        else
            say(QStringLiteral("This User Exists"), user_);
        return false;
    }
    if (!forAdd && !exists) {
        say(QStringLiteral("Enter proper user"), user_);
        return false;
    }
    if (password_->text().trimmed().isEmpty()) {
        say(QStringLiteral("Enter PASSWORD"), password_);
        return false;
    }
    // A mistyped first password would lock the only account out.
    if (repassword_->text().trimmed() != password_->text().trimmed()) {
        say(QStringLiteral("RE-PASSWORD is not the same as PASSWORD"), repassword_);
        return false;
    }
    return true;
}

void UserScreen::add() {
    try {
        // Inside the try because checkBoxes reads the store too.
        if (!checkBoxes(true)) return;
        users_.add(user_->text(), password_->text());
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), kTitle, this);
        return;
    }
    // Reached after a successful add; after a refusal or an error the boxes keep what was typed.
    refreshList();
    form_->clear();
    done();
    user_->setFocus();
}

void UserScreen::modify() {
    try {
        if (!checkBoxes(false)) return;
        users_.changePassword(user_->text(), password_->text());
    } catch (const store::StoreError& e) {
        ctx_.messages.stop(e.message(), kTitle, this);
        return;
    }
    // Goes back to adding, as cancel does, so that the next name typed is taken as a new account.
    add_->setEnabled(true);
    modify_->setEnabled(false);
    form_->clear();
    done();
    user_->setFocus();
}

void UserScreen::cancel() {
    form_->clear();
    add_->setEnabled(true);
    modify_->setEnabled(false);
    done();
    user_->setFocus();
}

// Turns a double-clicked name into a password change: the name is filled in, both password boxes
// are emptied and MODIFY takes over from ADD. cancel or a successful modify switches back.
void UserScreen::pick(QListWidgetItem* item) {
    if (!item) return;
    user_->setText(item->text());
    password_->clear();
    repassword_->clear();
    add_->setEnabled(false);
    modify_->setEnabled(true);
    password_->setFocus();
}

// Allows closing if an account exists. A store that cannot be read counts as having none, so the
// screen then stays open.
void UserScreen::done() {
    try {
        closable_ = users_.any();
    } catch (const store::StoreError&) {
        closable_ = false;
    }
    setCloseBox(this, closable_);
}

void UserScreen::closeEvent(QCloseEvent* e) {
    if (!closable_) {
        e->ignore();
        return;
    }
    QWidget::closeEvent(e);
    ctx_.open(QStringLiteral("user"));
}

} // namespace nimbral::ui
