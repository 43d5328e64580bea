#include "ui/fixtures/ui_fixture.h"

#include "core/transactions/adjustment.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/deposit_book.h"
#include "support/screen_keys.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/npayment_screen.h"
#include "ui/transactions/transaction_screens.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableView>

using namespace nimbral;
using ui::transactions::NpaymentScreen;

namespace {

// Values for one row of ot_mast, with defaults that give a plain 1.000 rate. The tests use
// positional initialisers, so the order of the fields must stay as it is or values land silently
// in the wrong column.
struct Master {
    QString ocode;
    QString name;
    int status = 2;
    // With 3 here the screen collects nothing, even though trate may still hold a rate; the tests
    // use 1 for a collectee who is charged.
    int tdsRAt = 1;
    // 1000 is shown as 1.000 in the rate box and means one percent: 100000 rupees give a tax of
    // 1000.
    qint64 trate = 1000, lrate = 0, surcharge = 0, cess = 0; // thousandths
    QString section = QStringLiteral("E");
};

struct Env : test::UiFixture {
    NpaymentScreen* w = nullptr;

    explicit Env(QDate today = QDate(2025, 6, 10)) : UiFixture(today) {
        activate = true;
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        openWithCodeE();
    }
    void master(const Master& m) {
        company().append(
            QStringLiteral("ot_mast"),
            {{"year", session.xyear},
             {"ocode", m.ocode},
             {"name", m.name},
             {"section", m.section},
             // A resident with a usable PAN: the master's rate is no no-PAN rate.
             {"panno", QStringLiteral("ABCP") + m.ocode.left(1) + QStringLiteral("1234L")},
             {"nri", QStringLiteral("N")},
             {"status", m.status},
             {"tds_r_at", m.tdsRAt},
             {"trate", m.trate},
             {"lrate", m.lrate},
             {"surcharge", m.surcharge},
             {"cess", m.cess}});
    }
    qint64 stored(const QString& dno, const QString& ocode, const QString& name, QDate date,
                  qint64 rupees, const QString& section = QStringLiteral("E")) {
        store::Tables t = company();
        transactions::CollectionEntry e;
        e.dno = dno;
        e.ocode = ocode;
        e.oname = name;
        e.date = date;
        e.amount = Money::fromRupees(rupees);
        e.amounts.tax = Money::fromRupees(rupees / 100);
        return transactions::CollectionBook(t, session.xccode, session.xyear, section).add(e);
    }
    bool open() {
        if (!ctx.open(QStringLiteral("PAYMENT"))) return false;
        w = qobject_cast<NpaymentScreen*>(top());
        return w != nullptr;
    }
    template <class T = QWidget> T* get(const char* name) { return test::get<T>(w, name); }
    QLineEdit* box(const char* name) { return test::box(w, name); }
    QString text(const char* name) { return test::text(w, name); }
    QTableView* list() { return test::table(w, "collections"); }
    QStringList column(int c) { return test::column(list(), c); }
    void enter(const char* name, const QString& typed) { test::enter(w, name, typed); }
    // Chooses the collectee by typing part of its name and taking the first match.
    void choose(const QString& part) {
        payeeBox()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(payeeBox(), part);
        QTest::keyClick(payeeBox(), Qt::Key_Return);
        QTest::keyClick(get<QTableView>("payeematches"), Qt::Key_Return);
    }
    QLineEdit* payeeBox() { return box("payeesearch"); }
    void press(const char* name) { test::press(w, name); }
    void doubleClick(int row) { test::activateRow(list(), row); }
    QList<store::Row> payments() { return company().select(QStringLiteral("payment")); }
};

} // namespace

class TransactionsNpaymentTest : public QObject {
    Q_OBJECT
private slots:
    void captionNamesTheCodeAsTheYearsLawDoes() {
        for (const auto& [year, title] :
             {std::pair{"2026-27", "Payment - Scrap - Code (E)"},
              std::pair{"2027-28", "Payment - Scrap - Code (E 1073 394(1))"}}) {
            Env env;
            env.session.xyear = QString::fromLatin1(year);
            QVERIFY(env.open());
            QCOMPARE(env.w->windowTitle(), QString::fromLatin1(title));
        }
    }

