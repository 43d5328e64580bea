#include "ui/fixtures/masters_env.h"

#include "core/store/database.h"
#include "ui/common/focus_widgets.h"

#include <QAbstractItemModel>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace nimbral;

namespace {
const QString kFormat = QStringLiteral(" PAN is not in Proper Format XXXXX1111X");
// Stands in the PAN box for a missing PAN. A master saved with it gets the no-PAN rate.
QString kPanNotAvailable() {
    return QStringLiteral("PANNOTAVBL");
}

// Reads through the model, so the row need not be scrolled into view. A position outside the model
// gives an empty text.
QString cell(QTableView* view, int row, int column) {
    return view->model()->index(row, column).data().toString();
}

// Column 1 of the master list holds the code and column 0 the name. Gives -1 when the code is not
// listed, so callers name a code they know to be there.
int rowOf(QTableView* list, const QString& code) {
    for (int i = 0; i < list->model()->rowCount(); ++i)
        if (cell(list, i, 1) == code) return i;
    return -1;
}

// The events go to a point in the viewport, so the row has to be within the visible part of the
// list.
void doubleClick(QTableView* list, int row) {
    // As a real double click comes: press, release, double click, release.
    const QPoint at = list->visualRect(list->model()->index(row, 0)).center();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, at);
    QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, at);
}

struct Screen {
    test::MastersEnv env;
    // Null until open() succeeds; get(), and all that is built on it, must not be called earlier.
    QWidget* w = nullptr;

    // The session is filled here because the screen takes its category from it when it opens. A
    // test that wants another year changes the session between this and open().
    explicit Screen(const QString& code = QStringLiteral("E"),
                    const QString& desc = QStringLiteral("Scrap")) {
        env.session.xsec = code;
        env.session.xsecd = desc;
    }
    bool open() {
        if (!env.ctx.open(QStringLiteral("MASTER"))) return false;
        w = env.top();
        return true;
    }
    // Finds a child by object name and type, a base class such as QComboBox being enough. The
    // result is null for a wrong name or type, and the callers use it unchecked.
    template <class T = QWidget> T* get(const char* name) {
        return w->findChild<T*>(QString::fromLatin1(name));
    }
    QLineEdit* box(const char* name) { return get<QLineEdit>(name); }
    void type(const char* name, const QString& text) { box(name)->setText(text); }
    // Writes the row directly, past the checks of the screen. The four fixed keys are put in last
    // and so win over the same keys in more, which is a copy and leaves the caller's map alone.
    void master(const QString& code, const QString& section, const QString& name,
                QVariantMap more = {}) {
        more.insert("year", env.session.xyear);
        more.insert("ocode", code);
        more.insert("section", section);
        more.insert("name", name);
        env.company().append(QStringLiteral("ot_mast"), more);
    }
    QTableView* list() { return get<QTableView>("masters"); }
    // Sends the clicked signal itself, with no mouse event, so it acts as a single click wherever
    // the row is. That loads the master without opening it for change.
    void pick(const QString& code) {
        emit list()->clicked(list()->model()->index(rowOf(list(), code), 0));
    }
    void edit(const QString& code) { doubleClick(list(), rowOf(list(), code)); }
    // Fills three boxes and presses Save; everything else, such as rates, state and choice, stays
    // as the screen has it. That is what lets a test see values carried over from an earlier
    // master.
    void newMaster(const QString& code, const QString& name, const QString& pan) {
        type("ocode", code);
        type("name", name);
        type("panno", pan);
        get<QPushButton>("save")->click();
    }
    // Looks by code alone, across categories and years. It is empty when nothing was stored, and
    // the tests dereference it directly, so they ask only for codes they expect.
    std::optional<store::Row> stored(const QString& code) {
        return env.company().first(QStringLiteral("ot_mast"),
                                   store::Where::equals({{"ocode", code}}));
    }
    // Reads the whole table, whereas the list on the screen is limited to the current category.
    QList<store::Row> masters() { return env.company().select(QStringLiteral("ot_mast")); }
};
} // namespace

class MastersOtmastTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithTheDefaultsOfTheCode() {
        Screen s;
        QVERIFY(s.open());
        // Left untouched, this row of the state list is saved as state code 09.
        QCOMPARE(s.get<QComboBox>("state")->currentIndex(), 8);
        QCOMPARE(s.get<QComboBox>("status")->currentText(), QStringLiteral("Corporate"));
        QCOMPARE(s.get<QComboBox>("s_status")->count(), 2);
        QCOMPARE(s.box("trate")->text(), QStringLiteral("1.000"));
        // The rate box opens for the HUF status and the low rate box for the lower rate choice;
        // neither applies yet.
        QVERIFY(!s.box("trate")->isEnabled());
        QVERIFY(!s.box("lrate")->isEnabled());
        QVERIFY(!s.get("modify")->isEnabled());
        QTRY_COMPARE(QApplication::focusWidget(), s.get("ocode"));
    }

    void saveCollectsTheFailedChecksAndFocusesTheFirst() {
        Screen s;
        QVERIFY(s.open());
        // Code and name stay empty, so three checks fail at once. They are gathered into one
        // warning, between the format message and the rate notice.
        s.type("panno", QStringLiteral("PANAPPLIED"));
        // A click gives the button the focus first; the checks still run once.
        QTest::mouseClick(s.get("save"), Qt::LeftButton);
        QCOMPARE(
            s.env.messages.texts(),
            (QStringList{
                kFormat,
                QStringLiteral("=> Code can't be Blank \n=> Name can't be Blank\n"
                               "=> Enter proper PAN Number"),
                QStringLiteral("Please note this deductee having no PAN rate of TDS will be 5%")}));
        QCOMPARE(s.env.messages.shown[1].kind, ui::MessageKind::Warning);
        QTRY_COMPARE(QApplication::focusWidget(), s.get("ocode"));
        // This text counts as having no PAN, so the rate shown moves from 1 to 5 percent even
        // though the save is refused.
        QCOMPARE(s.box("trate")->text(), QStringLiteral("5.000"));
        QVERIFY(s.masters().isEmpty());
    }

    void reachingSaveByKeyboardRunsTheChecks() {
        Screen s;
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("K1"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        // Only the focus moves here and nothing is pressed, so the message can come from nowhere
        // but the arrival at the button.
        s.get("save")->setFocus(Qt::TabFocusReason);
        QCOMPARE(s.env.messages.texts(), QStringList{QStringLiteral("=> Name can't be Blank")});
        QTRY_COMPARE(QApplication::focusWidget(), s.get("name"));
    }

    void codeTakesFiveCharactersAndEnterWalksTheAddressToSave() {
        Screen s;
        QVERIFY(s.open());
        s.box("ocode")->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(s.box("ocode"), QStringLiteral("ABCDEFG"));
        QCOMPARE(s.box("ocode")->text(), QStringLiteral("ABCDE"));
        s.type("name", QStringLiteral("Kiran Metals"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        QCoreApplication::processEvents();
        // From the PAN on, the typist pressing Enter only.
        s.get("panno")->setFocus(Qt::OtherFocusReason);
        QCoreApplication::processEvents();
        QStringList walked;
        for (int i = 0; i < 20 && QApplication::focusWidget() != s.get("save"); ++i) {
            walked << QApplication::focusWidget()->objectName();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
            QCoreApplication::processEvents();
        }
        // The permanent establishment is asked of non-residents only.
        QCOMPARE(walked, (QStringList{"panno", "status", "s_status", "tds_r_at", "add1", "add2",
                                      "add3", "add4", "pinno", "state", "remark", "nri", "bac"}));
        QCOMPARE(QApplication::focusWidget(), s.get("save"));
    }

    void codeOfAnotherCollectionCodeIsRefusedButALeadingPartIsTaken() {
        Screen s;
        // The code is taken in category L while the screen works in E, so the refusal shows that
        // codes are compared across categories.
        s.master(QStringLiteral("ABC"), QStringLiteral("L"), QStringLiteral("Lal Motors"));
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("ABC"));
        s.type("name", QStringLiteral("ravi traders"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        s.get<QPushButton>("save")->click();
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral("=> This Code already entered in Category L")});
        QVERIFY(s.box("ocode")->text().isEmpty());

        s.env.messages.clear();
        // AB is the beginning of the stored ABC. A lookup that matched leading parts would refuse
        // it, so the comparison has to be on the whole code. Name and PAN are still in their boxes
        // from the refused try.
        s.type("ocode", QStringLiteral("AB"));
        s.get<QPushButton>("save")->click();
        QVERIFY(s.env.messages.texts().isEmpty());
        const auto rows = s.masters();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[1].text("ocode"), QStringLiteral("AB"));
        QCOMPARE(rows[1].text("name"), QStringLiteral("Ravi Traders"));
        QCOMPARE(rows[1].text("section"), QStringLiteral("E"));
        QCOMPARE(rows[1].text("statecode"), QStringLiteral("09"));
        // The 1.000 percent of the category, in thousandths, with nothing added to it.
        QCOMPARE(rows[1].number("total_rat"), 1000);
        // Cleared for the next master, the list showing the new one.
        QVERIFY(s.box("name")->text().isEmpty());
        auto* list = s.get<QTableView>("masters");
        // The table has two rows but the list one, because ABC belongs to category L.
        QCOMPARE(list->model()->rowCount(), 1);
        QCOMPARE(cell(list, 0, 1), QStringLiteral("AB"));
        QTRY_COMPARE(QApplication::focusWidget(), list);
    }

    void emptyPanOffersThePlaceholdersAndSavesAtTheNoPanRate() {
        Screen s(QStringLiteral("R"), QStringLiteral("Sale of Goods"));
        // Set before open() so that the screen sees this year from the start. The rate told and
        // stored below is that of R in this year.
        s.env.session.xyear = QStringLiteral("2025-26");
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("N1"));
        s.type("name", QStringLiteral("nirmal steels"));
        s.get("panno")->setFocus();
        // Leaving the PAN box empty brings up the list of placeholders instead of a format
        // message.
        QTest::keyClick(s.get("panno"), Qt::Key_Tab);
        auto* placeholders = s.get<QComboBox>("panlist");
        QTRY_COMPARE(QApplication::focusWidget(), placeholders);
        QCOMPARE(placeholders->currentText(), QStringLiteral("PANNOTAVBL"));
        // Tab accepts the placeholder on show: it is copied into the PAN box, the list hides again
        // and the status follows.
        QTest::keyClick(placeholders, Qt::Key_Tab);
        QTRY_VERIFY(placeholders->isHidden());
        QCOMPARE(s.box("panno")->text(), QStringLiteral("PANNOTAVBL"));
        QCOMPARE(s.get<QComboBox>("status")->currentText(), QStringLiteral("Othes"));

        // Reached by the keyboard the rule is told once, and pressing Save stores.
        s.get("save")->setFocus(Qt::TabFocusReason);
        QTest::keyClick(s.get("save"), Qt::Key_Space);
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral(
                     "Please note this deductee having no PAN rate of TDS will be 1%")});
        const auto rows = s.masters();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].number("trate"), 1000);
        // The number stored for the status that the placeholder selected above.
        QCOMPARE(rows[0].number("status"), 10);
        QCOMPARE(rows[0].text("remark"), QStringLiteral("N.R."));
    }

    void panFormatIsCheckedOnLeavingAndSetsTheStatus() {
        Screen s;
        QVERIFY(s.open());
        auto* pan = s.box("panno");
        pan->setFocus();
        // Punctuation and blanks are dropped and letters raised as they are typed, so eight
        // keystrokes leave five letters.
        QTest::keyClicks(pan, QStringLiteral("ab-c.d e"));
        QCOMPARE(pan->text(), QStringLiteral("ABCDE"));
        pan->clear();
        // Ten characters with a digit in the fifth place, where the format wants a letter. No Tab
        // is sent: filling the box is enough to run the check, and the focus ends up back in it.
        QTest::keyClicks(pan, QStringLiteral("abcd11234f"));
        QTRY_COMPARE(QApplication::focusWidget(), pan);
        QCOMPARE(s.env.messages.texts(), QStringList{kFormat});
        pan->setText(QStringLiteral("ABCPE1234F"));
        QTest::keyClick(pan, Qt::Key_Tab);
        // The status comes from the fourth letter of the PAN, here P for an individual.
        QTRY_COMPARE(s.get<QComboBox>("status")->currentText(), QStringLiteral("Individual"));
    }

    void hufRatesTakeTwoWholeDigitsSoTheirTotalIsStored() {
        Screen s;
        QVERIFY(s.open());
        auto* status = s.get<QComboBox>("status");
        status->setFocus(Qt::TabFocusReason);
        // Index 2 is the HUF entry. The rate boxes unlock when the status box is left, not when
        // its index changes, hence the Tab.
        status->setCurrentIndex(2);
        QTest::keyClick(status, Qt::Key_Tab);
        QTRY_VERIFY(s.box("trate")->isEnabled());
        for (const char* name : {"trate", "surcharge", "cess"}) {
            s.box(name)->clear();
            QTest::keyClicks(s.box(name), QStringLiteral("999.5"));
        }
        // The third 9 is refused, so 999.5 typed becomes 99.5.
        QCOMPARE(s.box("trate")->text(), QStringLiteral("99.5"));
        s.type("ocode", QStringLiteral("H1"));
        s.type("name", QStringLiteral("Hari HUF"));
        s.type("panno", QStringLiteral("ABCHE1234F"));
        s.get<QPushButton>("save")->click();
        QVERIFY(s.env.messages.texts().isEmpty());
        const auto rows = s.masters();
        QCOMPARE(rows.size(), 1);
        // Three parts of 99.5 add up to 298.5 percent, which is 298500 in thousandths.
        QCOMPARE(rows[0].number("total_rat"), 298500);
    }

    void lowerRateNeedsTheCertificateAndStoresTheLowRateAsTotal() {
        Screen s;
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("L1"));
        s.type("name", QStringLiteral("Low Party"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        auto* choice = s.get<QComboBox>("tds_r_at");
        choice->setCurrentIndex(1);
        // The choice takes effect when its box loses the focus, so the focus is put there and
        // moved on. Setting the index alone is not relied on.
        s.get("tds_r_at")->setFocus();
        s.get("ocode")->setFocus(Qt::TabFocusReason);
        QVERIFY(s.box("lrate")->isEnabled());
        // With the lower rate chosen the ordinary rate drops to zero, which leaves the low rate as
        // the whole total.
        QCOMPARE(s.box("trate")->text(), QStringLiteral("0.000"));
        QCOMPARE(s.box("cert_no")->maxLength(), 10);
        s.type("lrate", QStringLiteral("0.5"));
        // Nine digits, one short of the length the box allows, so the save is refused and the
        // focus goes to the certificate.
        s.type("cert_no", QStringLiteral("123456789"));
        s.get<QPushButton>("save")->click();
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral("=> Enter proper Certificate Number issued by A.O.")});
        QTRY_COMPARE(QApplication::focusWidget(), s.get("cert_no"));
        s.type("cert_no", QStringLiteral("1234567890"));
        s.get<QPushButton>("save")->click();
        const auto rows = s.masters();
        QCOMPARE(rows.size(), 1);
        // The stored number is the list index plus one: index 1 is kept as 2.
        QCOMPARE(rows[0].number("tds_r_at"), 2);
        QCOMPARE(rows[0].number("total_rat"), 500);
        QCOMPARE(rows[0].text("cert_no"), QStringLiteral("1234567890"));
    }

    void pickedMasterLoadsAndModifyKeepsTheCode() {
        Screen s;
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("M1"));
        s.type("name", QStringLiteral("Mehta"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        // The row with state code 99. Below, the box is moved to row 0 so that a return to 35 can
        // only come from loading the master.
        s.get<QComboBox>("state")->setCurrentIndex(35);
        s.get<QPushButton>("save")->click();
        QCOMPARE(s.masters()[0].text("statecode"), QStringLiteral("99"));
        s.get<QComboBox>("state")->setCurrentIndex(0);

        auto* list = s.get<QTableView>("masters");
        emit list->clicked(list->model()->index(0, 0));
        QCOMPARE(s.box("name")->text(), QStringLiteral("Mehta"));
        QCOMPARE(s.get<QComboBox>("state")->currentIndex(), 35);
        // After a single click the master is only on view: it can be neither saved as new nor
        // modified.
        QVERIFY(!s.get("save")->isEnabled());
        QVERIFY(!s.get("modify")->isEnabled());

        doubleClick(list, 0);
        QVERIFY(s.get("modify")->isEnabled());
        // While a master is open for change the list and the code box are locked, so the change
        // cannot land on another master or give it another code.
        QVERIFY(!list->isEnabled());
        QVERIFY(!s.get("ocode")->isEnabled());
        s.type("name", QStringLiteral("mehta and sons"));
        s.get<QPushButton>("modify")->click();
        QVERIFY(s.env.messages.texts().isEmpty());
        const auto rows = s.masters();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text("name"), QStringLiteral("Mehta And Sons"));
        QCOMPARE(rows[0].text("ocode"), QStringLiteral("M1"));
        // A finished change puts the screen back to taking new masters.
        QVERIFY(list->isEnabled());
        QVERIFY(s.get("save")->isEnabled());
    }

    void deleteIsRefusedWithEntriesAndOtherwiseTakesEveryMasterOfTheCode() {
        for (const bool withEntry : {true, false}) {
            Screen s;
            s.master(QStringLiteral("D1"), QStringLiteral("E"), QStringLiteral("Dutta"));
            s.master(QStringLiteral("D1"), QStringLiteral("L"), QStringLiteral("Dutta Motors"));
            if (withEntry)
                s.env.company().append(
                    QStringLiteral("payment"),
                    {{"year", s.env.session.xyear}, {"ocode", "D1"}, {"section", "E"}});
            QVERIFY(s.open());
            doubleClick(s.list(), 0);
            s.get<QPushButton>("delete")->click();
            QCOMPARE(s.env.messages.texts(),
                     QStringList{withEntry ? QStringLiteral("Entry exist, Cannot Delete !")
                                           : QStringLiteral("Entry Deleted !")});
            QCOMPARE(s.env.messages.shown[0].kind,
                     withEntry ? ui::MessageKind::Stop : ui::MessageKind::Information);
            QCOMPARE(s.masters().size(), withEntry ? 2 : 0);
            QTRY_VERIFY(!s.env.top());
        }
        // Only passing Delete on the way with the keyboard: told, and the change typed so far
        // stays to be saved by Modify.
        Screen s;
        s.master(QStringLiteral("D1"), QStringLiteral("E"), QStringLiteral("Dutta"),
                 {{"panno", QStringLiteral("ABCPD1234F")}});
        s.env.company().append(QStringLiteral("payment"),
                               {{"year", s.env.session.xyear}, {"ocode", "D1"}, {"section", "E"}});
        QVERIFY(s.open());
        doubleClick(s.list(), 0);
        s.type("name", QStringLiteral("dutta and co"));
        s.get("delete")->setFocus(Qt::TabFocusReason);
        QCOMPARE(s.env.messages.texts(), QStringList{"Entry exist, Cannot Delete !!"});
        QVERIFY(s.env.top());
        s.env.messages.clear();
        s.get<QPushButton>("modify")->click();
        QCOMPARE(s.env.messages.texts(), QStringList{});
        QCOMPARE(s.masters()[0].text("name"), QStringLiteral("Dutta And Co"));
    }

    void anotherCategoryChangesTheCodeAndItsRates() {
        Screen s;
        QVERIFY(s.open());
        s.type("ocode", QStringLiteral("X1"));
        // F1 in the code box opens the grid of categories.
        QTest::keyClick(s.get("ocode"), Qt::Key_F1);
        auto* grid = s.get<QTableView>("sections");
        QVERIFY(grid->isVisible());
        int row = 0;
        // Column 0 holds the category code. The search has no other end, so the grid must contain
        // the code sought.
        while (cell(grid, row, 0) != u"O")
            ++row;
        emit grid->clicked(grid->model()->index(row, 0));
        QVERIFY(grid->isHidden());
        // The choice is written to the session as well as to the screen; title, status list and
        // rate then follow the new category, and the code typed so far is dropped.
        QCOMPARE(s.env.session.xsec, QStringLiteral("O"));
        QCOMPARE(s.w->windowTitle(),
                 QStringLiteral("Master Maintenance - LRS Tour Packages - Code (O)"));
        QCOMPARE(s.get<QComboBox>("s_status")->count(), 4);
        QCOMPARE(s.box("trate")->text(), QStringLiteral("5.000"));
        QVERIFY(s.box("ocode")->text().isEmpty());
    }

    // Each master is written with the rates of its own category, choice and PAN.
    void ratesOfAnEarlierMasterNeverReachTheNext() {
        Screen s;
        // Carries a choice and a state unlike the defaults, to be looked at later and then left
        // behind.
        s.master(QStringLiteral("NT"), QStringLiteral("E"), QStringLiteral("No Tcs Party"),
                 {{"tds_r_at", 3}, {"statecode", "07"}});
        QVERIFY(s.open());
        s.newMaster(QStringLiteral("N1"), QStringLiteral("No Pan"), kPanNotAvailable());
        // Without a PAN the row gets 5 percent where the category has 1. The boxes must be back at
        // 1.000 straight after, or the next master would start from the raised rate.
        QCOMPARE(s.stored("N1")->number("trate"), 5000);
        QCOMPARE(s.box("trate")->text(), QStringLiteral("1.000"));
        QCOMPARE(s.box("total_rat")->text(), QStringLiteral("1.000"));

        s.env.messages.clear();
        s.newMaster(QStringLiteral("P1"), QStringLiteral("With Pan"), QStringLiteral("ABCPE1234F"));
        QVERIFY(s.env.messages.texts().isEmpty());
        QCOMPARE(s.stored("P1")->number("trate"), 1000);
        QCOMPARE(s.stored("P1")->number("total_rat"), 1000);

        // A no-PAN master given its PAN goes back to the category's rate.
        s.edit(QStringLiteral("N1"));
        QVERIFY(s.get("modify")->isEnabled());
        s.type("panno", QStringLiteral("ABCPE1234F"));
        s.get<QPushButton>("modify")->click();
        QCOMPARE(s.stored("N1")->number("trate"), 1000);
        QCOMPARE(s.stored("N1")->number("total_rat"), 1000);

        // A master only looked at leaves nothing for the next new one.
        s.pick(QStringLiteral("NT"));
        // Stored 3 shows as index 2.
        QCOMPARE(s.get<QComboBox>("tds_r_at")->currentIndex(), 2);
        s.get<QPushButton>("cancel")->click();
        s.newMaster(QStringLiteral("C1"), QStringLiteral("Fresh"), QStringLiteral("ABCPE1234F"));
        const auto fresh = s.stored("C1");
        // Back to the first choice and state 09, not the 3 and 07 of the master that was on view.
        QCOMPARE(fresh->number("tds_r_at"), 1);
        QCOMPARE(fresh->number("trate"), 1000);
        QCOMPARE(fresh->text("statecode"), QStringLiteral("09"));
    }

    void noPanRateIsTwiceTheCategoryRateUpToTwenty() {
        Screen s(QStringLiteral("Q"), QStringLiteral("LRS Other than above"));
        QVERIFY(s.open());
        QCOMPARE(s.box("trate")->text(), QStringLiteral("20.000"));
        // Twice the category's 20 percent would be 40, so the stored rate shows the limit at work.
        s.newMaster(QStringLiteral("Q1"), QStringLiteral("Quest"), kPanNotAvailable());
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral(
                     "Please note this deductee having no PAN rate of TDS will be 20%")});
        QCOMPARE(s.stored("Q1")->number("trate"), 20000);
    }

    void theRegimeOptionNamesTheSectionOfTheYearsLaw() {
        for (const auto& [year, caption] : {std::pair{"2026-27", "Opting u/s 115BAC (1A)"},
                                            std::pair{"2027-28", "Opting out u/s 202(1)"}}) {
            Screen s;
            s.env.session.xyear = QString::fromLatin1(year);
            QVERIFY(s.open());
            QStringList labels;
            for (const QLabel* l : s.w->findChildren<QLabel*>())
                labels << l->text();
            QVERIFY2(labels.contains(QString::fromLatin1(caption)), year);
        }
    }

    void permanentEstablishmentOpensForANonResidentAndLiftsTheNoPanRate() {
        Screen s;
        QVERIFY(s.open());
        auto* nri = s.get<QComboBox>("nri");
        auto* pe = s.get<QComboBox>("pe");
        QVERIFY(pe);
        QVERIFY(!pe->isEnabled());
        nri->setCurrentIndex(1);
        QVERIFY(pe->isEnabled());
        pe->setCurrentIndex(1);
        // Back to resident: the establishment goes with it.
        nri->setCurrentIndex(0);
        QVERIFY(!pe->isEnabled());
        QCOMPARE(pe->currentText(), QStringLiteral("NO"));

        // A non-resident without one pays the category's rate without a PAN.
        nri->setCurrentIndex(1);
        s.newMaster(QStringLiteral("N1"), QStringLiteral("Overseas One"), kPanNotAvailable());
        QCOMPARE(s.env.messages.texts(), QStringList());
        QVERIFY(s.stored("N1"));
        QCOMPARE(s.stored("N1")->text("nri"), QStringLiteral("Y"));
        QCOMPARE(s.stored("N1")->text("pe"), QStringLiteral("N"));
        QCOMPARE(s.stored("N1")->number("trate"), 1000);

        // With one, the no-PAN rule applies as to a resident.
        s.get<QPushButton>("cancel")->click();
        nri->setCurrentIndex(1);
        pe->setCurrentIndex(1);
        s.env.messages.shown.clear();
        s.newMaster(QStringLiteral("N2"), QStringLiteral("Overseas Two"), kPanNotAvailable());
        QVERIFY(s.stored("N2"));
        QCOMPARE(s.stored("N2")->text("pe"), QStringLiteral("Y"));
        QCOMPARE(s.stored("N2")->number("trate"), 5000);
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral(
                     "Please note this deductee having no PAN rate of TDS will be 5%")});

        // Loaded again, the boxes show what is stored.
        s.get<QPushButton>("cancel")->click();
        s.pick(QStringLiteral("N2"));
        QCOMPARE(nri->currentText(), QStringLiteral("YES"));
        QCOMPARE(pe->currentText(), QStringLiteral("YES"));
        s.pick(QStringLiteral("N1"));
        QCOMPARE(pe->currentText(), QStringLiteral("NO"));
    }

    void lowerRateByKeyboardGoesToTheLowRateWhichTakesWhatIsTyped() {
        Screen s;
        QVERIFY(s.open());
        auto* choice = s.get<ui::PickList>("tds_r_at");
        auto* low = s.box("lrate");
        choice->setFocus(Qt::TabFocusReason);
        // Moves the choice from the first entry to the lower rate; Tab then leaves the box and
        // applies it.
        QTest::keyClick(choice, Qt::Key_Down);
        QTest::keyClick(choice, Qt::Key_Tab);
        QTRY_COMPARE(QApplication::focusWidget(), low);
        QTest::keyClicks(low, QStringLiteral("0.5"));
        // The text is exactly what was typed, so arriving in the box must let the first key
        // replace its contents.
        QCOMPARE(low->text(), QStringLiteral("0.5"));
        QTest::keyClick(low, Qt::Key_Tab);
        // The total shown is the total stored.
        QCOMPARE(s.box("total_rat")->text(), QStringLiteral("0.500"));

        // Picked from the open list the low rate is entered the same way.
        s.get("ocode")->setFocus();
        // An old value is put in first, to show that typing replaces it and does not add to it.
        low->setText(QStringLiteral("1.250"));
        choice->setCurrentIndex(1);
        // Setting the index from code does not stand for a pick by the user, so the signal is sent
        // by hand.
        emit choice->picked(1);
        QTRY_COMPARE(QApplication::focusWidget(), low);
        QTest::keyClicks(low, QStringLiteral("0.75"));
        QCOMPARE(low->text(), QStringLiteral("0.75"));
    }

    void enterPressesTheButtons() {
        for (const char* name : {"save", "cancel", "modify", "delete"}) {
            Screen s;
            s.master(QStringLiteral("D1"), QStringLiteral("E"), QStringLiteral("Dutta"));
            QVERIFY(s.open());
            // Modify and Delete act on a master opened by a double click, so one is opened first.
            if (QByteArray(name) == "modify" || QByteArray(name) == "delete") s.edit("D1");
            auto* button = s.get<QPushButton>(name);
            QVERIFY2(button->isEnabled(), name);
            QSignalSpy pressed(button, &QPushButton::clicked);
            button->setFocus(Qt::TabFocusReason);
            // Qt presses a focused push button on Space; Return works by itself only for default
            // buttons in a dialog. The count of exactly one also rules out a double press.
            QTest::keyClick(button, Qt::Key_Return);
            QVERIFY2(pressed.size() == 1, name);
        }
    }

    void onlyADoubleClickOpensAMasterForChange() {
        Screen s;
        s.master(QStringLiteral("D1"), QStringLiteral("E"), QStringLiteral("Dutta"));
        QVERIFY(s.open());
        auto* list = s.list();
        list->setFocus();
        list->setCurrentIndex(list->model()->index(0, 0));
        // Return and the activated signal are the other usual ways of opening a row, and neither
        // may unlock Modify.
        QTest::keyClick(list, Qt::Key_Return);
        emit list->activated(list->model()->index(0, 0));
        QVERIFY(!s.get("modify")->isEnabled());
        doubleClick(list, 0);
        QVERIFY(s.get("modify")->isEnabled());
        // The name is the first box to edit, the code being locked during a change.
        QTRY_COMPARE(QApplication::focusWidget(), s.get("name"));
    }

    void aStateCodeWithoutARowShowsNoState() {
        Screen s;
        s.master(QStringLiteral("A1"), QStringLiteral("E"), QStringLiteral("Anand"),
                 {{"statecode", "99"}, {"panno", "ABCPE1234F"}});
        // State code 77 has no entry in the state list, unlike 99 above, which is row 35.
        s.master(QStringLiteral("B1"), QStringLiteral("E"), QStringLiteral("Bose"),
                 {{"statecode", "77"}, {"state", "NOWHERE"}, {"panno", "ABCPE1234F"}});
        QVERIFY(s.open());
        s.pick(QStringLiteral("A1"));
        QCOMPARE(s.get<QComboBox>("state")->currentIndex(), 35);
        s.get<QPushButton>("cancel")->click();
        s.edit(QStringLiteral("B1"));
        // Index -1 means nothing selected. Falling back to a real row would give the master a
        // state it never had.
        QCOMPARE(s.get<QComboBox>("state")->currentIndex(), -1);
        s.get<QPushButton>("modify")->click();
        QVERIFY(s.env.messages.texts().isEmpty());
        // Modifying writes the empty selection, so 77 is not kept, and a missing state does not
        // hold up the save.
        QVERIFY(s.stored("B1")->text("statecode").isEmpty());
    }

    void theCategoryGridRefusesACodeTheYearWithdrew() {
        Screen s;
        QVERIFY(s.open());
        QTest::keyClick(s.get("ocode"), Qt::Key_F1);
        auto* grid = s.get<QTableView>("sections");
        int row = 0;
        while (cell(grid, row, 0) != u"R")
            ++row;
        emit grid->clicked(grid->model()->index(row, 0));
        QCOMPARE(s.env.messages.texts(),
                 QStringList{QStringLiteral("Section not available in this year")});
        // The refusal leaves the session and the title on the old category.
        QCOMPARE(s.env.session.xsec, QStringLiteral("E"));
        QCOMPARE(s.w->windowTitle(), QStringLiteral("Master Maintenance - Scrap - Code (E)"));
    }

    // A long list opens whole, and a save changes one row of it rather than the list.
    void aLongListTakesOneRowPerSave() {
        Screen s;
        const int count = 100000;
        {
            store::Tables t = s.env.company();
            // One transaction covers all the inserts, and the block ends it before the screen
            // opens and reads the table.
            store::Transaction tx(s.env.ctx.company());
            store::Inserter put(t, QStringLiteral("ot_mast"));
            // Names count down while codes count up: C0 is Party 100000 and the last code is Party
            // 1. The first row therefore tells which order the list is in.
            for (int i = 0; i < count; ++i)
                put.append(QVariantMap{{"year", s.env.session.xyear},
                                       {"ocode", QStringLiteral("C%1").arg(i)},
                                       {"section", "E"},
                                       {"name", QStringLiteral("Party %1").arg(count - i)}});
            tx.commit();
        }
        QVERIFY(s.open());
        auto* list = s.get<QTableView>("masters");
        QCOMPARE(list->model()->rowCount(), count);
        QCOMPARE(cell(list, 0, 0), QStringLiteral("Party 1"));
        s.get<QComboBox>("sortby")->setCurrentIndex(1);
        QCOMPARE(cell(list, 0, 1), QStringLiteral("C0"));

        // Attached after the change of sort order, so that only what the save does is counted.
        QSignalSpy resets(list->model(), &QAbstractItemModel::modelReset);
        QSignalSpy inserted(list->model(), &QAbstractItemModel::rowsInserted);
        s.type("ocode", QStringLiteral("A0"));
        s.type("name", QStringLiteral("aarti"));
        s.type("panno", QStringLiteral("ABCPE1234F"));
        s.get<QPushButton>("save")->click();
        QVERIFY(s.env.messages.texts().isEmpty());
        QCOMPARE(list->model()->rowCount(), count + 1);
        // No reset and a single insertion mean that the model placed the new row and did not load
        // the list again.
        QCOMPARE(resets.size(), 0);
        QCOMPARE(inserted.size(), 1);
        // Sorted by code, the new master comes first.
        QCOMPARE(cell(list, 0, 0), QStringLiteral("Aarti"));
    }
};

// The widgets and focus checks need the QApplication that this macro creates before it runs the
// slots above.
QTEST_MAIN(MastersOtmastTest)
#include "otmast_screen_test.moc"
