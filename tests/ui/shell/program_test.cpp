// The program as assembled: every subsystem's screens reach the menu.
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"
#include "ui/common/app_context.h"
#include "ui/fixtures/ui_fixture.h"
#include "ui/shell/all_screens.h"
#include "ui/shell/main_window.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QtTest>

using namespace nimbral;

class ShellProgramTest : public QObject {
    Q_OBJECT
private slots:
    void everyBuiltScreenHasItsMenuEntry() {
        test::UiFixture f(QDate(2026, 5, 4));
        ui::registerAllScreens(f.screens);
        auto& screens = f.screens;
        auto& ctx = f.ctx;
        ui::MainWindow window(ctx);
        window.setAboutDuration(0);
        window.setQuitHandler([](int) {});
        QVERIFY(window.start());

        for (const char* name :
             {"user", "userm", "trindex", "ncomp", "yearselc", "yearselcm", "yearselcd",
              "bankmaster", "lastdate", "secselc", "MASTER", "bdoth", "ytrans"})
            QVERIFY2(screens.has(QString::fromLatin1(name)), name);

        auto entries = [&](const char* pad) {
            QStringList out;
            const auto menus = window.menuBar()->findChildren<QMenu*>(QString::fromLatin1(pad));
            if (menus.isEmpty()) return out;
            for (QAction* a : menus.first()->actions())
                if (!a->isSeparator() && a->isVisible()) out << a->text().remove(u'&');
            return out;
        };
        QCOMPARE(entries("Company"), (QStringList{"New", "Open", "Modify", "Delete", "Preference",
                                                  "About", "Disclaimer", "Exit"}));
        QCOMPARE(entries("Housekeeping"),
                 (QStringList{"User/Passwords", "Indexing", "Bulk Master Delete",
                              "Master Transfer from Last Year", "Restore Backup",
                              "Bring in Earlier Release Data"}));
        const auto masters = window.menuBar()->findChildren<QAction*>(QStringLiteral("Masters"));
        QVERIFY(!masters.isEmpty() && masters.first()->isVisible());
    }

    void theMainWindowFillsTheScreenEvenWhenNotMaximised() {
        test::UiFixture f(QDate(2026, 5, 4));
        ui::MainWindow window(f.ctx);
        window.showFilling();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
        QVERIFY(window.isMaximized());
        // Without a window manager the maximise does nothing; the normal size still fills.
        QCOMPARE(window.normalGeometry(), area);
    }
};

QTEST_MAIN(ShellProgramTest)
#include "program_test.moc"