    // Another user rewrites or deletes the collection while it is open here: the change is not
    // written over theirs, and the stored one is shown again.
    void aCollectionChangedOrDeletedByAnotherUserIsShownAgain() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        const qint64 recno = env.stored(QStringLiteral("C1"), QStringLiteral("K1"),
                                        QStringLiteral("Kiran Metals"), QDate(2025, 5, 2), 500);
        QVERIFY(env.open());
        env.doubleClick(0);
        env.company().update(QStringLiteral("payment"), recno,
                             {{"amount", QVariant::fromValue(Money::fromRupees(800))}});
        env.box("amount")->setText(QStringLiteral("900"));
        env.press("modify");
        QCOMPARE(env.messages.texts(), QStringList{store::kChangedByAnotherUser});
        QCOMPARE(env.payments()[0].money("amount"), Money::fromRupees(800));
        QCOMPARE(env.text("amount"), QStringLiteral("800.00"));
        QCOMPARE(env.column(3), QStringList{"800.00"});
        QVERIFY2(env.get("modify")->isEnabled(), "shown again for a change");

        env.messages.clear();
        env.company().remove(QStringLiteral("payment"), recno);
        env.press("delete");
        QCOMPARE(env.messages.texts(), QStringList{store::kDeletedByAnotherUser});
        QCOMPARE(env.list()->model()->rowCount(), 0);
        QVERIFY(env.get("add")->isEnabled());
    }

    void opensOnTheCodeWithItsListAndTheLastNumber() {
        Env env;
        // B7 is added before A3 but has the later date, so the order of entry and the order of
        // dates differ. Z1 is added last of all but under code L, so it must appear neither in the
        // list nor as the last number.
        env.stored(QStringLiteral("B7"), QStringLiteral("K1"), QStringLiteral("Kiran"),
                   QDate(2025, 5, 2), 500);
        env.stored(QStringLiteral("A3"), QStringLiteral("K1"), QStringLiteral("Kiran"),
                   QDate(2025, 4, 9), 700);
        env.stored(QStringLiteral("Z1"), QStringLiteral("K1"), QStringLiteral("Kiran"),
                   QDate(2025, 4, 1), 900, QStringLiteral("L"));
        QVERIFY(env.open());
        QCOMPARE(env.w->windowTitle(), QStringLiteral("Payment - Scrap - Code (E)"));
        QCOMPARE(env.text("date"), QStringLiteral("10/06/2025"));
        // An empty date box shows its two slashes, so this is what a blank due date looks like.
        QCOMPARE(env.text("due_date"), QStringLiteral("//"));
        // The last number follows the order of entry, while the list below follows the date: A3
        // was entered last under E, yet stands first in the list with 9 April.
        QCOMPARE(env.text("lastdno"), QStringLiteral("A3"));
        QCOMPARE(env.column(0), (QStringList{"A3", "B7"}));
        // The list opens on its last row, here B7, the latest by date.
        QCOMPARE(env.list()->currentIndex().row(), 1);
        QVERIFY(env.get("add")->isEnabled());
        QVERIFY(!env.get("modify")->isEnabled() && !env.get("delete")->isEnabled());
        QVERIFY(env.get("cancel")->isEnabled());
        QCOMPARE(env.get<QComboBox>("sortby")->currentText(), QStringLiteral("Date"));
        // QTRY_COMPARE runs the event loop until the focus has arrived or the time is up, as the
        // screen may move it only after the current event.
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
        // Caps Lock on: letters arrive as capitals in every box.
        QTest::keyClicks(env.box("dno"), QStringLiteral("ab1"));
        QCOMPARE(env.text("dno"), QStringLiteral("AB1"));

        // After the year's last day the date starts at it.
        Env late(QDate(2026, 6, 1));
        QVERIFY(late.open());
        // The session year is 2026-27, but its collections run only up to 31 March 2026, so the
        // label is one year ahead of the dates. A clock standing at 1 June 2026 is brought back to
        // that last day.
        QCOMPARE(late.text("date"), QStringLiteral("31/03/2026"));
    }

    void withoutACodeTheSelectionComesFirst() {
        Env env;
        env.session.xsec.clear();
        // Calls the context directly, because Env::open() would report failure when the selection
        // screen appears in place of the payment screen.
        QVERIFY(env.ctx.open(QStringLiteral("PAYMENT")));
        QCOMPARE(env.top()->objectName(), QStringLiteral("secselc"));
        // The session keeps the name of the screen that was asked for while the code is being
        // chosen.
        QCOMPARE(env.session.xsecselc, QStringLiteral("PAYMENT"));
    }

    void aRefusedDateTakesTheCorrectedOneAndItsDueDate() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        QVERIFY(env.open());
        env.enter("dno", QStringLiteral("d1"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("date"));
        env.box("date")->selectAll();
        QTest::keyClicks(env.box("date"), QStringLiteral("02042026"));
        env.choose(QStringLiteral("kir"));
        env.enter("amount", QStringLiteral("1000"));
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList{"=> Date can't be after Previous Year"});
        QTRY_COMPARE(QApplication::focusWidget(), env.get("date"));
        for (const auto key : {Qt::Key_Return, Qt::Key_Tab}) {
            env.box("date")->setFocus(Qt::OtherFocusReason);
            QTest::keyClicks(env.box("date"), QStringLiteral("10062025"));
            QCOMPARE(env.text("date"), QStringLiteral("10/06/2025"));
            QTest::keyClick(env.box("date"), key);
            QCOMPARE(env.text("due_date"), QStringLiteral("07/07/2025"));
            QTRY_VERIFY(QApplication::focusWidget() != env.get("date"));
            env.box("date")->setText(QStringLiteral("02/04/2026"));
        }
    }

    void entersARunOfCollectionsFromTheKeyboard() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        env.master({QStringLiteral("A1"), QStringLiteral("Arun Scrap")});
        QVERIFY(env.open());
        env.enter("dno", QStringLiteral("d1"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("date"));
        QVERIFY(env.messages.texts().isEmpty());
        QTest::keyClick(env.box("date"), Qt::Key_Return);
        QCOMPARE(env.text("due_date"), QStringLiteral("07/07/2025"));
        QTRY_COMPARE(QApplication::focusWidget(), env.payeeBox());

        QTest::keyClicks(env.payeeBox(), QStringLiteral("met"));
        auto* matches = env.get<QTableView>("payeematches");
        QVERIFY(matches->isVisible());
        QCOMPARE(matches->model()->rowCount(), 1);
        QVERIFY(!env.w->closable());
        QVERIFY(!env.w->close());
        QTest::keyClick(env.payeeBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), matches);
        QTest::keyClick(matches, Qt::Key_Return);
        QCOMPARE(env.text("oname"), QStringLiteral("Kiran Metals"));
        QCOMPARE(env.text("ocode"), QStringLiteral("K1"));
        QCOMPARE(env.text("panno"), QStringLiteral("ABCPK1234L"));
        QCOMPARE(env.text("trate"), QStringLiteral("1.000"));
        QVERIFY(env.payeeBox()->text().isEmpty() && !matches->isVisible());
        QVERIFY(env.w->closable());
        QTRY_COMPARE(QApplication::focusWidget(), env.get("amount"));

        QTest::keyClicks(env.box("amount"), QStringLiteral("100050"));
        QTest::keyClick(env.box("amount"), Qt::Key_Return);
        QCOMPARE(env.text("tax"), QStringLiteral("1001.00"));
        QCOMPARE(env.text("total_tds"), QStringLiteral("1001.00"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("tax"));
        env.press("add");
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.payments().size(), 1);
        QCOMPARE(env.text("lastdno"), QStringLiteral("D1"));
        QCOMPARE(env.text("previous"), QStringLiteral("100050.00"));
        // The collectee, date and rates stay for the next one; its own boxes are empty.
        QCOMPARE(env.text("oname"), QStringLiteral("Kiran Metals"));
        QCOMPARE(env.text("trate"), QStringLiteral("1.000"));
        QCOMPARE(env.text("date"), QStringLiteral("10/06/2025"));
        QVERIFY(env.text("dno").isEmpty() && env.text("amount").isEmpty() &&
                env.text("tax").isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
        QCOMPARE(env.column(0), QStringList{"D1"});

        env.enter("dno", QStringLiteral("d10"));
        env.enter("amount", QStringLiteral("200"));
        env.get("add")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(env.get("add"), Qt::Key_Return);
        QCOMPARE(env.column(0), (QStringList{"D1", "D10"}));
        QCOMPARE(env.list()->currentIndex().row(), 1);
        QCOMPARE(env.text("previous"), QStringLiteral("100250.00"));
        const auto rows = env.payments();
        QCOMPARE(rows[1].text("dno"), QStringLiteral("D10"));
        QCOMPARE(rows[1].money("tax"), Money::fromRupees(2));
        QCOMPARE(rows[1].date("due_date"), QDate(2025, 7, 7));
        QCOMPARE(rows[1].text("section"), QStringLiteral("E"));
    }

    void rateBoxesOpenOnlyForTheCollecteeNowChosen() {
        Env env;
        env.master({QStringLiteral("O1"), QStringLiteral("Orbit Trust"), 3, 1, 1000, 0, 100, 44});
        env.master({QStringLiteral("C1"), QStringLiteral("Cut Rate Ltd"), 1, 1, 1000});
        QVERIFY(env.open());
        auto ackShown = [&env] {
            for (auto* l : env.w->findChildren<QLabel*>())
                if (l->text() == QStringLiteral("Acknowledgement No of form 15CA")) return true;
            return false;
        };
        // Others, then a company, then Others again: left open after the first, the rate
        // boxes took the next entry's Enter sequence.
        for (const auto& [who, typed] : {std::pair{"orb", true}, std::pair{"cut", false},
                                         std::pair{"orb", true}, std::pair{"cut", false}}) {
            env.choose(QString::fromLatin1(who));
            for (const char* rate : {"trate", "surcharge", "cessr"})
                QVERIFY2(env.box(rate)->isReadOnly() == !typed, rate);
            QCOMPARE(ackShown(), typed);
        }
    }

    void ratesFollowTheCollecteeAndTheDate() {
        Env env;
        // In the order of Master's fields: status 3, tds_r_at 1, rate 1.000, lrate 0, surcharge
        // 0.100 and cess 0.044, which add up to the 1.144 checked below. Nil Works differs by its
        // tds_r_at of 3, and Cut Rate Ltd is the plain case whose rate depends on the date alone.
        env.master({QStringLiteral("O1"), QStringLiteral("Orbit Trust"), 3, 1, 1000, 0, 100, 44});
        env.master({QStringLiteral("N1"), QStringLiteral("Nil Works"), 1, 3, 1000, 0});
        env.master({QStringLiteral("C1"), QStringLiteral("Cut Rate Ltd"), 1, 1, 1000});
        QVERIFY(env.open());

        struct Case {
            QString date;
            QString rate;
        };
        // The first date falls in the period of reduced rates, where 1.000 less a quarter gives
        // 0.750. The other two lie before and after that period and keep the full rate. The
        // collectee is chosen again after each date so that the rate is worked out for it.
        for (const Case& c : {Case{"20/05/2020", "0.750"}, Case{"13/05/2020", "1.000"},
                              Case{"01/04/2021", "1.000"}}) {
            env.box("date")->setText(c.date);
            env.choose(QStringLiteral("cut"));
            QCOMPARE(env.text("trate"), c.rate);
        }
        QVERIFY(env.box("trate")->isReadOnly());

        // Others: rate, surcharge and cess from the master, typed over if need be.
        env.box("date")->setText(QStringLiteral("10/06/2025"));
        env.choose(QStringLiteral("orb"));
        QCOMPARE(env.text("surcharge"), QStringLiteral("0.100"));
        QCOMPARE(env.text("cessr"), QStringLiteral("0.044"));
        QCOMPARE(env.text("total_rat"), QStringLiteral("1.144"));
        QVERIFY(!env.box("trate")->isReadOnly());
        bool ack = false;
        // The label is looked up by its text among all labels; it has to be there for a collectee
        // of status 3 such as Orbit Trust.
        for (auto* l : env.w->findChildren<QLabel*>())
            ack = ack || l->text() == QStringLiteral("Acknowledgement No of form 15CA");
        QVERIFY(ack);
        env.enter("amount", QStringLiteral("100000"));
        // Each part is taken on the amount itself and not on the tax: 100000 at 1.000, 0.100 and
        // 0.044 percent gives 1000, 100 and 44, together 1144.
        QCOMPARE(env.text("tax"), QStringLiteral("1000.00"));
        QCOMPARE(env.text("sur"), QStringLiteral("100.00"));
        QCOMPARE(env.text("cess"), QStringLiteral("44.00"));
        QCOMPARE(env.text("total_tds"), QStringLiteral("1144.00"));
        // A rate typed over the master's changes only its own part: the tax doubles to 2000, while
        // surcharge and cess stay at 100 and 44, so the total is 2144.
        env.enter("trate", QStringLiteral("2"));
        QCOMPARE(env.text("total_rat"), QStringLiteral("2.144"));
        QCOMPARE(env.text("tax"), QStringLiteral("2000.00"));
        QCOMPARE(env.text("total_tds"), QStringLiteral("2144.00"));
        // Here the cess amount is typed and not its rate. The total follows as 2000 + 100 + 50, so
        // a typed amount must not be worked out again from the rate.
        env.enter("cess", QStringLiteral("50"));
        QCOMPARE(env.text("total_tds"), QStringLiteral("2150.00"));

        // No collection: nothing to collect, straight on to Add, and still stored.
        env.choose(QStringLiteral("nil"));
        // The master still carries a rate of 1000; tds_r_at 3 overrides it.
        QCOMPARE(env.text("trate"), QStringLiteral("0.000"));
        env.box("dno")->setText(QStringLiteral("N5"));
        env.enter("amount", QStringLiteral("5000"));
        QCOMPARE(env.text("tax"), QStringLiteral("0.00"));
        QCOMPARE(env.text("total_tds"), QStringLiteral("0.00"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("add"));
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList{});
        const auto rows = env.payments();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].money("total_tds"), Money());
        env.doubleClick(0);
        QVERIFY(env.get("modify")->isEnabled());
        // A loaded collection keeps its document number; only the other values can be changed.
        QVERIFY(env.box("dno")->isReadOnly());
        env.box("amount")->setText(QStringLiteral("6000"));
        env.press("modify");
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.payments()[0].money("amount"), Money::fromRupees(6000));
        QCOMPARE(env.column(3), QStringList{"6000.00"});
    }

    void documentNumberIsCheckedAsTheDateIsReached() {
        Env env;
        // Stored under L while the screen works on E: the number must be refused all the same, as
        // it may be used once across codes.
        env.stored(QStringLiteral("D10"), QStringLiteral("K1"), QStringLiteral("Kiran"),
                   QDate(2025, 5, 2), 500, QStringLiteral("L"));
        QVERIFY(env.open());
        struct Case {
            QString dno;
            ui::MessageKind kind;
            QString message;
        };
        // Covers a blank, a reserved first letter, a duplicate and a number that is only the
        // beginning of an existing one. The small letters also show that the checks work on the
        // capitals the box makes of them. The kind in the last case is not looked at, since no
        // message is due.
        for (const Case& c : {Case{"", ui::MessageKind::Stop, "Document no can't be blank "},
                              Case{"e4", ui::MessageKind::Information,
                                   "Document no starting with \"E\" is reserved for EXCEL Import"},
                              Case{"d10", ui::MessageKind::Plain, "This document already exists "},
                              Case{"d1", ui::MessageKind::Information, ""}}) {
            env.messages.clear();
            env.enter("dno", c.dno);
            if (c.message.isEmpty()) {
                QVERIFY(env.messages.texts().isEmpty());
                QTRY_COMPARE(QApplication::focusWidget(), env.get("date"));
                continue;
            }
            QCOMPARE(env.messages.texts(), QStringList{c.message});
            QCOMPARE(env.messages.shown[0].kind, c.kind);
            QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
        }
    }

    void addCollectsItsChecksInOneStopMessage() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        QVERIFY(env.open());
        // Collectee and amount are missing too, but the reserved number is reported first and
        // alone, in its own message and not as a line of the collected one.
        env.box("dno")->setText(QStringLiteral("E5"));
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList{"Document no starting with \"E\" is reserved "
                                                   "for EXCEL Import"});
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));

        env.messages.clear();
        env.box("dno")->setText(QStringLiteral("A1"));
        env.choose(QStringLiteral("kir"));
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList{"=> Amount can't be Blank"});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Stop);
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("amount"));

        struct Case {
            QString date;
            QStringList lines;
        };
        // The two sides of the year's end: 1 April 2026 is refused and 31 March 2026 is stored.
        // The refused attempt leaves number and collectee in place, so the second round needs only
        // the date and the amount.
        for (const Case& c : {Case{"01/04/2026", {"=> Date can't be after Previous Year"}},
                              Case{"31/03/2026", {}}}) {
            env.messages.clear();
            env.box("date")->setText(c.date);
            env.enter("amount", QStringLiteral("100"));
            env.press("add");
            QCOMPARE(env.messages.texts(),
                     c.lines.isEmpty() ? QStringList{} : QStringList{c.lines.join(u'\n')});
        }
        QCOMPARE(env.payments().size(), 1);
        // The due date may lie beyond the year's end: 31 March 2026 gives 7 April 2026, although
        // that day would be refused as a collection date.
        QCOMPARE(env.payments()[0].date("due_date"), QDate(2026, 4, 7));

        // With no collectee every collectee line comes, the focus on the search box.
        env.press("cancel");
        env.messages.clear();
        env.box("dno")->setText(QStringLiteral("A2"));
        env.press("add");
        QCOMPARE(env.messages.texts(),
                 QStringList{"=> Payee name can't be Blank\n=> Payee code can't be Blank, Please "
                             "select payee properly\n=> Please select payee properly\n=> Date "
                             "can't be Blank\n=> Amount can't be Blank"});
        QTRY_COMPARE(QApplication::focusWidget(), env.payeeBox());
    }

    void adjustedCollectionsCannotBeChangedOrDeleted() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        const qint64 a = env.stored(QStringLiteral("D1"), QStringLiteral("K1"),
                                    QStringLiteral("Kiran Metals"), QDate(2025, 5, 2), 5000);
        env.stored(QStringLiteral("D2"), QStringLiteral("K1"), QStringLiteral("Kiran Metals"),
                   QDate(2025, 5, 3), 7000);
        {
            store::Tables t = env.company();
            transactions::DepositEntry e;
            e.dno = QStringLiteral("CH7");
            e.dpDate = QDate(2025, 7, 5);
            e.bankName = QStringLiteral("Apex Bank");
            e.bankcode = QStringLiteral("0510001");
            e.challan = QStringLiteral("11");
            e.amounts.tds = Money::fromRupees(100000);
            transactions::DepositBook(t, env.session.xccode, env.session.xyear, QStringLiteral("E"))
                .add(e);
        }
        auto adjust = [&env](qint64 recno) {
            store::Tables t = env.company();
            QVERIFY(
                transactions::Adjustment(t, env.session.xccode, env.session.xyear,
                                         transactions::AdjustScope::perCode(QStringLiteral("E")))
                    .adjust(QStringLiteral("CH7"), recno));
        };
        adjust(a);
        QVERIFY(env.open());
        env.doubleClick(0);
        QCOMPARE(env.messages.texts(),
                 QStringList{"Amount adjusted witb Deposit Document no ( CH7 )\rDated 05/07/2025 "
                             ", document cannot modify/delete,\r\nTo modify/delete please RUN "
                             "Cancel Adjustment "});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Stop);
        QVERIFY(env.get("add")->isEnabled() && !env.get("modify")->isEnabled());
        QVERIFY(env.text("dno").isEmpty() && env.text("amount").isEmpty());
        QVERIFY(!env.w->closable());
        env.press("cancel");
        QVERIFY(env.w->closable());

        // Adjusted after it was loaded: Modify and Delete still refuse.
        for (const char* button : {"modify", "delete"}) {
            env.messages.clear();
            env.doubleClick(1);
            QVERIFY(env.messages.texts().isEmpty());
            QVERIFY(!env.w->closable());
            adjust(env.payments()[1].recno());
            env.press(button);
            QCOMPARE(env.messages.texts(),
                     QStringList{QStringLiteral("Amount adjusted, document cannot %1 !")
                                     .arg(QString::fromLatin1(button))});
            QVERIFY(env.get("add")->isEnabled());
            store::Tables t = env.company();
            transactions::Adjustment(t, env.session.xccode, env.session.xyear,
                                     transactions::AdjustScope::perCode(QStringLiteral("E")))
                .cancelEntry(QStringLiteral("CH7"), env.payments()[1].text("dno"));
        }
        QCOMPARE(env.payments().size(), 2);
        QCOMPARE(env.payments()[1].money("amount"), Money::fromRupees(7000));

        // Deleting asks first, No the default; the last number added follows what is left.
        QCOMPARE(env.text("lastdno"), QStringLiteral("D2"));
        env.doubleClick(1);
        env.messages.clear();
        env.messages.answers = {false};
        env.press("delete");
        QCOMPARE(env.messages.texts(), QStringList{"Delete this record ?"});
        QVERIFY(env.messages.shown[0].yesNo && env.messages.shown[0].defaultNo);
        QCOMPARE(env.payments().size(), 2);
        env.press("delete");
        QCOMPARE(env.payments().size(), 1);
        QCOMPARE(env.column(0), QStringList{"D1"});
        QCOMPARE(env.text("lastdno"), QStringLiteral("D1"));
        QVERIFY(env.w->closable());
    }

    void listSortsAndSearchesByPayee() {
        Env env;
        env.master({QStringLiteral("Z1"), QStringLiteral("Zeta Works")});
        env.master({QStringLiteral("A1"), QStringLiteral("Alpha Steel")});
        env.master({QStringLiteral("Q1"), QStringLiteral("Quiet Alloys")});
        // B2 and C1 share both date and collectee, so they also show the order among equals. Quiet
        // Alloys has a master but no collection, for the empty result further down.
        env.stored(QStringLiteral("B2"), QStringLiteral("Z1"), QStringLiteral("Zeta Works"),
                   QDate(2025, 6, 1), 100);
        env.stored(QStringLiteral("A9"), QStringLiteral("A1"), QStringLiteral("Alpha Steel"),
                   QDate(2025, 6, 4), 100);
        env.stored(QStringLiteral("C1"), QStringLiteral("Z1"), QStringLiteral("Zeta Works"),
                   QDate(2025, 6, 1), 100);
        QVERIFY(env.open());
        auto* sort = env.get<QComboBox>("sortby");
        // The screen starts sorted by date: the two of 1 June, then A9 of 4 June.
        QCOMPARE(env.column(0), (QStringList{"B2", "C1", "A9"}));
        sort->setCurrentIndex(0);
        QCOMPARE(env.column(0), (QStringList{"A9", "B2", "C1"}));
        sort->setCurrentIndex(2);
        QCOMPARE(env.column(0), (QStringList{"A9", "B2", "C1"}));
        // Sorting by name gives the same numbers as sorting by document number here, so the header
        // tells them apart: the name column moves to the front, and goes back to its place when
        // the sort is by date again.
        QCOMPARE(env.list()->horizontalHeader()->visualIndex(2), 0);
        sort->setCurrentIndex(1);
        QCOMPARE(env.list()->horizontalHeader()->visualIndex(2), 2);

        // A collection added in the middle of the order goes to its place.
        env.box("dno")->setText(QStringLiteral("X1"));
        env.box("date")->setText(QStringLiteral("02/06/2025"));
        env.choose(QStringLiteral("alp"));
        env.enter("amount", QStringLiteral("100"));
        env.press("add");
        // 2 June falls between 1 and 4 June, so X1 goes before A9 and not to the end.
        QCOMPARE(env.column(0), (QStringList{"B2", "C1", "X1", "A9"}));

        auto* names = env.box("namesearch");
        auto* area = env.w->findChild<QStackedWidget*>();
        names->setFocus();
        QTest::keyClicks(names, QStringLiteral("zet"));
        // The matches take the place of the collections in the stacked area, and the list returns
        // once a name is chosen.
        QCOMPARE(area->currentWidget()->objectName(), QStringLiteral("namematches"));
        QTest::keyClick(names, Qt::Key_Return);
        QTest::keyClick(env.get<QTableView>("namematches"), Qt::Key_Return);
        QCOMPARE(area->currentWidget(), env.list());
        QCOMPARE(env.column(0), (QStringList{"B2", "C1"}));
        // A filtered list also holds the screen open; clearing the search is what lets it close
        // again.
        QVERIFY(!env.w->closable());

        names->setFocus();
        QTest::keyClicks(names, QStringLiteral("qui"));
        QTest::keyClick(names, Qt::Key_Return);
        QTest::keyClick(env.get<QTableView>("namematches"), Qt::Key_Return);
        QCOMPARE(env.messages.texts(), QStringList{"No entry to display"});
        QCOMPARE(env.list()->model()->rowCount(), 0);
        QTRY_COMPARE(QApplication::focusWidget(), names);

        env.messages.clear();
        names->setFocus();
        QTest::keyClicks(names, QStringLiteral("xx"));
        // Unlike the collectee search, the name search stays silent when no master matches.
        QVERIFY(env.messages.texts().isEmpty());
        env.press("clearsearch");
        // All four are back, X1 included. The collectee left over from the last Add is gone from
        // its box as well.
        QCOMPARE(env.list()->model()->rowCount(), 4);
        QVERIFY(env.text("oname").isEmpty());
        QVERIFY(env.w->closable());
        QVERIFY(env.w->close());
    }

    void payeeSearchSaysWhenNothingMatches() {
        Env env;
        env.master({QStringLiteral("K1"), QStringLiteral("Kiran Metals")});
        QVERIFY(env.open());
        env.payeeBox()->setFocus();
        // The k alone still matches Kiran Metals and the z ends it, so the message must come once
        // and the list of matches must be hidden again.
        QTest::keyClicks(env.payeeBox(), QStringLiteral("kz"));
        QCOMPARE(env.messages.texts(), QStringList{"No Master with this Name"});
        QVERIFY(!env.get("payeematches")->isVisible());
        // Nothing is typed for a collection before its collectee.
        env.box("amount")->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(QApplication::focusWidget(), env.payeeBox());
    }
};

// Creates the application object and runs the slots. As the test class is declared in a .cpp, its
// moc code has to be included after this line for Q_OBJECT to link.
QTEST_MAIN(TransactionsNpaymentTest)
#include "npayment_screen_test.moc"
