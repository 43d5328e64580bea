/*
 * Two work lists over the ot_mast table are tested here: bulk deletion and the transfer of last
 * year's masters. Each test appends its rows before opening the screen, tries the action with
 * nothing marked, then marks rows and checks both the message and what the table holds afterwards.
 * A finished action closes its screen, which the tests wait for last.
 */
#include "ui/fixtures/masters_env.h"

#include <QLabel>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;

namespace {
QModelIndex at(QTableView* grid, int row, int column) {
    return grid->model()->index(row, column);
}

// Callers choose only what the tests tell rows apart by; the rate is the same 3 for each master.
void master(test::MastersEnv& env, const QString& year, const QString& code, const QString& section,
            const QString& name) {
    env.company().append(
        QStringLiteral("ot_mast"),
        {{"year", year}, {"ocode", code}, {"section", section}, {"name", name}, {"tds_r_at", 3}});
}
} // namespace

class MastersToolsTest : public QObject {
    Q_OBJECT
private slots:
    void bulkDeleteNeedsAMarkAndReportsMastersWithCollections() {
        test::MastersEnv env;
        master(env, "2026-27", "K1", "E", "Kiran");
        master(env, "2026-27", "A1", "L", "Arun");
        // This collection entry under K1 is what later blocks its deletion, while A1 has none.
        env.company().append(
            QStringLiteral("payment"),
            {{"year", "2026-27"}, {"ocode", "K1"}, {"section", "E"}, {"amount", 100}});
        QVERIFY(env.ctx.open(QStringLiteral("bdoth")));
        QWidget* w = env.top();
        QCOMPARE(w->windowTitle(), QStringLiteral("Bulk Delete Other Master"));
        auto* grid = w->findChild<QTableView*>(QStringLiteral("grid"));
        auto* del = w->findChild<QPushButton*>(QStringLiteral("delete"));
        QCOMPARE(at(grid, 0, 1).data().toString(), QStringLiteral("K1"));

        del->click();
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Nothing has been selected")});
        // Focus returns to the grid through the event loop, hence the retrying compare.
        QTRY_COMPARE(QApplication::focusWidget(), grid);

        env.messages.clear();
        // A click toggles the mark: row 0 is clicked once and stays marked, row 1 twice and ends
        // unmarked. The Down key then makes row 1 current for the typed marks below.
        emit grid->clicked(at(grid, 0, 0));
        emit grid->clicked(at(grid, 1, 0));
        emit grid->clicked(at(grid, 1, 0));
        QTest::keyClick(grid, Qt::Key_Down);
        // X marks, however often typed; a blank unmarks, as the status bar says.
        QTest::keyClick(grid, Qt::Key_X);
        QTest::keyClick(grid, Qt::Key_X);
        QCOMPARE(at(grid, 1, 0).data().toString(), QStringLiteral("X"));
        QTest::keyClick(grid, Qt::Key_Space);
        QVERIFY(at(grid, 1, 0).data().toString().isEmpty());
        QTest::keyClick(grid, Qt::Key_X);
        QCOMPARE(w->findChild<QLabel*>(QStringLiteral("statusbar"))->text(),
                 QStringLiteral("Type X to select Payee, Space to unselect"));
        // Both rows are marked by now. K1 is refused with a message and A1 is deleted, so one
        // master remains, and the screen still closes.
        del->click();
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral(
                     "Entry exist for Code K1 Name Kiran\r\nUnder Section E\r\nUnable to Delete")});
        QCOMPARE(env.company().count(QStringLiteral("ot_mast")), 1);
        QTRY_VERIFY(!env.top());
    }

    void transferNeedsAMarkAndCopiesLastYearsMasters() {
        test::MastersEnv env;
        master(env, "2025-26", "T1", "E", "TARUN");
        master(env, "2025-26", "T2", "E", "Tina");
        master(env, "2025-26", "R1", "R", "Ramesh");
        QVERIFY(env.ctx.open(QStringLiteral("ytrans")));
        QWidget* w = env.top();
        QCOMPARE(w->windowTitle(), QStringLiteral(" Master Transfer from Last Year"));
        auto* transfer = w->findChild<QPushButton*>(QStringLiteral("transfer"));
        // Arriving by Tab is enough to raise the message; no click is needed. Focus is then sent
        // to the select-all button.
        transfer->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("Nothing has been Selected !")});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Question);
        QTRY_COMPARE(QApplication::focusWidget(),
                     w->findChild<QWidget*>(QStringLiteral("selectall")));

        env.messages.clear();
        w->findChild<QPushButton*>(QStringLiteral("selectall"))->click();
        auto* grid = w->findChild<QTableView*>(QStringLiteral("grid"));
        // After everything is selected, this click takes the mark off row 1, which leaves T1 and
        // R1 to transfer. T2 therefore shows up neither in the message nor among the new rows.
        emit grid->clicked(at(grid, 1, 0));
        transfer->click();
        // The code withdrawn this year is left out, and told.
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral(
                     "Data Transfered\r\n\r\nNot transferred, the collection code is not "
                     "available in this year:\r\nCode R1 Name Ramesh Under Section R")});
        const auto rows = env.company().select(QStringLiteral("ot_mast"),
                                               store::Where::equals({{"year", "2026-27"}}));
        QCOMPARE(rows.size(), 1);
        // The copy is not letter for letter: the source name TARUN arrives as Tarun.
        QCOMPARE(rows[0].text("name"), QStringLiteral("Tarun"));
        QTRY_VERIFY(!env.top());
    }
};

QTEST_MAIN(MastersToolsTest)
#include "work_list_screens_test.moc"
