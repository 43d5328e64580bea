// Exit with its backup, the Indexing screen, SUPPORT and the Disclaimer window.
#include "core/company/company_register.h"
#include "core/company/users.h"
#include "core/platform/fakes.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"
#include "ui/company/user_screens.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/main_window.h"
#include "ui/shell/shell_screens.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QtTest>

using namespace nimbral;

namespace {

// The fixed day decides the archive name, 20260504.zip, and the date stored after a successful
// backup.
const QDate kToday(2026, 5, 4);

// A running main window on top of the screen fixture, with a separate temporary folder as the
// place for backups. Quitting is only recorded in quits, so a test can go on and count how often
// the program asked to end, and with which code.
struct Shell : test::UiFixture {
    test::TempWorkFolder backupRoot;
    QList<int> quits;
    std::unique_ptr<ui::MainWindow> window;

    Shell() : UiFixture(kToday) {
        ui::registerShellScreens(screens);
        ui::registerUserScreens(screens);
        company::Users(tables, 10).add(QStringLiteral("ABC"), QStringLiteral("PW1"));
        window = std::make_unique<ui::MainWindow>(ctx);
        window->setAboutDuration(0);
        window->setQuitHandler([this](int code) { quits << code; });
        window->resize(1000, 700);
        window->show();
        if (!QTest::qWaitForWindowExposed(window.get())) qWarning("the main window is not shown");
        // The user is put into the session after start(), and whatever messages starting raised
        // are thrown away, so each test counts messages from zero.
        window->start();
        session.xuser = QStringLiteral("ABC");
        messages.clear();
    }
    // The window goes first, while the context it was built on and the list its quit handler
    // writes to still exist.
    ~Shell() { window.reset(); }
    // Deferred deletions are sent explicitly because processEvents() alone may leave them waiting.
    // Handling one round can post more events, so it is repeated three times.
    static void settle() {
        for (int i = 0; i < 3; ++i) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
        }
    }
    // Screens sit inside MDI subwindows, so the name is compared with the inner widget and not
    // with its frame. Null means no such screen is open.
    QWidget* screen(const QString& name) const {
        for (QMdiSubWindow* sub : window->mdiArea()->subWindowList())
            if (sub->widget() && sub->widget()->objectName() == name) return sub->widget();
        return nullptr;
    }
    // Creates missing parent folders as well, as SUPPORT/anydesk.exe needs. Without bytes it
    // leaves an empty file, which is enough where only its presence counts. A failed QVERIFY here
    // leaves just this helper; the calling test runs on.
    void write(const QString& relative, const QByteArray& bytes = {}) {
        QDir(work.root()).mkpath(QFileInfo(work.file(relative)).path());
        QFile f(work.file(relative));
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(bytes);
    }
    // The row is used without a check, so backdt must already hold one.
    QDate backdt() { return tables.first(QStringLiteral("backdt"))->date(QStringLiteral("date")); }
    QString archive() const {
        return QDir(backupRoot.path()).filePath(QStringLiteral("BACKTCS/20260504.zip"));
    }
};

} // namespace

class ShellScreensTest : public QObject {
    Q_OBJECT
private slots:
    void aScreensFrameShowsItsWholeTitle() {
        Shell s;
        auto* small = new QWidget;
        small->setObjectName(QStringLiteral("small"));
        small->setWindowTitle(QStringLiteral("CPC - Request for Form 16A, Consolidated File"));
        small->setMinimumSize(120, 60);
        s.ctx.showScreen(small);
        auto* sub = qobject_cast<QMdiSubWindow*>(small->parentWidget());
        QVERIFY(sub);
        QVERIFY(sub->width() > sub->fontMetrics().horizontalAdvance(small->windowTitle()));
        sub->close();
        s.settle();

        // A screen that sized itself (a list wanting room for its columns) keeps that size.
        auto* sized = new QWidget;
        sized->resize(760, 420);
        s.ctx.showScreen(sized);
        QVERIFY(sized->width() >= 760 && sized->height() >= 420);
        sized->parentWidget()->close();
        s.settle();
    }

    void exitWithNobackupTxtAsksNothing();
    void ctrlQEndsAtOnceWithoutTheQuestion();
    void exitAsksWithTheLastBackupDateAndBacksUpOnYes();
    void indexingShowsItsWorkSaysDoneAndCloses();
    void supportStartsTheToolOrSaysItIsMissing();
    void disclaimerShowsTheFileAndEscapeClosesIt();
};

