#include "ui/fixtures/company_fixture.h"

#include "core/company/bank_master.h"

#include "support/screen_keys.h"

#include <QPointer>

using namespace nimbral;
using nimbral::test::CompanyFixture;

namespace {
using test::box;
using test::button;
QTableView* grid(QWidget* w) {
    return test::table(w, "grid");
}
// A click on a cell of the bank list.
void click(QWidget* w, int row, int column) {
    test::clickCell(grid(w), row, column);
}
} // namespace

class PreferencesTest : public QObject {
    Q_OBJECT
private slots:
    void escapeAndCancelCloseTheBankMaster() {
        for (const bool escape : {true, false}) {
            CompanyFixture f;
            QPointer<QWidget> w = f.open(QStringLiteral("bankmaster"));
            w->activateWindow();
            QVERIFY(QTest::qWaitForWindowActive(w));
            box(w, "bankcode")->setFocus();
            box(w, "bankcode")->setText(QStringLiteral("0510"));
            if (escape)
                QTest::keyClick(box(w, "bankcode"), Qt::Key_Escape);
            else
                button(w, "cancel")->click();
            QTRY_VERIFY(!w || !w->isVisible());
        }
    }

    void bankAdditionCollectsItsLines() {
        CompanyFixture f;
        QWidget* w = f.open(QStringLiteral("bankmaster"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Bank Master"));
        // Modify and Delete have nothing to work on until a bank is picked.
        QVERIFY(!button(w, "modify")->isEnabled());
        QVERIFY(!button(w, "delete")->isEnabled());
        QVERIFY(grid(w)->isHidden());

        // Six digits are one short of the minimum of seven, and the name is left blank, so both
        // complaints arrive together in one message.
        box(w, "bankcode")->setText(QStringLiteral("051000"));
        button(w, "addition")->click();
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral(
                     "=> Check Code, minimum 7 no(s) \n=> Name of Bank can't be Blank")});
        QCOMPARE(w->focusWidget(), box(w, "bankcode"));

        f.messages.clear();
        // The first round adds the bank and the second offers the same code again. Both boxes are
        // refilled each time, so the result does not hang on what the first addition leaves in
        // them.
        for (int attempt = 0; attempt < 2; ++attempt) {
            box(w, "bankcode")->setText(QStringLiteral("0510001"));
            box(w, "bank_name")->setText(QStringLiteral("State Bank"));
            button(w, "addition")->click();
        }
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("=> This Code already entered ")});
        QCOMPARE(f.tables.count(QStringLiteral("bankmast")), 1);
    }

    void banksArePickedFromTheGridToModifyOrDelete() {
        CompanyFixture f;
        company::BankMaster banks(f.tables);
        banks.add(
            {QStringLiteral("0510001"), QStringLiteral("State Bank"), QStringLiteral("Fort")});
        banks.add({QStringLiteral("0510002"), QStringLiteral("Union Bank"), QString()});
        QWidget* w = f.open(QStringLiteral("bankmaster"));

        button(w, "listBanks")->click();
        QVERIFY(!grid(w)->isHidden());
        QCOMPARE(grid(w)->model()->rowCount(), 2);
        click(w, 0, 0); // viewing only: nothing is picked
        QVERIFY(box(w, "bankcode")->text().isEmpty());

        // From here on a click in the grid picks a bank. Row 1 is the second bank added, 0510002.
        button(w, "modifyDelete")->click();
        click(w, 1, 0);
        QCOMPARE(box(w, "bankcode")->text(), QStringLiteral("0510002"));
        // The code identifies the bank being changed, so it is locked and Addition is disabled
        // until the change is done.
        QVERIFY(!box(w, "bankcode")->isEnabled());
        QVERIFY(!button(w, "addition")->isEnabled());
        QVERIFY(button(w, "modify")->isEnabled());
        // A refused change keeps the bank picked: the corrected name is saved below without
        // clicking the grid again.
        box(w, "bank_name")->clear();
        button(w, "modify")->click();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("=> Name of Bank can't be Blank")});
        box(w, "bank_name")->setText(QStringLiteral("Union Bank Of India"));
        button(w, "modify")->click();
        QCOMPARE(banks.list().at(1).bank_name, QStringLiteral("Union Bank Of India"));
        QVERIFY(box(w, "bankcode")->isEnabled());

        // Picking stays switched on after a change, so modifyDelete need not be clicked a second
        // time.
        click(w, 0, 0);
        button(w, "delete")->click();
        QCOMPARE(f.messages.shown.size(), 1); // Delete asks nothing
        QCOMPARE(banks.list().size(), 1);
        QCOMPARE(grid(w)->model()->rowCount(), 1);
        QCOMPARE(grid(w)->model()->index(0, 0).data().toString(), QStringLiteral("0510002"));
    }

    void aBankChangedByAnotherUserIsShownAgain() {
        CompanyFixture f;
        company::BankMaster banks(f.tables);
        banks.add(
            {QStringLiteral("0510001"), QStringLiteral("State Bank"), QStringLiteral("Fort")});
        QWidget* w = f.open(QStringLiteral("bankmaster"));
        button(w, "modifyDelete")->click();
        click(w, 0, 0);
        f.tables.update(QStringLiteral("bankmast"),
                        f.tables.select(QStringLiteral("bankmast"))[0].recno(),
                        {{"bank_name", QStringLiteral("State Bank Of India")}});
        box(w, "bank_name")->setText(QStringLiteral("SBI"));
        button(w, "modify")->click();
        QCOMPARE(f.messages.texts(), QStringList{store::kChangedByAnotherUser});
        QCOMPARE(box(w, "bank_name")->text(), QStringLiteral("State Bank Of India"));
        QCOMPARE(banks.list().at(0).bank_name, QStringLiteral("State Bank Of India"));
        QVERIFY(button(w, "modify")->isEnabled());

        f.messages.clear();
        banks.remove(QStringLiteral("0510001"));
        button(w, "delete")->click();
        QCOMPARE(f.messages.texts(), QStringList{store::kDeletedByAnotherUser});
        QCOMPARE(grid(w)->model()->rowCount(), 0);
        QVERIFY(button(w, "addition")->isEnabled());
    }

    void lastDateMustLieInTheFinancialYear() {
        CompanyFixture f;
        f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
        f.session.xccode = QStringLiteral("ABC12");
        QPointer<QWidget> w = f.open(QStringLiteral("lastdate"));
        QCOMPARE(w->windowTitle(), QStringLiteral("Last Date of Financial Year"));
        // The session year is 2026-27, and the date offered is the last day of the year before it.
        QCOMPARE(box(w, "l_date")->text(), QStringLiteral("31/03/2026"));

        // One day after 2025-26 ends, which is the nearest date outside it on that side.
        box(w, "l_date")->setText(QStringLiteral("01/04/2026"));
        button(w, "save")->click();
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Previous Year is 2025-26")});
        box(w, "l_date")->clear();
        button(w, "save")->click();
        QCOMPARE(f.messages.texts().last(),
                 QStringLiteral("Last Date of Financial Year cannot be Blank !"));
        QVERIFY(w->isVisible());
        // February has no 31st. Such a date gets a message different from that for a blank box,
        // and in both cases the window stays open for correction.
        box(w, "l_date")->setText(QStringLiteral("31/02/2026"));
        button(w, "save")->click();
        QCOMPARE(f.messages.texts().last(),
                 QStringLiteral("Last Date of Financial Year is not a valid date !"));
        QVERIFY(w->isVisible());
        QCOMPARE(w->focusWidget(), box(w, "l_date"));

        // The date need not be the 31st of March; lying within 2025-26 is enough, and the window
        // then closes.
        box(w, "l_date")->setText(QStringLiteral("28/02/2026"));
        button(w, "save")->click();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!w);
        const auto row = *f.tables.first(
            QStringLiteral("company"),
            store::Where::equals({{QStringLiteral("year"), QStringLiteral("2026-27")}}));
        QCOMPARE(row.date(QStringLiteral("l_date")), QDate(2026, 2, 28));
    }
};

QTEST_MAIN(PreferencesTest)
#include "preferences_test.moc"
