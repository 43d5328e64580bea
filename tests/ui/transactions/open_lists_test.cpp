// Open screens hear what another screen's unit changed: a collection adjusted on the adjustment
// screen is not left on the collection screen as if it could still be changed.
#include "ui/fixtures/ui_fixture.h"

#include "core/transactions/collection_book.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/npayment_screen.h"
#include "ui/transactions/transaction_screens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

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
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
        session.xcat = 3;
        session.xsec = QStringLiteral("E");
        session.xsecd = QStringLiteral("Scrap");
    }
    store::Tables company() { return store::Tables(ctx.company()); }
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
        QCOMPARE(candidates->model()->index(0, 0).data().toString().mid(24, 2),
                 QStringLiteral("P1"));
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
};

QTEST_MAIN(OpenListsTest)
#include "open_lists_test.moc"
