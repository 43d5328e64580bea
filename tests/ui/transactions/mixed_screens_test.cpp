#include "ui/fixtures/ui_fixture.h"

#include "core/base/book.h"
#include "core/company/bank_master.h"
#include "core/transactions/adjustment.h"
#include "core/transactions/deposit_book.h"
#include "support/screen_keys.h"
#include "ui/common/list_model.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/transaction_screens.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>

using namespace nimbral;

namespace {

// Takes the amount in paise, so 150040 means 1500.40 rupees. The fractions are what separate the
// stored amounts from the rounded ones on screen.
QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}

struct Env : test::UiFixture {
    // Set by open() and left null when that fails; the widget helpers dereference it unchecked. It
    // is a plain QWidget because several kinds of screen are opened here.
    QWidget* w = nullptr;

    Env() : UiFixture(QDate(2025, 10, 10)) {
        activate = true;
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
        session.xcat = 3;
        company::BankMaster(tables).add(
            {QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp")});
    }
    void deposit(const QString& dno, const QString& section, int month, QDate date,
                 qint64 tdsPaise) {
        company().append(QStringLiteral("dp_trans"), {{"ccode", session.xccode},
                                                      {"year", session.xyear},
                                                      {"section", section},
                                                      {"dno", dno},
                                                      {"month", month},
                                                      {"dp_date", date},
                                                      {"bank_name", QStringLiteral("Apex Bank")},
                                                      {"bankcode", QStringLiteral("0510001")},
                                                      {"challan", QStringLiteral("11")},
                                                      {"tds", paise(tdsPaise)},
                                                      {"amount", paise(tdsPaise)}});
    }
    qint64 collection(const QString& dno, const QString& section, QDate date, qint64 totalPaise) {
        return company().append(QStringLiteral("payment"),
                                {{"ccode", session.xccode},
                                 {"year", session.xyear},
                                 {"dno", dno},
                                 {"oname", QStringLiteral("Party ") + dno},
                                 {"date", date},
                                 {"section", section},
                                 {"total_tds", paise(totalPaise)},
                                 {"adj_amt", paise(0)}});
    }
    store::Row payment(const QString& dno) {
        return *company().first(QStringLiteral("payment"),
                                store::Where::equals({{"year", session.xyear}, {"dno", dno}}));
    }
    QList<store::Row> links() { return company().select(QStringLiteral("dep_adj")); }
    bool open(const QString& name) {
        w = nullptr;
        if (!ctx.open(name)) return false;
        w = top();
        return w != nullptr;
    }
    template <class T = QWidget> T* get(const char* name) { return test::get<T>(w, name); }
    QLineEdit* box(const char* name) { return test::box(w, name); }
    QTableView* list(const char* name) { return test::table(w, name); }
    // The column's texts, filler rows left out.
    QStringList column(const char* name, int c = 0) {
        QStringList out = test::column(list(name), c);
        out.removeAll(QString());
        return out;
    }
    void doubleClick(const char* name, int row) { test::doubleClickRow(list(name), row); }
    int rowOf(const char* name, const QString& start) {
        auto* m = list(name)->model();
        for (int r = 0; r < m->rowCount(); ++r)
            if (m->index(r, 0).data().toString().startsWith(start)) return r;
        return -1;
    }
    // The text of column c of the row starting with `start`.
    QString cell(const char* name, const QString& start, int c) {
        const int r = rowOf(name, start);
        if (r < 0) return QStringLiteral("<none>");
        return list(name)->model()->index(r, c).data().toString();
    }
    // A mixed deposit X1 of 5000 in April with collections of codes E (with paise) and L of
    // its quarter, one of another quarter, and a deposit of code E.
    void quarterOfTwoCodes() {
        deposit(QStringLiteral("X1"), QStringLiteral("X"), 1, QDate(2025, 4, 20), 500000);
        deposit(QStringLiteral("E1"), QStringLiteral("E"), 2, QDate(2025, 5, 20), 100000);
        collection(QStringLiteral("P1"), QStringLiteral("E"), QDate(2025, 4, 10), 150040);
        collection(QStringLiteral("P2"), QStringLiteral("L"), QDate(2025, 5, 5), 200000);
        collection(QStringLiteral("P3"), QStringLiteral("L"), QDate(2025, 7, 5), 10000);
    }
    void enter(const char* name, const QString& typed) { test::enter(w, name, typed); }
};

} // namespace

class TransactionsMixedTest : public QObject {
    Q_OBJECT
private slots:
    void mixedDepositsAreEnteredUnderTheirOwnCodeAndKeptFromThePerCodeList() {
        Env env;
        env.deposit(QStringLiteral("X1"), QStringLiteral("X"), 1, QDate(2025, 4, 20), 500000);
        env.deposit(QStringLiteral("E1"), QStringLiteral("E"), 1, QDate(2025, 4, 9), 70000);
        QVERIFY(env.open(QStringLiteral("consdeposit")));
        QCOMPARE(env.w->objectName(), QStringLiteral("consdeposit"));
        QCOMPARE(env.w->windowTitle(),
                 QStringLiteral("Challan deposit MIX - Single Challan against all Section"));
        // Opening the screen sets the code to "X" by itself; no code was chosen beforehand.
        QCOMPARE(env.session.xsec, QStringLiteral("X"));
        QCOMPARE(env.column("deposits"), QStringList{"X1"});
        QCOMPARE(env.box("lastdno")->text(), QStringLiteral("X1"));

        // Numbers of every code count as used; those beginning with "E" are not held back.
        struct Case {
            QString dno, message;
        };
        for (const Case& c :
             {Case{"e1", "This document already exists in section E"},
              Case{"x1", "This document already exists in section X"}, Case{"e9", ""}}) {
            qInfo() << "case" << c.dno;
            env.messages.clear();
            env.enter("dno", c.dno);
            QCOMPARE(env.messages.texts(),
                     c.message.isEmpty() ? QStringList{} : QStringList{c.message});
        }
        // The number box still holds E9 from the last case, and Add uses it. The accepted number
        // therefore has to stay last in the list above.
        env.box("challan")->setText(QStringLiteral("21"));
        env.box("tds")->setText(QStringLiteral("3000"));
        env.get<QPushButton>("add")->click();
        QVERIFY(env.messages.texts().isEmpty());
        const auto stored = env.company().first(
            QStringLiteral("dp_trans"), store::Where::equals({{"dno", QStringLiteral("E9")}}));
        QVERIFY(stored);
        QCOMPARE(stored->text(QStringLiteral("section")), QStringLiteral("X"));
        QCOMPARE(env.column("deposits"), (QStringList{"X1", "E9"}));
        QCOMPARE(env.box("lastdno")->text(), QStringLiteral("E9"));

        env.w->close();
        QVERIFY(env.session.xsec.isEmpty());
        // The per-code screen of E never lists the mixed deposits.
        env.session.xsec = QStringLiteral("E");
        // The code had to be set again because closing the mixed screen blanked it.
        QVERIFY(env.open(QStringLiteral("DEPOSIT")));
        QCOMPARE(env.column("deposits"), QStringList{"E1"});
    }