// An empty nobackup.txt is enough to turn the question off. close() still returns false, because
// the window refuses the close event and leaves the ending to the quit handler, which receives
// code 0.
void ShellScreensTest::exitWithNobackupTxtAsksNothing() {
    Shell s;
    s.write(QStringLiteral("nobackup.txt"));
    // The main window's close box is Exit.
    QVERIFY(!s.window->close());
    QVERIFY(s.messages.shown.isEmpty());
    QCOMPARE(s.quits, QList<int>{0});
    QVERIFY(!QFileInfo::exists(s.backupRoot.file(QStringLiteral("BACKTCS"))));
}

void ShellScreensTest::ctrlQEndsAtOnceWithoutTheQuestion() {
    Shell s;
    s.window->activateWindow();
    // A shortcut reaches its action only in an active window, so the key is sent after activation
    // is confirmed.
    QVERIFY(QTest::qWaitForWindowActive(s.window.get()));
    QTest::keyClick(s.window.get(), Qt::Key_Q, Qt::ControlModifier);
    // There is no nobackup.txt in this test, so the silence comes from the shortcut itself.
    QVERIFY(s.messages.shown.isEmpty());
    QCOMPARE(s.quits, QList<int>{0});
}

void ShellScreensTest::exitAsksWithTheLastBackupDateAndBacksUpOnYes() {
    struct Case {
        const char* label;
        bool yes;
        bool placeKnown;
        bool archived;
        QDate last = QDate(2026, 4, 1);
        const char* lastText = "01/04/2026";
    };
    for (const Case& c : {Case{"no", false, true, false}, Case{"yes", true, true, true},
                          Case{"yes, nowhere to go", true, false, false},
                          Case{"no backup ever taken", false, true, false, QDate(), "never"}}) {
        Shell s;
        const auto row = s.tables.first(QStringLiteral("backdt"));
        s.tables.update(QStringLiteral("backdt"), row->recno(), {{QStringLiteral("date"), c.last}});
        if (c.placeKnown) s.drives.roots_ = {s.backupRoot.path()};
        s.messages.answers = {c.yes};
        s.window->exitProgram();

        QVERIFY2(!s.messages.shown.isEmpty(), c.label);
        const ui::Message& question = s.messages.shown[0];
        QCOMPARE(question.text,
                 QStringLiteral("Last Backup taken on %1\n Do you want to take backup ?")
                     .arg(QString::fromLatin1(c.lastText)));
        QCOMPARE(question.title, QStringLiteral("NIMBRAL"));
        QVERIFY(question.yesNo);
        QCOMPARE(s.quits, QList<int>{0});
        QCOMPARE(QFileInfo::exists(s.archive()), c.archived);
        QCOMPARE(s.backdt(), c.archived ? kToday : c.last);
        if (!c.yes) {
            QCOMPARE(s.messages.shown.size(), 1);
            continue;
        }
        QCOMPARE(s.messages.shown[1].text,
                 QStringLiteral(
                     "Backup in Progress \nSoftware will run in Minimise Mode, Before Closing"));
        // A backup that was not taken is reported, never passed over.
        const bool stopped =
            s.messages.shown.size() == 3 && s.messages.shown[2].kind == ui::MessageKind::Stop;
        QVERIFY2(stopped == !c.archived, c.label);
        if (stopped)
            QVERIFY(s.messages.shown[2].text.startsWith(QStringLiteral("Backup not taken : ")));
        else // and one taken says where
            QCOMPARE(s.messages.shown.last().text,
                     QStringLiteral("Backup taken in ") + QDir::toNativeSeparators(s.archive()));
    }
}

