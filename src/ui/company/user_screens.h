#pragma once
// The login screen `user` and the user screen `userm`.
#include "core/company/users.h"
#include "core/store/table.h"
#include "ui/common/screen.h"

#include <memory>

class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QPushButton;

namespace nimbral::ui {

class EntryForm;
class ScreenRegistry;

// Registers "user" and "userm".
void registerUserScreens(ScreenRegistry& screens);

// Left only by a successful login, which opens the company and year selection.
class LoginScreen : public Screen {
    Q_OBJECT
public:
    explicit LoginScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~LoginScreen() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void enterPassword();
    bool leavePassword();
    void say(const QString& text);
    store::Tables tables_;
    company::Users users_;
    std::unique_ptr<EntryForm> form_;
    QLineEdit* user_;
    QLineEdit* password_;
    bool loggedIn_ = false;
    bool quiet_ = false; // the focus leaves the password box on purpose
};

// Makes and changes accounts; can be closed once an account exists and one of
// ADD, MODIFY or CANCEL has been used. Closing it asks for a login.
class UserScreen : public Screen {
    Q_OBJECT
public:
    explicit UserScreen(AppContext& ctx, QWidget* parent = nullptr);
    ~UserScreen() override;

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    bool checkBoxes(bool forAdd);
    void add();
    void modify();
    void cancel();
    void pick(QListWidgetItem* item);
    void done();
    void refreshList();
    void say(const QString& text, QWidget* focus);
    store::Tables tables_;
    company::Users users_;
    std::unique_ptr<EntryForm> form_;
    QLineEdit* user_;
    QLineEdit* password_;
    QLineEdit* repassword_;
    QListWidget* list_;
    QPushButton* add_;
    QPushButton* modify_;
    QPushButton* cancel_;
    bool closable_ = false;
    bool quiet_ = false;          // a message is up: focus coming back is not entering
    bool refusedOnEnter_ = false; // "This User Exists" already said when ADD was reached
};

} // namespace nimbral::ui
