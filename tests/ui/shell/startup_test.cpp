// Start-up, the menu's states and the first account and login, on the real main window.
#include "core/base/release_calendar.h"
#include "core/company/users.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "core/store/lock_wait.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"
#include "ui/company/user_screens.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_screens.h"
#include "ui/shell/tool_window.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QtTest>

using namespace nimbral;

namespace {

struct Shell : test::UiFixture {
    QStringList opened;
    // A member of the derived struct, so it is destroyed before the fixture base and the ctx that
    // the window was built on.
    std::unique_ptr<ui::MainWindow> window;

    explicit Shell(QDate today = QDate(2026, 5, 4)) : UiFixture(QDateTime(today, QTime(11, 15))) {
        ui::registerShellScreens(screens);
        ui::registerUserScreens(screens);
    }
    // A stand-in for a screen of another subsystem.
    void standIn(const QString& name) {
        screens.add(name, [this, name](ui::AppContext&) -> QWidget* {
            opened << name;
            auto* w = new QWidget;
            w->setObjectName(name);
            return w;
        });
    }
    void addUser(const char* name, const char* password) {
        company::Users(tables, 10).add(QString::fromLatin1(name), QString::fromLatin1(password));
    }
    ui::MainWindow& start() {
        window = std::make_unique<ui::MainWindow>(ctx);
        window->setAboutDuration(0);
        window->setQuitHandler([](int) {});
        window->resize(1000, 700);
        window->show();
        window->activateWindow();
        if (!QTest::qWaitForWindowActive(window.get())) qWarning("the main window is not active");
        window->start();
        settle();
        return *window;
    }
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    QWidget* screen(const QString& name) const {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name) return sub->widget();
        return nullptr;
    }
    QAction* menuAction(const QString& name) const {
        const auto found = window->menuBar()->findChildren<QAction*>(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    template <class T> T* child(const QString& screenName, const QString& name) const {
        QWidget* s = screen(screenName);
        return s ? s->findChild<T*>(name) : nullptr;
    }
};

// Types into a box and presses Enter, which moves on as Tab does.
void type(QLineEdit* box, const QString& text) {
    // Taking the focus first makes the previous box lose it, which sets off the checks tied to
    // leaving or entering a box.
    box->setFocus();
    box->clear();
    // Sends one key event per character, so the box's own input handling applies: "abc" typed into
    // the user box reads "ABC".
    QTest::keyClicks(box, text);
    QTest::keyClick(box, Qt::Key_Return);
}

} // namespace

class ShellStartupTest : public QObject {
    Q_OBJECT
private slots:
    void menuStatesFollowLoginAndTheOpenCompany();
    void padsAndEntriesOfUnbuiltScreensAreLeftOut();
    void csiBankEntryIsGreyedInTheRecentYears();
    void closingTheCompanyFormLeavesTheYearCaption();
    void startUpPreparesTheTablesAndOpensTheYearUpgradeWhenDue();
    void pastItsNewestYearTheProgramSaysWhichYearsItServes();
    void firstStartAsksForTheFirstAccountThenTheLogin();
    void loginRefusesAnotherAccountsPasswordAndOpensTheSelection();
    void theAboutScreenOfStartUpStaysCentredOverTheWindow();
    void aWriteWaitingForAnotherUserShowsANoteUntilItEnds();
};

void ShellStartupTest::aWriteWaitingForAnotherUserShowsANoteUntilItEnds() {
    Shell s;
    ui::MainWindow& w = s.start();
    QLabel* note = w.lockWaitNote();
    QVERIFY(!note->isVisible());
    {
        store::LockWaitTold told;
        told.waiting();
        QVERIFY(note->isVisible());
        QCOMPARE(note->text(), store::kWaitingForAnotherUser);
        QVERIFY2(w.rect().contains(note->geometry()), "within the window");
        QVERIFY(QApplication::overrideCursor());
        told.waiting();
        QVERIFY(note->isVisible());
    }
    QVERIFY(!note->isVisible());
    QVERIFY(!QApplication::overrideCursor());
}

void ShellStartupTest::menuStatesFollowLoginAndTheOpenCompany() {
    Shell s;
    s.addUser("ABC", "PW1");
    s.standIn(QStringLiteral("secselc"));
    s.standIn(QStringLiteral("MASTER"));
    ui::MainWindow& w = s.start();
    QCOMPARE(w.windowTitle(), QStringLiteral("NIMBRAL - Software on Tax Collected At Source"));
    QCOMPARE(s.session.xyear, QStringLiteral("2027-28"));
    QVERIFY(s.screen(QStringLiteral("user")));
    QVERIFY(s.messages.shown.isEmpty());

    const QStringList pads = {"Company",   "Masters",       "Transaction",  "Report", "DownloadCSI",
                              "CPCTRACES", "NSDLDownloads", "Housekeeping", "SUPPORT"};
    struct State {
        const char* label;
        QStringList enabled;
    };
    const State states[] = {
        {"nobody logged in", {"NSDLDownloads", "SUPPORT"}},
        {"logged in", {"Company", "CPCTRACES", "NSDLDownloads", "SUPPORT"}},
        {"company open", pads},
        // The login screen shown again after the accounts screen ends the login.
        {"company open, logged out", {"NSDLDownloads", "SUPPORT"}},
    };
    for (const State& st : states) {
        if (QByteArray(st.label) == "logged in") {
            s.session.xuser = QStringLiteral("ABC");
            s.ctx.changed();
        } else if (QByteArray(st.label) == "company open") {
            s.session.xccode = QStringLiteral("AB001");
            s.session.xopen = true; // the menu and caption only
            s.session.xcname = QStringLiteral("ACME LTD  ");
            s.session.xtanno = QStringLiteral("PNEA12345B");
            s.ctx.changed();
        } else if (QByteArray(st.label) == "company open, logged out") {
            s.session.xuser.clear();
            s.ctx.changed();
        }
        for (const QString& p : pads) {
            QAction* a = s.menuAction(p);
            QVERIFY2(a, qPrintable(p));
            // A pad none of whose screens is registered yet stays out of sight.
            if (!a->isVisible()) continue;
            QVERIFY2(a->isEnabled() == st.enabled.contains(p),
                     qPrintable(QString::fromLatin1(st.label) + u' ' + p));
        }
    }
    QCOMPARE(w.windowTitle(),
             QStringLiteral("ACME LTD - (AB001) | PNEA12345B | 2027-28 |   NIMBRAL - Software on "
                            "Tax Collected At Source  | Version  1.10"));

    // The Masters pad primes the selection for the master screen.
    s.session.xuser = QStringLiteral("ABC");
    s.ctx.changed();
    s.menuAction(QStringLiteral("Masters"))->trigger();
    QCOMPARE(s.session.xsecselc, QStringLiteral("MASTER"));
    QCOMPARE(s.opened, QStringList{QStringLiteral("secselc")});
}

void ShellStartupTest::padsAndEntriesOfUnbuiltScreensAreLeftOut() {
    Shell s;
    s.addUser("ABC", "PW1");
    s.standIn(QStringLiteral("yearselc"));
    s.start();
    // With their screens unregistered these are expected to be absent altogether, not merely
    // greyed.
    QVERIFY(!s.menuAction(QStringLiteral("Masters")));
    QVERIFY(!s.menuAction(QStringLiteral("ncomp")));
    QVERIFY(!s.menuAction(QStringLiteral("website")));
    QVERIFY(s.menuAction(QStringLiteral("yearselc")));
    // The shell's own entries are always there.
    for (const char* name : {"about", "disclaimer", "exit", "userm", "trindex"})
        QVERIFY2(s.menuAction(QString::fromLatin1(name)), name);
    s.menuAction(QStringLiteral("yearselc"))->trigger();
    QCOMPARE(s.opened, QStringList{QStringLiteral("yearselc")});
}

void ShellStartupTest::csiBankEntryIsGreyedInTheRecentYears() {
    Shell s;
    s.addUser("ABC", "PW1");
    s.standIn(QStringLiteral("pcsi"));
    s.start();
    struct Case {
        const char* year;
        bool enabled;
    };
    // One window goes through the three years, so the entry has to switch both ways on changed().
    // The change from enabled to greyed falls somewhere between 2021-22 and 2024-25.
    for (const Case& c : {Case{"2026-27", false}, Case{"2024-25", false}, Case{"2021-22", true}}) {
        s.session.xyear = QString::fromLatin1(c.year);
        s.ctx.changed();
        QCOMPARE(s.menuAction(QStringLiteral("pcsi"))->isEnabled(), c.enabled);
    }
}

void ShellStartupTest::closingTheCompanyFormLeavesTheYearCaption() {
    Shell s;
    s.addUser("ABC", "PW1");
    s.standIn(QStringLiteral("ncomp"));
    ui::MainWindow& w = s.start();
    s.session.xuser = QStringLiteral("ABC");
    s.ctx.changed();
    s.menuAction(QStringLiteral("ncomp"))->trigger();
    QCOMPARE(s.session.xchoice, 1);
    QWidget* form = s.screen(QStringLiteral("ncomp"));
    QVERIFY(form);
    QCOMPARE(w.windowTitle(), QStringLiteral("NIMBRAL - Software on Tax Collected At Source"));
    s.session.xchoice = 0;
    form->close();
    Shell::settle();
    QVERIFY(!s.screen(QStringLiteral("ncomp")));
    QCOMPARE(w.windowTitle(),
             QStringLiteral(" | 2027-28 |   NIMBRAL - Software on Tax Collected At Source"));
}

void ShellStartupTest::startUpPreparesTheTablesAndOpensTheYearUpgradeWhenDue() {
    struct Case {
        QStringList years;
        bool upgrade;
    };
    for (const Case& c :
         {Case{{}, false}, Case{{"2027-28"}, true}, Case{{"2027-28", "2028-29"}, false}}) {
        Shell s;
        s.addUser("ABC", "PW1");
        s.standIn(QStringLiteral("upgrade"));
        for (const QString& y : c.years)
            s.tables.append(
                QStringLiteral("company"),
                {{QStringLiteral("ccode"), QStringLiteral("AB001")}, {QStringLiteral("year"), y}});
        s.start();
        QCOMPARE(s.opened.contains(QStringLiteral("upgrade")), c.upgrade);
        QVERIFY(s.tables.exists(QStringLiteral("TTRATE")));
        QCOMPARE(s.tables.count(QStringLiteral("TTRATE")), s.tables.count(QStringLiteral("trate")));
        QVERIFY(s.screen(QStringLiteral("user")));
        QVERIFY(s.window->toolWindow()->isVisible());
    }
}

void ShellStartupTest::firstStartAsksForTheFirstAccountThenTheLogin() {
    Shell s;
    s.start();
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Please create New User Account")});
    QCOMPARE(s.messages.shown[0].title, QStringLiteral("NIMBRAL"));
    QWidget* userm = s.screen(QStringLiteral("userm"));
    QVERIFY(userm);
    QVERIFY(!s.screen(QStringLiteral("user")));
    auto* frame = qobject_cast<QMdiSubWindow*>(userm->parentWidget());
    QVERIFY(!(frame->windowFlags() & Qt::WindowCloseButtonHint));
    // Closing is refused while there is no account.
    QVERIFY(!frame->close());
    QVERIFY(s.screen(QStringLiteral("userm")));

    s.messages.clear();
    auto* user = s.child<QLineEdit>(QStringLiteral("userm"), QStringLiteral("user"));
    auto* password = s.child<QLineEdit>(QStringLiteral("userm"), QStringLiteral("password"));
    auto* repassword = s.child<QLineEdit>(QStringLiteral("userm"), QStringLiteral("repassword"));
    // Entering the password box without a name sends the focus back.
    password->setFocus();
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Enter User Name")});
    QCOMPARE(s.messages.shown[0].kind, ui::MessageKind::Plain);
    QVERIFY(user->hasFocus());

    s.messages.clear();
    type(user, QStringLiteral("abc"));
    QCOMPARE(user->text(), QStringLiteral("ABC"));
    type(password, QStringLiteral("pw1"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    type(repassword, QStringLiteral("pw1"));
    QTest::mouseClick(s.child<QPushButton>(QStringLiteral("userm"), QStringLiteral("add")),
                      Qt::LeftButton);
    QVERIFY(s.messages.shown.isEmpty());
    auto* list = s.child<QListWidget>(QStringLiteral("userm"), QStringLiteral("users"));
    QCOMPARE(list->count(), 1);
    QCOMPARE(list->item(0)->text(), QStringLiteral("ABC"));
    QVERIFY(user->text().isEmpty() && password->text().isEmpty() && repassword->text().isEmpty());
    QVERIFY(frame->windowFlags() & Qt::WindowCloseButtonHint);
    QVERIFY(
        company::Users(s.tables, 10).login(QStringLiteral("ABC"), QStringLiteral("PW1"), s.clock));

    // The same name again is refused when ADD is reached, by keyboard or by mouse, once each.
    type(user, QStringLiteral("ABC"));
    type(password, QStringLiteral("X"));
    type(repassword, QStringLiteral("X"));
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("This User Exists")});
    QVERIFY(user->hasFocus());
    s.messages.clear();
    QTest::mouseClick(s.child<QPushButton>(QStringLiteral("userm"), QStringLiteral("add")),
                      Qt::LeftButton);
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("This User Exists")});
    QCOMPARE(list->count(), 1);

    // Reached from Housekeeping, someone is logged in; the login screen that follows is a
    // login again: nobody is until it is passed.
    s.session.xuser = QStringLiteral("ABC");
    QVERIFY(frame->close());
    Shell::settle();
    QVERIFY(!s.screen(QStringLiteral("userm")));
    QVERIFY(s.screen(QStringLiteral("user")));
    QVERIFY(!s.session.loggedIn());
}

