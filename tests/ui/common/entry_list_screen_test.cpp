// The entry-list flow every book screen shares, on the screens whose own tests do not reach
// it: a record loaded for changing that another user changes is said so and shown again as
// stored, still to be changed; one another user deletes is said so and leaves the list.
#include "ui/fixtures/ui_fixture.h"

#include "support/screen_keys.h"
#include "ui/masters/master_screens.h"
#include "ui/transactions/transaction_screens.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <functional>

using namespace nimbral;

namespace {

struct Env : test::UiFixture {
    Env() : UiFixture(QDate(2025, 10, 10)) {
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        openWithCodeE();
        session.xcat = 3;
    }
};

struct Case {
    const char* screen;
    const char* list;
    const char* table;
    const char* addButton;
    // Stores one record straight into the table (another desktop's write), its number back.
    std::function<qint64(Env&)> store;
    // How the list hands a row over for changing.
    std::function<void(QTableView*)> load;
    const char* field; // changed by the other user, shown in the box of the same name
    const char* changed;
    const char* record; // what the screen calls one of its records
};

} // namespace

class EntryListScreenTest : public QObject {
    Q_OBJECT
private slots:
    void aRecordChangedOrDeletedByAnotherUserIsShownAgainOrLeavesTheList() {
        const QList<Case> cases = {
            {"DEPOSIT", "deposits", "dp_trans", "add",
             [](Env& env) {
                 return env.company().append(
                     QStringLiteral("dp_trans"),
                     {{"year", env.session.xyear},
                      {"section", env.session.xsec},
                      {"dno", QStringLiteral("D1")},
                      {"month", 5},
                      {"dp_date", QDate(2025, 8, 7)},
                      {"bank_name", QStringLiteral("Apex Bank")},
                      {"bankcode", QStringLiteral("0510001")},
                      {"challan", QStringLiteral("11")},
                      {"tds", QVariant::fromValue(Money::fromRupees(300))},
                      {"amount", QVariant::fromValue(Money::fromRupees(300))}});
             },
             [](QTableView* list) { test::activateRow(list, 0); }, "challan", "77", "a deposit"},
            {"MASTER", "masters", "ot_mast", "save",
             [](Env& env) {
                 return env.company().append(QStringLiteral("ot_mast"),
                                             {{"year", env.session.xyear},
                                              {"ocode", QStringLiteral("K1")},
                                              {"name", QStringLiteral("Kiran Metals")},
                                              {"section", env.session.xsec},
                                              {"panno", QStringLiteral("ABCPK1234L")},
                                              {"nri", QStringLiteral("N")},
                                              {"status", 2},
                                              {"tds_r_at", 1},
                                              {"trate", 1000}});
             },
             [](QTableView* list) { test::doubleClickRow(list, 0); }, "name", "Kiran Steels",
             "a collectee"},
        };
        for (const Case& c : cases) {
            Env env;
            const qint64 recno = c.store(env);
            QVERIFY2(env.ctx.open(QString::fromLatin1(c.screen)), c.screen);
            QWidget* w = env.top();
            QTableView* list = test::table(w, c.list);
            QVERIFY2(list && list->model()->rowCount() == 1, c.screen);
            c.load(list);
            QVERIFY2(test::button(w, "modify")->isEnabled(), c.screen);
            // A record being changed keeps the company open, as a collection does.
            env.messages.clear();
            QVERIFY2(!env.ctx.closeCompany(), c.screen);
            QCOMPARE(env.messages.texts(),
                     QStringList{QStringLiteral("The company stays open: %1 is being changed "
                                                "(%2). Save or cancel it, then try again.")
                                     .arg(QString::fromLatin1(c.record), w->windowTitle())});

            const QString table = QString::fromLatin1(c.table);
            env.company().update(table, recno, {{c.field, QString::fromLatin1(c.changed)}});
            env.messages.clear();
            test::press(w, "modify");
            QVERIFY2(env.messages.texts().contains(store::kChangedByAnotherUser),
                     qPrintable(env.messages.texts().join(u'|')));
            QCOMPARE(test::text(w, c.field), QString::fromLatin1(c.changed));
            QVERIFY2(test::button(w, "modify")->isEnabled(), c.screen);
            QCOMPARE(env.company().get(table, recno)->text(c.field),
                     QString::fromLatin1(c.changed));

            env.company().remove(table, recno);
            env.messages.clear();
            test::press(w, "delete");
            QCOMPARE(env.messages.texts(), QStringList{store::kDeletedByAnotherUser});
            QCOMPARE(list->model()->rowCount(), 0);
            QVERIFY2(test::button(w, c.addButton)->isEnabled(), c.screen);
            QVERIFY2(!test::button(w, "modify")->isEnabled(), c.screen);
            QVERIFY2(env.ctx.closeCompany(), c.screen);
        }
    }
};

QTEST_MAIN(EntryListScreenTest)
#include "entry_list_screen_test.moc"
