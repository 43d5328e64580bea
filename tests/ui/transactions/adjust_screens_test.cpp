#include "ui/fixtures/ui_fixture.h"

#include "core/base/book.h"
#include "core/transactions/adjustment.h"
#include "support/screen_keys.h"
#include "ui/common/list_model.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/transaction_screens.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;

namespace {

// Wraps whole rupees as the QVariant that a table row takes for a money field.
QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Env : test::UiFixture {
    // The screen under test, not owned here. It is null after a refused open(), and has to be
    // fetched again with top() when a click leads on to another screen.
    QWidget* w = nullptr;

    Env() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        openWithCodeE(QStringLiteral("Scrap "));
        session.xcat = 3;
    }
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
    QTableView* list(const char* name) { return test::table(w, name); }
    // Every row's cells, filler rows included.
    QList<QStringList> rows(const char* name) {
        QList<QStringList> out;
        auto* m = list(name)->model();
        for (int r = 0; r < m->rowCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < m->columnCount(); ++c)
                cells << m->index(r, c).data().toString();
            out << cells;
        }
        return out;
    }
    // The rows that are not filler.
    QList<QStringList> filled(const char* name) {
        QList<QStringList> out = rows(name);
        out.removeIf([](const QStringList& cells) { return cells.join(QString()).isEmpty(); });
        return out;
    }
    QStringList headers(const char* name) {
        QStringList out;
        auto* m = list(name)->model();
        for (int c = 0; c < m->columnCount(); ++c)
            out << m->headerData(c, Qt::Horizontal).toString();
        return out;
    }
    // The row whose first cell starts with `start`.
    int rowOf(const char* name, const QString& start) {
        const QList<QStringList> all = rows(name);
        for (int r = 0; r < all.size(); ++r)
            if (all[r].value(0).startsWith(start)) return r;
        return -1;
    }
    // The texts of one column, filler rows left out.
    QStringList column(const char* name, int c) {
        QStringList out;
        for (const QStringList& cells : filled(name))
            out << cells.value(c);
        return out;
    }
    void chooseCode(const QString& code) {
        QTableView* grid = list("section");
        for (int row = 0; row < grid->model()->rowCount(); ++row)
            if (grid->model()->index(row, 0).data().toString().trimmed() == code) {
                emit grid->clicked(grid->model()->index(row, 1));
                return;
            }
        QFAIL("the code is not listed");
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
        // Columns under their own headers; the month by name, under "Month (F.Y.)".
        QCOMPARE(env.headers("deposits"),
                 (QStringList{"Document No", "Deposit Date", "Deposit Amount", "Unadjusted Deposit",
                              "Interest", "Month (F.Y.)"}));
        QCOMPARE(env.rows("deposits"),
                 (QList<QStringList>{{"D0", "07/05/2025", "400", "400.00", "", "April"},
                                     {"D1", "07/08/2025", "3050", "3000.00", "50", "July"}}));
        QCOMPARE(env.headers("collections"),
                 (QStringList{"Date of Deduction", "Amount", "Document No", "Party Name"}));
        QCOMPARE(env.rows("collections").size(), 20);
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
        QCOMPARE(env.rows("collections"),
                 (QList<QStringList>{{"10/07/2025", "1000.00", "P1", "Party P1"},
                                     {"20/07/2025", "1500.00", "P4", "Party P4"},
                                     {"12/08/2025", "2500.00", "P2", "Party P2"},
                                     {"15/09/2025", "900.00", "P3", "Party P3"}}));

        env.doubleClick("collections", 0); // P1: 2000 left
        QCOMPARE(env.payment(QStringLiteral("P1")).text("ddno"), QStringLiteral("D1"));
        QCOMPARE(env.payment(QStringLiteral("P1")).money("adj_amt"), Money::fromRupees(1000));
        QCOMPARE(env.rows("deposits"),
                 (QList<QStringList>{{"D1", "07/08/2025", "3000", "2000.00", "", "July"}}));
        QCOMPARE(env.filled("collections"),
                 (QList<QStringList>{{"20/07/2025", "1500.00", "P4", "Party P4"},
                                     {"15/09/2025", "900.00", "P3", "Party P3"}}));
        env.doubleClick("collections", 0); // P4: 500 left, nothing fits
        QCOMPARE(env.rows("deposits").first().value(3), QStringLiteral("500.00"));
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
        QCOMPARE(env.rows("collections").size(), 20); // a single click empties the list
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
        QVERIFY(env.rows("deposits").isEmpty());
        QCOMPARE(env.rows("collections").size(), 20);
        QVERIFY(env.filled("collections").isEmpty());
    }

    void cancelScreensOpenAfterPurgingEmptyLinksOrRefuseWithoutDeposits() {
        for (const char* name : {"UNADJUST", "UNADJDOC"}) {
            // Names the case in the log, since a failed check inside the loop reports the same
            // line for both screens.
            qInfo("case %s", name);
            Env env;
            // A link with no amount, whose deposit and collection do not exist. It has to be
            // removed even though the screen then refuses to open, so the purge comes before the
            // check for deposits.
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
        QCOMPARE(env.headers("deposits"), (QStringList{"Deposit Document No", "Deposit Date",
                                                       "Deposit Amount", "Amount Adjusted"}));
        QCOMPARE(env.rows("deposits"),
                 (QList<QStringList>{{"D1", "07/08/2025", "3000", "1200.00"},
                                     {"D2", "08/08/2025", "100", ""},
                                     {"D10", "09/08/2025", "3000", "900.00"}}));
        QCOMPARE(env.headers("collections"),
                 (QStringList{"Payment Document No", "Payment Date", "Amount", "Party Name"}));
        QCOMPARE(env.rows("collections").size(), 1);
        QVERIFY(env.filled("collections").isEmpty());
        QVERIFY(env.w->minimumSizeHint().width() <= 1366);

        env.doubleClick("deposits", 1); // nothing adjusted: cannot be chosen
        QVERIFY(env.messages.texts().isEmpty());

        env.messages.answers = {false};
        env.doubleClick("deposits", 0);
        QCOMPARE(env.messages.texts(), QStringList{"Do you want to  Unadjust this Document ?"});
        QCOMPARE(env.rows("collections"),
                 (QList<QStringList>{{"P1", "02/07/2025", "500.00", "Party P1"},
                                     {"P2", "01/07/2025", "700.00", "Party P2"}}));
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
        QCOMPARE(env.rows("collections").size(), 1);
        QVERIFY(env.filled("collections").isEmpty());
        QCOMPARE(env.rows("deposits").first(), (QStringList{"D1", "07/08/2025", "3000", ""}));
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
        QCOMPARE(env.rows("deposits"),
                 (QList<QStringList>{{"D1", "07/08/2025", "3000", "700.00"}}));
        QCOMPARE(env.rows("collections"),
                 (QList<QStringList>{{"P2", "01/07/2025", "700.00", "Party P2"}}));

        env.doubleClick("collections", 0);
        QCOMPARE(env.messages.texts(), QStringList{"No TDS to unadjust !"});
        QCOMPARE(env.rows("collections").size(), 1);
        QVERIFY(env.filled("collections").isEmpty());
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
    void listsShowEveryColumnWholeAtTheScreensSize() {
        Env env;
        env.deposit(QStringLiteral("D1234567"), 6, QDate(2025, 9, 30), 98765432, 1234567);
        env.adjust(QStringLiteral("D1234567"),
                   env.collection(QStringLiteral("P1234567"), QDate(2025, 9, 12), 87654321));
        env.collection(QStringLiteral("P7654321"), QDate(2025, 9, 13), 1234567);
        for (const char* name : {"ADJUST", "UNADJDOC"}) {
            qInfo("case %s", name);
            QVERIFY(env.open(QString::fromLatin1(name)));
            env.messages.answers = {false}; // the document is only shown
            env.doubleClick("deposits", 0);
            env.w->resize(env.w->sizeHint());
            QVERIFY(env.w->width() <= 1366 && env.w->height() <= 768);
            QTest::qWait(0);
            for (const char* listName : {"deposits", "collections"}) {
                qInfo("list %s", listName);
                QTableView* v = env.list(listName);
                const QHeaderView* header = v->horizontalHeader();
                // Nothing hidden to the right, every header and cell within its column.
                QVERIFY(header->length() <= v->viewport()->width());
                for (int c = 0; c < v->model()->columnCount(); ++c) {
                    const QString title = v->model()->headerData(c, Qt::Horizontal).toString();
                    QVERIFY2(header->sectionSize(c) >= ui::headerWidth(header, title),
                             qPrintable(title));
                    for (int r = 0; r < v->model()->rowCount(); ++r) {
                        const QString text = v->model()->index(r, c).data().toString();
                        QVERIFY2(v->fontMetrics().horizontalAdvance(text) + 6 <=
                                     header->sectionSize(c),
                                 qPrintable(text));
                    }
                }
            }
            QVERIFY(!env.filled("collections").isEmpty());
            env.w->close();
        }
    }

    void cancelsAreAnnouncedAndAnOpenAdjustmentReloads() {
        struct Case {
            const char* screen;
            QString unadjusted;     // D1 on the adjustment screen afterwards
            QStringList candidates; // what D1 can take afterwards
            bool named;             // the released collections are named
        };
        const Case cases[] = {
            {"UNADJUST", "2300.00", {"P1", "P3"}, true},
            {"UNADJDOC", "3000.00", {"P2", "P1", "P3"}, true},
            {"secselccmadj", "3000.00", {"P2", "P1", "P3"}, false},
        };
        for (const Case& c : cases) {
            qInfo("case %s", c.screen);
            Env env;
            env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
            const qint64 p1 = env.collection(QStringLiteral("P1"), QDate(2025, 7, 2), 500);
            const qint64 p2 = env.collection(QStringLiteral("P2"), QDate(2025, 7, 1), 700);
            env.collection(QStringLiteral("P3"), QDate(2025, 7, 3), 100);
            env.adjust(QStringLiteral("D1"), p1);
            env.adjust(QStringLiteral("D1"), p2);
            QList<Change> heard;
            Listening listening(env.ctx.changes, [&heard](const Change& ch) { heard << ch; });

            QVERIFY(env.open(QStringLiteral("ADJUST")));
            QWidget* adjust = env.w;
            QCOMPARE(env.rows("deposits").value(0).value(3), QStringLiteral("1800.00"));
            env.doubleClick("deposits", 0);
            QCOMPARE(env.column("collections", 2), QStringList{"P3"});

            QVERIFY(env.open(QString::fromLatin1(c.screen)));
            env.messages.answers = {true};
            if (QByteArray(c.screen) == "UNADJUST") {
                env.doubleClick("deposits", 0);
                env.doubleClick("collections", env.rowOf("collections", QStringLiteral("P1")));
            } else if (QByteArray(c.screen) == "UNADJDOC") {
                env.doubleClick("deposits", 0);
            } else {
                env.chooseCode(QStringLiteral("E"));
                env.w->findChild<QListWidget*>(QStringLiteral("months"))->setCurrentRow(3);
                env.w->findChild<QPushButton*>(QStringLiteral("unadjust"))->click();
                env.settle();
            }

            // The open adjustment screen shows the released amount and collections at once.
            env.w = adjust;
            QCOMPARE(env.rows("deposits").value(0).value(3), c.unadjusted);
            QCOMPARE(env.column("collections", 2), c.candidates);

            // What open collection and deposit lists hear.
            QList<qint64> collections;
            bool deposits = false;
            for (const Change& ch : heard) {
                QVERIFY(ch.concerns(env.session.xccode, env.session.xyear, ch.table));
                if (ch.table == QStringLiteral("payment")) collections << ch.recnos;
                deposits = deposits || ch.table == QStringLiteral("dp_trans");
            }
            std::sort(collections.begin(), collections.end());
            const QList<qint64> expected = !c.named ? QList<qint64>{}
                                           : QByteArray(c.screen) == "UNADJUST"
                                               ? QList<qint64>{p1}
                                               : QList<qint64>{std::min(p1, p2), std::max(p1, p2)};
            QCOMPARE(collections, expected);
            QVERIFY(deposits);
        }
    }

    void anAdjustmentReloadsAnOpenCancelList() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P1"), QDate(2025, 7, 2), 500));
        env.collection(QStringLiteral("P2"), QDate(2025, 7, 1), 700);
        QVERIFY(env.open(QStringLiteral("UNADJUST")));
        QWidget* cancel = env.w;
        env.doubleClick("deposits", 0);
        QCOMPARE(env.column("collections", 0), QStringList{"P1"});

        QVERIFY(env.open(QStringLiteral("ADJUST")));
        env.doubleClick("deposits", 0);
        env.doubleClick("collections", env.rowOf("collections", QStringLiteral("01/07/2025")));
        QCOMPARE(env.payment(QStringLiteral("P2")).text("ddno"), QStringLiteral("D1"));

        env.w = cancel;
        QCOMPARE(env.rows("deposits"),
                 (QList<QStringList>{{"D1", "07/08/2025", "3000", "1200.00"}}));
        QCOMPARE(env.column("collections", 0), (QStringList{"P1", "P2"}));
    }

    void cancelScreensCloseOnEscape() {
        Env env;
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);
        env.adjust(QStringLiteral("D1"),
                   env.collection(QStringLiteral("P1"), QDate(2025, 7, 2), 500));
        for (const char* name : {"UNADJUST", "UNADJDOC", "secselccmadj"}) {
            qInfo("case %s", name);
            QVERIFY(env.open(QString::fromLatin1(name)));
            QPointer<QWidget> shown = env.w;
            shown->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(shown));
            QWidget* list = env.list("deposits") ? env.list("deposits") : env.list("section");
            list->setFocus();
            QTest::keyClick(list, Qt::Key_Escape);
            QTRY_VERIFY(!shown || !shown->isVisible());
        }
    }
};

QTEST_MAIN(TransactionsAdjustTest)
#include "adjust_screens_test.moc"
