#include "ui/fixtures/ui_fixture.h"

#include "core/transactions/adjustment.h"
#include "ui/common/list_model.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/transaction_screens.h"

#include <QContextMenuEvent>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;

namespace {

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Env : test::UiFixture {
    QWidget* w = nullptr;

    Env() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
        session.xcat = 3;
        session.xsec = QStringLiteral("E");
        session.xsecd = QStringLiteral("Scrap ");
    }
    store::Tables company() { return store::Tables(ctx.company()); }
    void deposit(const QString& dno, int month, QDate date, qint64 tds, qint64 interest = 0,
                 const QString& section = QStringLiteral("E")) {
        company().append(QStringLiteral("dp_trans"), {{"ccode", session.xccode},
                                                      {"year", session.xyear},
                                                      {"section", section},
                                                      {"dno", dno},
                                                      {"month", month},
                                                      {"dp_date", date},
                                                      {"bank_name", QStringLiteral("Apex Bank")},
                                                      {"bankcode", QStringLiteral("0510001")},
                                                      {"challan", QStringLiteral("11")},
                                                      {"tds", rupees(tds)},
                                                      {"interest", rupees(interest)},
                                                      {"amount", rupees(tds + interest)}});
    }
    qint64 collection(const QString& dno, QDate date, qint64 total,
                      const QString& section = QStringLiteral("E")) {
        return company().append(QStringLiteral("payment"),
                                {{"ccode", session.xccode},
                                 {"year", session.xyear},
                                 {"dno", dno},
                                 {"oname", QStringLiteral("Party ") + dno},
                                 {"date", date},
                                 {"section", section},
                                 {"total_tds", rupees(total)},
                                 {"adj_amt", rupees(0)}});
    }
    store::Row payment(const QString& dno) {
        return *company().first(QStringLiteral("payment"),
                                store::Where::equals({{"year", session.xyear}, {"dno", dno}}));
    }
    void adjust(const QString& ddno, qint64 recno) {
        store::Tables t = company();
        QVERIFY(transactions::Adjustment(t, session.xccode, session.xyear,
                                         transactions::AdjustScope::perCode(session.xsec))
                    .adjust(ddno, recno));
    }
    int links() { return int(company().count(QStringLiteral("dep_adj"), {})); }
    bool open(const QString& name) {
        w = nullptr;
        if (!ctx.open(name)) return false;
        w = top();
        return w != nullptr;
    }
    QTableView* list(const char* name) {
        return w->findChild<QTableView*>(QString::fromLatin1(name));
    }
    QStringList lines(const char* name) {
        QStringList out;
        auto* m = list(name)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            out << m->index(r, 0).data().toString();
        return out;
    }
    // The lines that are not filler.
    QStringList filled(const char* name) {
        QStringList out = lines(name);
        out.removeAll(QString());
        return out;
    }
    int rowOf(const char* name, const QString& start) {
        const QStringList all = lines(name);
        for (int r = 0; r < all.size(); ++r)
            if (all[r].startsWith(start)) return r;
        return -1;
    }
    QModelIndex at(const char* name, int row) { return list(name)->model()->index(row, 0); }
    void doubleClick(const char* name, int row) {
        QTableView* v = list(name);
        // The first press of a double-click is a click of its own.
        const QPoint p = v->visualRect(at(name, row)).center();
        QTest::mouseClick(v->viewport(), Qt::LeftButton, {}, p);
        QTest::mouseDClick(v->viewport(), Qt::LeftButton, {}, p);
    }
    void rightClick(const char* name, int row) {
        QTableView* v = list(name);
        const QPoint p = v->visualRect(at(name, row)).center();
        QContextMenuEvent ev(QContextMenuEvent::Mouse, p, v->viewport()->mapToGlobal(p));
        QCoreApplication::sendEvent(v->viewport(), &ev);
    }
};

} // namespace

