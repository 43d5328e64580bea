// Open screens hear what another screen's unit changed: a collection adjusted on the adjustment
// screen is not left on the collection screen as if it could still be changed.
#include "ui/fixtures/ui_fixture.h"

#include "core/company/bank_master.h"
#include "core/masters/master_book.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/deposit_book.h"
#include "ui/company/company_screens.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/npayment_screen.h"
#include "ui/transactions/transaction_screens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

using namespace nimbral;
using ui::transactions::NpaymentScreen;

namespace {

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Env : test::UiFixture {
    Env() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        ui::registerCompanyScreens(screens);
        openWithCodeE();
        session.xcat = 3;
    }
    qint64 collection(const QString& dno, QDate date, qint64 rupeesOfTax) {
        store::Tables t = company();
        transactions::CollectionEntry e;
        e.dno = dno;
        e.ocode = QStringLiteral("K1");
        e.oname = QStringLiteral("Kiran Metals");
        e.date = date;
        e.amount = Money::fromRupees(rupeesOfTax * 100);
        e.amounts.tax = Money::fromRupees(rupeesOfTax);
        return transactions::CollectionBook(t, session.xccode, session.xyear, session.xsec).add(e);
    }
    void deposit(const QString& dno, int month, QDate date, qint64 tds) {
        company().append(QStringLiteral("dp_trans"), {{"year", session.xyear},
                                                      {"section", session.xsec},
                                                      {"dno", dno},
                                                      {"month", month},
                                                      {"dp_date", date},
                                                      {"bank_name", QStringLiteral("Apex Bank")},
                                                      {"bankcode", QStringLiteral("0510001")},
                                                      {"challan", QStringLiteral("11")},
                                                      {"tds", rupees(tds)},
                                                      {"amount", rupees(tds)}});
    }
    template <class T = QWidget> static T* child(QWidget* w, const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    // Whether a row of the list shows the text in one of its cells.
    static bool lists(QTableView* v, const QString& text) {
        const QAbstractItemModel* m = v->model();
        for (int r = 0; r < m->rowCount(); ++r)
            for (int c = 0; c < m->columnCount(); ++c)
                if (m->index(r, c).data().toString().contains(text)) return true;
        return false;
    }
    static void activate(QTableView* v, int row) { emit v->activated(v->model()->index(row, 0)); }
    static void doubleClick(QTableView* v, int row) {
        emit v->doubleClicked(v->model()->index(row, 0));
    }
};

} // namespace

class OpenListsTest : public QObject {
    Q_OBJECT
private slots:
    void anAdjustmentReloadsTheCollectionBeingChangedOnTheCollectionScreen() {
        Env env;
        env.collection(QStringLiteral("P1"), QDate(2025, 7, 10), 1000);
        env.collection(QStringLiteral("P2"), QDate(2025, 7, 12), 400);
        env.deposit(QStringLiteral("D1"), 4, QDate(2025, 8, 7), 3000);

        QVERIFY(env.ctx.open(QStringLiteral("PAYMENT")));
        auto* payment = qobject_cast<NpaymentScreen*>(env.top());
        QVERIFY(payment);
        auto* collections = Env::child<QTableView>(payment, "collections");
        Env::activate(collections, 0); // P1, loaded to be changed
        QCOMPARE(Env::child<QLineEdit>(payment, "dno")->text(), QStringLiteral("P1"));
        QVERIFY(Env::child<QPushButton>(payment, "modify")->isEnabled());

        QVERIFY(env.ctx.open(QStringLiteral("ADJUST")));
        QWidget* adjust = env.top();
        QVERIFY(adjust != payment);
        Env::doubleClick(Env::child<QTableView>(adjust, "deposits"), 0);
        QTableView* candidates = Env::child<QTableView>(adjust, "collections");
        QVERIFY(Env::lists(candidates, QStringLiteral("P1")));
        env.messages.clear();
        Env::doubleClick(candidates, 0); // P1 adjusted against D1

        // The collection screen shows P1 as adjusted now: said so, nothing left to change.
        QCOMPARE(env.messages.texts(),
                 QStringList{"Amount adjusted witb Deposit Document no ( D1 )\rDated 07/08/2025 "
                             ", document cannot modify/delete,\r\nTo modify/delete please RUN "
                             "Cancel Adjustment "});
        QVERIFY(!Env::child<QPushButton>(payment, "modify")->isEnabled());
        QVERIFY(!Env::child<QPushButton>(payment, "delete")->isEnabled());
        QVERIFY(Env::child<QLineEdit>(payment, "amount")->text().isEmpty());
        QCOMPARE(collections->model()->rowCount(), 2); // both still listed

        // A collection not loaded anywhere is reread quietly.
        env.messages.clear();
        Env::child<QPushButton>(payment, "cancel")->click();
        Env::doubleClick(Env::child<QTableView>(adjust, "deposits"), 0);
        Env::doubleClick(candidates, 0); // P2
        QVERIFY(env.messages.texts().isEmpty() ||
                env.messages.texts() == QStringList{"No TDS for adjustment !"});
        QVERIFY(Env::child<QPushButton>(payment, "add")->isEnabled());
    }

