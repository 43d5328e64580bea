/*
 * These tests drive the section picker, the secselc screen, on its way into master maintenance.
 * The first sets the year and target in the session, opens the picker and clicks a code, then
 * follows the result to either a refusal message or a second screen. The second starts from MASTER
 * with no code chosen and goes through the same picker by keyboard.
 */
#include "ui/fixtures/masters_env.h"

#include <QTableView>

using namespace nimbral;

namespace {
// The result goes straight into index() at the call sites, so a code that is not listed (-1) ends
// as an invalid index there.
int rowOf(QTableView* grid, const QString& code) {
    for (int i = 0; i < grid->model()->rowCount(); ++i)
        if (grid->model()->index(i, 0).data().toString() == code) return i;
    return -1;
}
} // namespace

class MastersSecselcTest : public QObject {
    Q_OBJECT
private slots:
    void withdrawnCodesAreRefusedInTheTargetYearOnly() {
        struct Case {
            QString year;
            QString target;
            bool refused;
        };
        for (const Case& c : {Case{"2026-27", "MASTER", true}, Case{"2026-27", "PAYMENT", true},
                              Case{"2025-26", "MASTER", false}}) {
            test::MastersEnv env;
            env.session.xyear = c.year;
            env.session.xsecselc = c.target;
            QVERIFY(env.ctx.open(QStringLiteral("secselc")));
            auto* grid = env.top()->findChild<QTableView*>(QStringLiteral("section"));
            QCOMPARE(grid->model()->headerData(1, Qt::Horizontal).toString(),
                     QStringLiteral("Description"));
            // Emitting clicked() runs the screen's handler without placing a mouse. The session
            // takes the code even when the year then refuses it.
            emit grid->clicked(grid->model()->index(rowOf(grid, QStringLiteral("R")), 1));
            QCOMPARE(env.session.xsec, QStringLiteral("R"));
            QCOMPARE(env.session.xsecd, QStringLiteral("Sale of Goods"));
            // The picker goes away through the event loop, so its entry in shown turns null only
            // after a wait. The entry itself stays, which is why an accepted code gives a size of
            // 2.
            QTRY_VERIFY(!env.shown.first());
            if (c.refused) {
                QCOMPARE(env.messages.texts(),
                         QStringList{QStringLiteral("Section not available in this year")});
                QCOMPARE(env.shown.size(), 1);
            } else {
                QVERIFY(env.messages.texts().isEmpty());
                QCOMPARE(env.shown.size(), 2);
                QCOMPARE(env.top()->windowTitle(),
                         QStringLiteral("Master Maintenance - Sale of Goods - Code (R)"));
            }
        }
    }

    void masterWithoutACodeAsksForOneFirst() {
        test::MastersEnv env;
        env.session.xsecselc = QStringLiteral("PAYMENT");
        QVERIFY(env.ctx.open(QStringLiteral("MASTER")));
        QCOMPARE(env.top()->objectName(), QStringLiteral("secselc"));
        auto* grid = env.top()->findChild<QTableView*>(QStringLiteral("section"));
        // Return acts on the current row, so that row has to be set before the key is sent.
        grid->setCurrentIndex(grid->model()->index(rowOf(grid, QStringLiteral("E")), 0));
        QTest::keyClick(grid, Qt::Key_Return);
        QCOMPARE(env.shown.size(), 2);
        QCOMPARE(env.top()->objectName(), QStringLiteral("otmast"));
        QCOMPARE(env.top()->windowTitle(), QStringLiteral("Master Maintenance - Scrap - Code (E)"));
    }
};

QTEST_MAIN(MastersSecselcTest)
#include "secselc_screen_test.moc"