class TransactionsAdjustTest : public QObject {
    Q_OBJECT
private slots:
    void adjustmentOpensAfterTheCodeChoiceOrRefusesWithoutDeposits() {
        Env env;
        env.session.xsec.clear();
        QVERIFY(env.open(QStringLiteral("ADJUST")));
        QCOMPARE(env.session.xsecselc, QStringLiteral("ADJUST"));
        QCOMPARE(env.w->objectName(), QStringLiteral("secselc"));

        env.session.xsec = QStringLiteral("E");
        QVERIFY(!env.open(QStringLiteral("ADJUST")));
        QCOMPARE(env.messages.texts(), QStringList{"No Deposits for adjustment !"});

        env.messages.clear();
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000, 50);
        env.deposit(QStringLiteral("D0"), 1, QDate(2025, 5, 7), 400);
        env.deposit(QStringLiteral("L1"), 1, QDate(2025, 5, 7), 400, 0, QStringLiteral("L"));
        // The code choice leads on to the adjustment.
        env.session.xsec.clear();
        QVERIFY(env.open(QStringLiteral("ADJUST")));
        QTableView* codes = env.list("section");
        int row = 0;
        while (codes->model()->index(row, 0).data().toString().trimmed() != "E")
            QVERIFY(++row < codes->model()->rowCount());
        emit codes->clicked(codes->model()->index(row, 0));
        env.w = env.top();
        QCOMPARE(env.w->objectName(), QStringLiteral("oadjust"));
        QCOMPARE(env.session.xsec, QStringLiteral("E"));
        env.session.xsecd = QStringLiteral("Scrap ");
        QVERIFY(env.open(QStringLiteral("ADJUST")));
        QCOMPARE(env.w->windowTitle(),
                 QStringLiteral("Adjustment of Tax Deducted with Deposits - SECTION - Scrap - "
                                "Code (E)"));
        QCOMPARE(env.list("deposits")->model()->headerData(0, Qt::Horizontal).toString(),
                 QStringLiteral("Document No|Deposit Date|Deposit Amount|Unadjusted "
                                "Deposit|Interest  |Month (F.Y.)"));
        QCOMPARE(env.lines("deposits"),
                 (QStringList{"D0        |07/05/2025|       400|      400.00|          | 1",
                              "D1        |07/08/2025|      3050|     3000.00|        50| 4"}));
        QCOMPARE(env.lines("collections").size(), 20);
        QVERIFY(env.filled("collections").isEmpty());
        QVERIFY(env.messages.texts().isEmpty());
        QVERIFY(env.w->minimumSizeHint().width() <= 1366);
        QVERIFY(env.w->minimumSizeHint().height() <= 768);