    void mixedAdjustmentMatchesCollectionsOfEveryCodeToThePaisa() {
        Env env;
        env.quarterOfTwoCodes();
        env.session.xsec = QStringLiteral("E");
        QVERIFY(env.open(QStringLiteral("consadjust")));
        QCOMPARE(env.w->objectName(), QStringLiteral("consadjust"));
        QCOMPARE(env.w->windowTitle(), QStringLiteral("Adjustment of Tax Deducted with Deposits"));
        QVERIFY(env.session.xsec.isEmpty());
        // Deposits of every code, "X" or not, unadjusted amounts in whole rupees.
        QCOMPARE(env.column("deposits").size(), 2);
        QCOMPARE(env.cell("deposits", "X1", 3), QStringLiteral("5000"));
        QCOMPARE(env.cell("deposits", "E1", 3), QStringLiteral("1000"));
        QCOMPARE(env.cell("deposits", "X1", 5), QStringLiteral("April"));
        QCOMPARE(env.cell("deposits", "E1", 5), QStringLiteral("May"));

        env.doubleClick("deposits", env.rowOf("deposits", "X1"));
        QCOMPARE(env.column("collections").size(), 2);
        QCOMPARE(env.cell("collections", "10/04/2025", 1), QStringLiteral("1500"));
        QCOMPARE(env.cell("collections", "10/04/2025", 2), QStringLiteral("P1"));
        QCOMPARE(env.cell("collections", "05/05/2025", 2), QStringLiteral("P2"));

        env.doubleClick("collections", env.rowOf("collections", "10/04/2025"));
        QCOMPARE(env.payment(QStringLiteral("P1")).money(QStringLiteral("adj_amt")),
                 Money::fromPaise(150040));
        env.doubleClick("collections", env.rowOf("collections", "05/05/2025"));
        QCOMPARE(env.payment(QStringLiteral("P2")).text(QStringLiteral("ddno")),
                 QStringLiteral("X1"));
        QStringList sections;
        for (const store::Row& l : env.links())
            sections << l.text(QStringLiteral("section")) + l.text(QStringLiteral("pdno"));
        QCOMPARE(sections, (QStringList{"EP1", "LP2"}));
        // Nothing else of the quarter fits: 1499.60 is left, shown as 1500.
        QCOMPARE(env.messages.texts(), QStringList{"No TDS for adjustment !"});
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        QCOMPARE(env.cell("deposits", "X1", 3), QStringLiteral("1500"));
    }