    // A book written elsewhere (another screen, another desktop's screen through the same
    // notices) is read again by the open screen listing it: added rows appear, deleted go.
    void aScreenListingABookRereadsItWhenTheBookIsWrittenElsewhere() {
        struct Case {
            const char* screen;
            const char* list;
            const char* shown;
            // Writes through a book of its own that announces to the context's changes.
            std::function<void(Env&)> add;
            std::function<void(Env&)> remove;
        };
        using namespace nimbral::transactions;
        using namespace nimbral::masters;
        const QList<Case> cases = {
            {"DEPOSIT", "deposits", "DX17",
             [](Env& env) {
                 store::Tables t = env.company();
                 DepositBook book(t, env.session.xccode, env.session.xyear, env.session.xsec);
                 book.announceTo(env.ctx.changes.get());
                 DepositEntry e;
                 e.dno = QStringLiteral("DX17");
                 e.month = 4;
                 e.dpDate = QDate(2025, 8, 7);
                 e.bankName = QStringLiteral("Apex Bank");
                 e.bankcode = QStringLiteral("0510001");
                 e.challan = QStringLiteral("12");
                 e.amounts.tds = Money::fromRupees(500);
                 book.add(e);
             },
             [](Env& env) {
                 store::Tables t = env.company();
                 DepositBook book(t, env.session.xccode, env.session.xyear, env.session.xsec);
                 book.announceTo(env.ctx.changes.get());
                 qint64 recno = 0;
                 book.forEachLine([&](const DepositLine& l) {
                     if (l.dno == u"DX17") recno = l.recno;
                 });
                 QCOMPARE(book.remove(recno), Refusal::None);
             }},
            {"MASTER", "masters", "Yamuna Alloys",
             [](Env& env) {
                 store::Tables t = env.company();
                 MasterBook book(t, env.session.xccode, env.session.xyear);
                 book.announceTo(env.ctx.changes.get());
                 MasterEntry e;
                 e.ocode = QStringLiteral("Y1");
                 e.name = QStringLiteral("Yamuna Alloys");
                 e.section = env.session.xsec;
                 book.add(e);
             },
             [](Env& env) {
                 store::Tables t = env.company();
                 MasterBook book(t, env.session.xccode, env.session.xyear);
                 book.announceTo(env.ctx.changes.get());
                 QCOMPARE(book.remove(QStringLiteral("Y1")), Refusal::None);
             }},
            {"bankmaster", "grid", "Harbour Bank",
             [](Env& env) {
                 store::Tables g(env.ctx.global);
                 company::BankMaster banks(g);
                 banks.announceTo(env.ctx.changes.get());
                 banks.add({QStringLiteral("0510077"), QStringLiteral("Harbour Bank"), {}});
             },
             [](Env& env) {
                 store::Tables g(env.ctx.global);
                 company::BankMaster banks(g);
                 banks.announceTo(env.ctx.changes.get());
                 QCOMPARE(banks.remove(QStringLiteral("0510077")), Refusal::None);
             }},
        };
        for (const Case& c : cases) {
            Env env;
            QVERIFY2(env.ctx.open(QString::fromLatin1(c.screen)), c.screen);
            QWidget* screen = env.top();
            auto* list = Env::child<QTableView>(screen, c.list);
            QVERIFY2(list, c.screen);
            const QString shown = QString::fromLatin1(c.shown);
            QVERIFY2(!Env::lists(list, shown), c.screen);
            c.add(env);
            QVERIFY2(Env::lists(list, shown), c.screen);
            c.remove(env);
            QVERIFY2(!Env::lists(list, shown), c.screen);
        }
    }

    // A bank added to or removed from the bank master while the deposit screen is open: its
    // list offers the new bank, and the bank already chosen stays chosen even once removed.
    void theDepositScreensBankListFollowsTheBankMaster() {
        Env env;
        store::Tables g(env.ctx.global);
        company::BankMaster banks(g);
        banks.announceTo(env.ctx.changes.get());
        banks.add({QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp")});
        QVERIFY(env.ctx.open(QStringLiteral("DEPOSIT")));
        QWidget* screen = env.top();
        auto* list = Env::child<QComboBox>(screen, "bank_name");
        QVERIFY(list);
        QCOMPARE(list->currentText(), QStringLiteral("Apex Bank"));

        banks.add({QStringLiteral("0510077"), QStringLiteral("Harbour Bank"), {}});
        QVERIFY(list->findText(QStringLiteral("Harbour Bank")) >= 0);
        QCOMPARE(list->currentText(), QStringLiteral("Apex Bank"));
        QCOMPARE(Env::child<QLineEdit>(screen, "bankcode")->text(), QStringLiteral("0510001"));

        QCOMPARE(banks.remove(QStringLiteral("0510001")), Refusal::None);
        QCOMPARE(list->currentText(), QStringLiteral("Apex Bank"));
        QCOMPARE(Env::child<QLineEdit>(screen, "bankcode")->text(), QStringLiteral("0510001"));
        QCOMPARE(Env::child<QLineEdit>(screen, "bank_add1")->text(), QStringLiteral("Camp"));
    }
};

QTEST_MAIN(OpenListsTest)
#include "open_lists_test.moc"