        // Escape closes it as it closes the other screens.
        QPointer<QWidget> shown = env.w;
        shown->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(shown));
        env.list("deposits")->setFocus();
        QTest::keyClick(env.list("deposits"), Qt::Key_Escape);
        QTRY_VERIFY(!shown || !shown->isVisible());
    }

    void manualAdjustmentListsTheQuarterAndRebuildsBothLists() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
        env.collection(QStringLiteral("P1"), QDate(2025, 7, 10), 1000);
        env.collection(QStringLiteral("P2"), QDate(2025, 8, 12), 2500);
        env.collection(QStringLiteral("P3"), QDate(2025, 9, 15), 900);
        env.collection(QStringLiteral("P4"), QDate(2025, 7, 20), 1500);
        env.collection(QStringLiteral("P5"), QDate(2025, 6, 30), 100);
        QVERIFY(env.open(QStringLiteral("ADJUST")));
        env.list("deposits")->setCurrentIndex(env.at("deposits", 0));
        QTest::keyClick(env.list("deposits"), Qt::Key_Return); // as a double-click
        QCOMPARE(env.lines("collections"),
                 (QStringList{"10/07/2025|     1000.00|P1        |Party P1",
                              "20/07/2025|     1500.00|P4        |Party P4",
                              "12/08/2025|     2500.00|P2        |Party P2",
                              "15/09/2025|      900.00|P3        |Party P3"}));

        env.doubleClick("collections", 0); // P1: 2000 left
        QCOMPARE(env.payment(QStringLiteral("P1")).text("ddno"), QStringLiteral("D1"));
        QCOMPARE(env.payment(QStringLiteral("P1")).money("adj_amt"), Money::fromRupees(1000));
        QCOMPARE(env.lines("deposits"),
                 QStringList{"D1        |07/08/2025|      3000|     2000.00|          | 4"});
        QCOMPARE(env.filled("collections"),
                 (QStringList{"20/07/2025|     1500.00|P4        |Party P4",
                              "15/09/2025|      900.00|P3        |Party P3"}));
        env.doubleClick("collections", 0); // P4: 500 left, nothing fits
        QVERIFY(env.lines("deposits").first().contains(QStringLiteral("500.00")));
        QVERIFY(env.filled("collections").isEmpty());
        QCOMPARE(env.messages.texts(), QStringList{"No TDS for adjustment !"});
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));

        // A double-click on a deposit with nothing that fits says so.
        env.messages.clear();
        env.doubleClick("deposits", 0);
        QCOMPARE(env.messages.texts(), QStringList{"No TDS for adjustment !"});
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        env.doubleClick("collections", 3); // a filler row does nothing
        QCOMPARE(env.payment(QStringLiteral("P3")).money("adj_amt"), Money());
    }

    void rightClickAutoAdjustsTheMonthFirstFitAfterYes() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 1000);
        env.collection(QStringLiteral("P1"), QDate(2025, 7, 1), 800);
        env.collection(QStringLiteral("P2"), QDate(2025, 7, 2), 600);
        env.collection(QStringLiteral("P3"), QDate(2025, 7, 3), 200);
        env.collection(QStringLiteral("P4"), QDate(2025, 8, 3), 0);
        QVERIFY(env.open(QStringLiteral("ADJUST")));
        env.doubleClick("deposits", 0);
        QCOMPARE(env.filled("collections").size(), 3);
        QTableView* deposits = env.list("deposits");
        QTest::mouseClick(deposits->viewport(), Qt::LeftButton, {},
                          deposits->visualRect(env.at("deposits", 0)).center());
        QCOMPARE(env.lines("collections").size(), 20); // a single click empties the list
        QVERIFY(env.filled("collections").isEmpty());

        env.messages.answers = {false};
        env.rightClick("deposits", 0);
        QCOMPARE(env.messages.texts(), QStringList{"Do you want to auto adjust this ?"});
        QVERIFY(env.payment(QStringLiteral("P1")).text("ddno").isEmpty());

        env.messages.clear();
        env.rightClick("deposits", 0);
        // Asked, then told what was adjusted: P1 and P3, 800 + 200.
        QCOMPARE(env.messages.texts(),
                 (QStringList{"Do you want to auto adjust this ?",
                              "2 collection(s) of 1000.00 adjusted with D1"}));
        QCOMPARE(env.payment(QStringLiteral("P1")).text("ddno"), QStringLiteral("D1"));
        QVERIFY(env.payment(QStringLiteral("P2")).text("ddno").isEmpty());
        QCOMPARE(env.payment(QStringLiteral("P3")).text("ddno"), QStringLiteral("D1"));
        // Used up: the deposit leaves the list, the collections are emptied.
        QVERIFY(env.lines("deposits").isEmpty());
        QCOMPARE(env.lines("collections").size(), 20);
        QVERIFY(env.filled("collections").isEmpty());
    }

    void cancelScreensOpenAfterPurgingEmptyLinksOrRefuseWithoutDeposits() {
        for (const char* name : {"UNADJUST", "UNADJDOC"}) {
            qInfo("case %s", name);
            Env env;
            env.company().append(QStringLiteral("dep_adj"), {{"year", env.session.xyear},
                                                             {"section", QStringLiteral("E")},
                                                             {"ddno", QStringLiteral("D1")},
                                                             {"pdno", QStringLiteral("P1")}});
            QVERIFY(!env.open(QString::fromLatin1(name)));
            QCOMPARE(env.messages.texts(), QStringList{"No Deposits for adjustment !"});
            QCOMPARE(env.links(), 0);
        }
    }

    void documentWiseCancelResetsOnlyTheChosenDeposit() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
        env.deposit(QStringLiteral("D10"), 4, QDate(2025, 8, 9), 3000);
        env.deposit(QStringLiteral("D2"), 4, QDate(2025, 8, 8), 100);
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P2"), QDate(2025, 7, 1), 700));
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P1"), QDate(2025, 7, 2), 500));
        env.adjust(QStringLiteral("D10"),
                   env.collection(QStringLiteral("P3"), QDate(2025, 7, 3), 900));
        QVERIFY(env.open(QStringLiteral("UNADJDOC")));
        QCOMPARE(env.w->objectName(), QStringLiteral("unadjdoc"));
        QCOMPARE(env.w->windowTitle(),
                 QStringLiteral("Unadjustment of Tax Deducted with Deposits - Scrap - Code (E)"));
        QCOMPARE(env.lines("deposits"),
                 (QStringList{"D1        |07/08/2025|      3000|     1200.00",
                              "D2        |08/08/2025|       100|            ",
                              "D10       |09/08/2025|      3000|      900.00"}));
        QCOMPARE(env.lines("collections"), QStringList{QString()});
        QVERIFY(env.w->minimumSizeHint().width() <= 1366);

        env.doubleClick("deposits", 1); // nothing adjusted: cannot be chosen
        QVERIFY(env.messages.texts().isEmpty());

        env.messages.answers = {false};
        env.doubleClick("deposits", 0);
        QCOMPARE(env.messages.texts(), QStringList{"Do you want to  Unadjust this Document ?"});
        QCOMPARE(env.lines("collections"),
                 (QStringList{"P1        |02/07/2025|      500.00|Party P1",
                              "P2        |01/07/2025|      700.00|Party P2"}));
        QCOMPARE(env.payment(QStringLiteral("P1")).text("ddno"), QStringLiteral("D1"));

        env.messages.clear();
        env.doubleClick("deposits", 0);
        for (const char* p : {"P1", "P2"}) {
            const store::Row r = env.payment(QString::fromLatin1(p));
            QVERIFY(r.text("ddno").isEmpty());
            QCOMPARE(r.money("adj_amt"), Money());
            QVERIFY(r.date("dp_date").isNull());
            QCOMPARE(r.text("challan"), QStringLiteral("11")); // kept until adjusted again
        }
        QCOMPARE(env.payment(QStringLiteral("P3")).text("ddno"), QStringLiteral("D10"));
        QCOMPARE(env.links(), 1);
        QCOMPARE(env.lines("collections"), QStringList{QString()});
        QCOMPARE(env.lines("deposits").first(),
                 QStringLiteral("D1        |07/08/2025|      3000|            "));
    }

    void entryWiseCancelTakesOneCollectionAtATime() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P1"), QDate(2025, 7, 2), 500));
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P2"), QDate(2025, 7, 1), 700));
        QVERIFY(env.open(QStringLiteral("UNADJUST")));
        QCOMPARE(env.w->objectName(), QStringLiteral("unadjust"));
        env.doubleClick("deposits", 0);
        QCOMPARE(env.filled("collections").size(), 2);
        env.doubleClick("collections", env.rowOf("collections", QStringLiteral("P1")));
        QVERIFY(env.messages.texts().isEmpty());
        QVERIFY(env.payment(QStringLiteral("P1")).text("ddno").isEmpty());
        QCOMPARE(env.payment(QStringLiteral("P2")).text("ddno"), QStringLiteral("D1"));
        QCOMPARE(env.lines("deposits"),
                 QStringList{"D1        |07/08/2025|      3000|      700.00"});
        QCOMPARE(env.lines("collections"),
                 QStringList{"P2        |01/07/2025|      700.00|Party P2"});

        env.doubleClick("collections", 0);
        QCOMPARE(env.messages.texts(), QStringList{"No TDS to unadjust !"});
        QCOMPARE(env.lines("collections"), QStringList{QString()});
        QCOMPARE(env.links(), 0);
        env.doubleClick("collections", 0); // the empty row does nothing
        QCOMPARE(env.messages.texts().size(), 1);
    }

    void monthWiseCancelClearsTheCodesDepositsOfThatMonth() {
        Env env;
        env.deposit(QStringLiteral("D3"), 3, QDate(2025, 7, 7), 3000);
        env.deposit(QStringLiteral("D4"), 4, QDate(2025, 8, 7), 3000);
        env.adjust(QStringLiteral("D3"),
                   env.collection(QStringLiteral("P1"), QDate(2025, 4, 20), 500));
        env.adjust(QStringLiteral("D3"),
                   env.collection(QStringLiteral("P2"), QDate(2025, 6, 2), 700));
        env.adjust(QStringLiteral("D4"),
                   env.collection(QStringLiteral("P3"), QDate(2025, 7, 3), 900));
        env.session.xsec = QStringLiteral("L");
        env.deposit(QStringLiteral("L3"), 3, QDate(2025, 7, 7), 3000, 0, QStringLiteral("L"));
        env.adjust(QStringLiteral("L3"), env.collection(QStringLiteral("Q1"), QDate(2025, 5, 2),
                                                        400, QStringLiteral("L")));

        for (const bool yes : {false, true}) {
            QVERIFY(env.open(QStringLiteral("secselccmadj")));
            QCOMPARE(env.w->windowTitle(), QStringLiteral("Select Section"));
            auto* months = env.w->findChild<QListWidget*>(QStringLiteral("months"));
            auto* press = env.w->findChild<QPushButton*>(QStringLiteral("unadjust"));
            env.messages.clear();
            press->click();
            QCOMPARE(env.messages.texts(), QStringList{"Please select Month"});
            months->setCurrentRow(2); // June
            env.messages.clear();
            press->click();
            QCOMPARE(env.messages.texts(), QStringList{"Please select Section"});

            QTableView* grid = env.list("section");
            int row = 0;
            while (grid->model()->index(row, 0).data().toString().trimmed() != "E")
                QVERIFY(++row < grid->model()->rowCount());
            emit grid->clicked(grid->model()->index(row, 1));
            QCOMPARE(env.session.xsec, QStringLiteral("E"));
            const QString desc = grid->model()->index(row, 1).data().toString().trimmed();
            QCOMPARE(env.session.xsecd, desc);
            QCOMPARE(env.w->windowTitle(), QStringLiteral("section  - ") + desc);

            env.messages.clear();
            env.messages.answers = {yes};
            QPointer<QWidget> w = env.w;
            press->click();
            QCOMPARE(env.messages.texts(),
                     QStringList{"This will CANCEL ALL Adjustment for all Deposit against "
                                 "Section 'E' for the month of 'June' , Are you Sure"});
            env.settle();
            QVERIFY(w.isNull());
            QCOMPARE(env.payment(QStringLiteral("P1")).text("ddno").isEmpty(), yes);
        }
        for (const char* p : {"P1", "P2"}) {
            const store::Row r = env.payment(QString::fromLatin1(p));
            QCOMPARE(r.money("adj_amt"), Money());
            QVERIFY(r.text("challan").isEmpty());
        }
        QCOMPARE(env.payment(QStringLiteral("P3")).text("ddno"), QStringLiteral("D4"));
        QCOMPARE(env.payment(QStringLiteral("Q1")).text("ddno"), QStringLiteral("L3"));
        QCOMPARE(env.links(), 2);
    }
};

QTEST_MAIN(TransactionsAdjustTest)
#include "adjust_screens_test.moc"