void ShellScreensTest::indexingShowsItsWorkSaysDoneAndCloses() {
    Shell s;
    s.session.xyear = QStringLiteral("2026-27");
    company::Credentials credentials(s.keys);
    company::CompanyDetails d;
    d.ccode = QStringLiteral("AB001");
    d.cname = QStringLiteral("Acme");
    company::CompanyRegister(s.tables, s.work, credentials)
        .createCompany(d, s.session.xyear, company::NewStart::Afresh);
    // Opened with the year's indexing left for the screen under test.
    company::OpenSteps later;
    // An empty step stands in for the indexing that opening would do, so the screen finds the work
    // still to be done.
    later.indexing = [] {};
    QVERIFY(s.ctx.openCompany(QStringLiteral("AB001"), later).ok());
    store::Tables company(s.ctx.company());
    // A dep_adj row with nothing but its ddno filled in. Indexing is expected to remove it, which
    // the lookup by record number confirms further down.
    const qint64 blank =
        company.append(QStringLiteral("dep_adj"), {{QStringLiteral("ddno"), QStringLiteral("D1")}});

    QVERIFY(s.ctx.open(QStringLiteral("trindex")));
    // The work is done by the time the screen that opened it goes on.
    QWidget* screen = s.screen(QStringLiteral("trindex"));
    QVERIFY(screen);
    QCOMPARE(screen->windowTitle(), QStringLiteral("Indexing Company -  Please wait"));
    const QString root = QDir::toNativeSeparators(s.work.root());
    QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("sourceFile"))->text().startsWith(root));
    QVERIFY(screen->findChild<QLineEdit*>(QStringLiteral("targetFile"))
                ->text()
                .endsWith(QStringLiteral("SECTNAME")));
    QCOMPARE(s.messages.shown.size(), 1);
    QCOMPARE(s.messages.shown[0].text, QStringLiteral("Indexing Done !"));
    QCOMPARE(s.messages.shown[0].title, QStringLiteral("NIMBRAL"));
    QCOMPARE(s.messages.shown[0].kind, ui::MessageKind::Information);
    QCOMPARE(s.messages.shown[0].timeoutMs, 4096);
    // The flag is kept per company and year, so both values are needed to find the right row.
    const auto flag =
        s.tables.first(QStringLiteral("company2"),
                       store::Where::equals({{QStringLiteral("ccode"), QStringLiteral("AB001")},
                                             {QStringLiteral("year"), QStringLiteral("2026-27")}}));
    QVERIFY(flag->logical(QStringLiteral("l1")));
    QVERIFY(!company.get(QStringLiteral("dep_adj"), blank));
    // The screen was still found after its work was done; it goes only once its pending deletion
    // has been processed.
    Shell::settle();
    QVERIFY(!s.screen(QStringLiteral("trindex")));
}

void ShellScreensTest::supportStartsTheToolOrSaysItIsMissing() {
    Shell s;
    // The file does not exist yet, so the first call must warn with the path it looked for and
    // start nothing.
    s.window->startSupport();
    QCOMPARE(s.messages.shown.size(), 1);
    QCOMPARE(s.messages.shown[0].kind, ui::MessageKind::Warning);
    QVERIFY(s.messages.shown[0].text.contains(
        QDir::toNativeSeparators(QStringLiteral("SUPPORT/anydesk.exe"))));
    QVERIFY(s.launcher.starts.isEmpty());

    s.messages.clear();
    // The launcher only records what it is asked to start, so an empty file will do as the tool.
    s.write(QStringLiteral("SUPPORT/anydesk.exe"));
    s.window->startSupport();
    QVERIFY(s.messages.shown.isEmpty());
    QCOMPARE(s.launcher.starts.size(), 1);
    QCOMPARE(s.launcher.starts[0].program, s.work.file(QStringLiteral("SUPPORT/anydesk.exe")));
    // The tool has to start in its own folder, not in the work folder's root.
    QCOMPARE(s.launcher.starts[0].workingDir, s.work.supportDir());
}

void ShellScreensTest::disclaimerShowsTheFileAndEscapeClosesIt() {
    Shell s;
    s.write(QStringLiteral("disclaim.txt"), "Use at your own risk.\n");
    s.window->showDisclaimer();
    QWidget* w = s.screen(QStringLiteral("disclaimer"));
    QVERIFY(w);
    auto* text = w->findChild<QPlainTextEdit*>(QStringLiteral("text"));
    QVERIFY(text->isReadOnly());
    QCOMPARE(text->toPlainText(), QStringLiteral("Use at your own risk.\n"));
    // The key goes to the text box that has focus, not to the screen around it, so this also shows
    // that a read-only editor does not keep Escape to itself.
    text->setFocus();
    QTest::keyClick(text, Qt::Key_Escape);
    Shell::settle();
    QVERIFY(!s.screen(QStringLiteral("disclaimer")));
}

QTEST_MAIN(ShellScreensTest)
#include "shell_screens_test.moc"