void ShellStartupTest::loginRefusesAnotherAccountsPasswordAndOpensTheSelection() {
    Shell s;
    // One name is the beginning of the other, and so are the passwords, so a comparison by prefix
    // would let the wrong pair through.
    s.addUser("ABC", "PWABC");
    s.addUser("ABCD", "PWABCD");
    s.standIn(QStringLiteral("yearselc"));
    s.start();
    QWidget* login = s.screen(QStringLiteral("user"));
    QVERIFY(login);
    auto* frame = qobject_cast<QMdiSubWindow*>(login->parentWidget());
    QVERIFY(!(frame->windowFlags() & (Qt::WindowCloseButtonHint | Qt::WindowMinMaxButtonsHint)));
    auto* user = s.child<QLineEdit>(QStringLiteral("user"), QStringLiteral("user"));
    auto* password = s.child<QLineEdit>(QStringLiteral("user"), QStringLiteral("password"));

    type(user, QStringLiteral("ABX"));
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Enter proper user")});
    QVERIFY(user->hasFocus());

    s.messages.clear();
    type(user, QStringLiteral("ABC"));
    QVERIFY(password->hasFocus());
    // A valid password, but that of ABCD. It must not log in ABC.
    type(password, QStringLiteral("PWABCD"));
    QCOMPARE(s.messages.texts(), QStringList{QStringLiteral("Enter proper password or user")});
    Shell::settle();
    QVERIFY(password->hasFocus());
    QVERIFY(s.session.xuser.isEmpty());
    QVERIFY(!s.menuAction(QStringLiteral("Company"))->isEnabled());
    QVERIFY(!frame->close());

    s.messages.clear();
    type(password, QStringLiteral("PWABC"));
    Shell::settle();
    QVERIFY(s.messages.shown.isEmpty());
    QCOMPARE(s.session.xuser, QStringLiteral("ABC"));
    QVERIFY(s.menuAction(QStringLiteral("Company"))->isEnabled());
    const auto row =
        s.tables.first(QStringLiteral("users"),
                       store::Where::equals({{QStringLiteral("user"), QStringLiteral("ABC")}}));
    // The login stamps the account's row. Exact equality works because the test clock stands
    // still.
    QCOMPARE(row->dateTime(QStringLiteral("date")), s.clock.now());
    QVERIFY(!s.screen(QStringLiteral("user")));
    QCOMPARE(s.opened, QStringList{QStringLiteral("yearselc")});
    QVERIFY(s.screen(QStringLiteral("yearselc")));
}