    void mixedCancelReleasesTheChallanAcrossCodesWithOneDoubleClick() {
        Env env;
        QVERIFY(!env.open(QStringLiteral("consunadjust")));
        QCOMPARE(env.messages.texts(), QStringList{"No Deposits for adjustment !"});
        env.messages.clear();

        env.quarterOfTwoCodes();
        env.deposit(QStringLiteral("X2"), QStringLiteral("X"), 1, QDate(2025, 4, 2), 30000);
        {
            store::Tables t = env.company();
            transactions::Adjustment a(t, env.session.xccode, env.session.xyear,
                                       transactions::AdjustScope::mixed());
            for (const char* p : {"P1", "P2"})
                QVERIFY(
                    a.adjust(QStringLiteral("X1"), env.payment(QString::fromLatin1(p)).recno()));
        }
        // The per-code screens of E never list the mixed deposits.
        for (const char* name : {"ADJUST", "UNADJUST"}) {
            qInfo() << "case" << name;
            env.session.xsec = QStringLiteral("E");
            QVERIFY(env.open(QString::fromLatin1(name)));
            QCOMPARE(env.column("deposits").size(), 1);
            QCOMPARE(env.rowOf("deposits", "X"), -1);
            env.w->close();
        }

        QVERIFY(env.open(QStringLiteral("consunadjust")));
        QCOMPARE(env.w->objectName(), QStringLiteral("consunadjust"));
        QCOMPARE(env.session.xsec, QStringLiteral("X"));
        QVERIFY(!env.list("collections"));
        // Only "X" deposits, by date, both amounts in whole rupees.
        QCOMPARE(env.column("deposits").size(), 2);
        QCOMPARE(env.rowOf("deposits", "X2"), 0);
        QCOMPARE(env.cell("deposits", "X1", 3), QStringLiteral("3500"));

        // Nothing adjusted against X2: it cannot be chosen.
        env.doubleClick("deposits", env.rowOf("deposits", "X2"));
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.links().size(), 2);

        QStringList heard; // what open collection and deposit lists are told
        Listening listening(env.ctx.changes, [&heard](const Change& c) {
            heard << c.table + (c.recnos.isEmpty() ? QStringLiteral(" all") : QString());
        });
        env.doubleClick("deposits", env.rowOf("deposits", "X1"));
        QVERIFY(env.messages.texts().isEmpty());
        QVERIFY(env.links().isEmpty());
        // Collections of every code were released: the lists reread the year's.
        QCOMPARE(heard, (QStringList{"payment all", "dp_trans all"}));
        for (const char* p : {"P1", "P2"}) {
            qInfo() << "case" << p;
            const store::Row r = env.payment(QString::fromLatin1(p));
            QVERIFY(r.money(QStringLiteral("adj_amt")).isZero());
            QVERIFY(r.text(QStringLiteral("ddno")).isEmpty());
            QVERIFY(r.text(QStringLiteral("challan")).isEmpty());
        }
        QCOMPARE(env.cell("deposits", "X1", 3), QString());
    }
};

// Supplies a main() with a QApplication, which widgets require. The moc include after it is needed
// because the test class with Q_OBJECT is declared in a .cpp file.
QTEST_MAIN(TransactionsMixedTest)
#include "mixed_screens_test.moc"