void ShellStartupTest::theAboutScreenOfStartUpStaysCentredOverTheWindow() {
    Shell s;
    // Built by hand because start() would set a zero duration and a large window; this test needs
    // a lasting About screen and a small window that grows afterwards.
    s.window = std::make_unique<ui::MainWindow>(s.ctx);
    s.window->setAboutDuration(60000);
    s.window->setQuitHandler([](int) {});
    s.window->setGeometry(0, 0, 400, 300);
    s.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(s.window.get()));
    s.window->start();
    // The QPointer turns null when the widget is deleted, which the last check relies on.
    QPointer<QWidget> about = s.window->findChild<QWidget*>(QStringLiteral("about"));
    QVERIFY(about && about->isVisible());
    // The program asks for a maximised window; the system makes it so only after start-up
    // has begun, as it does here.
    for (const QRect& later : {QRect(120, 90, 1100, 760), QRect(0, 0, 1280, 900)}) {
        s.window->setGeometry(later);
        QCoreApplication::processEvents();
        const QPoint off = about->frameGeometry().center() - s.window->frameGeometry().center();
        // center() rounds to whole pixels: for QRect(120, 90, 1100, 760) it gives (669, 469) from
        // 669.5 and 469.5. Two such roundings can differ by a pixel each way, hence the tolerance
        // of 2.
        QVERIFY2(off.manhattanLength() <= 2,
                 qPrintable(QStringLiteral("%1,%2 off the centre").arg(off.x()).arg(off.y())));
    }
    about->close();
    s.settle();
    QVERIFY(!about);
}

void ShellStartupTest::pastItsNewestYearTheProgramSaysWhichYearsItServes() {
    for (const QDate day : {QDate(2028, 3, 31), QDate(2028, 4, 1)}) {
        Shell s(day);
        s.addUser("ABC", "PW1");
        s.start();
        const bool past = day == QDate(2028, 4, 1);
        QCOMPARE(s.messages.texts().contains(calendar::servedYearsNotice()), past);
        QCOMPARE(s.session.xyear, past ? QStringLiteral("2028-29") : QStringLiteral("2027-28"));
    }
}

QTEST_MAIN(ShellStartupTest)
#include "startup_test.moc"
