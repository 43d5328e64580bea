#include "ui/fixtures/ui_fixture.h"

#include "core/company/bank_master.h"
#include "core/transactions/adjustment.h"
#include "core/transactions/deposit_book.h"
#include "support/screen_keys.h"
#include "ui/common/list_model.h"
#include "ui/company/company_screens.h"
#include "ui/masters/master_screens.h"
#include "ui/shell/main_menu.h"
#include "ui/transactions/deposit_screen.h"
#include "ui/transactions/transaction_screens.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QPushButton>
#include <QSignalSpy>
#include <QTableView>

using namespace nimbral;
using ui::transactions::DepositScreen;

namespace {

struct Env : test::UiFixture {
    // Null until open() succeeds. The widget helpers below dereference it without a check, so a
    // test has to verify open() before using them.
    DepositScreen* w = nullptr;

    explicit Env(int xcat = 3) : UiFixture(QDate(2025, 6, 10)) {
        activate = true;
        ui::registerCompanyScreens(screens);
        ui::registerMasterScreens(screens);
        ui::registerTransactionScreens(screens);
        openWithCodeE();
        session.xcat = xcat;
    }
    void bank(const QString& code, const QString& name, const QString& address) {
        company::BankMaster(tables).add({code, name, address});
    }
    qint64 stored(const QString& dno, QDate date, qint64 tds,
                  const QString& section = QStringLiteral("E")) {
        store::Tables t = company();
        transactions::DepositEntry e;
        e.dno = dno;
        e.dpDate = date;
        e.bankName = QStringLiteral("Apex Bank");
        e.bankcode = QStringLiteral("0510001");
        e.challan = QStringLiteral("11");
        e.amounts.tds = Money::fromRupees(tds);
        return transactions::DepositBook(t, session.xccode, session.xyear, section).add(e);
    }
    // A collection of the code adjusted in full against the deposit.
    void adjust(const QString& ddno) {
        store::Tables t = company();
        const qint64 p = t.append(QStringLiteral("payment"),
                                  {{"ccode", session.xccode},
                                   {"year", session.xyear},
                                   {"dno", QStringLiteral("P") + ddno},
                                   {"date", QDate(2025, 5, 1)},
                                   {"section", QStringLiteral("E")},
                                   {"total_tds", QVariant::fromValue(Money::fromRupees(100))},
                                   {"adj_amt", QVariant::fromValue(Money())}});
        QVERIFY(transactions::Adjustment(t, session.xccode, session.xyear,
                                         transactions::AdjustScope::perCode(QStringLiteral("E")))
                    .adjust(ddno, p));
    }
    bool open() {
        if (!ctx.open(QStringLiteral("DEPOSIT"))) return false;
        w = qobject_cast<DepositScreen*>(top());
        return w != nullptr;
    }
    template <class T = QWidget> T* get(const char* name) { return test::get<T>(w, name); }
    QLineEdit* box(const char* name) { return test::box(w, name); }
    QString text(const char* name) { return test::text(w, name); }
    QComboBox* combo(const char* name) { return test::combo(w, name); }
    QTableView* list() { return test::table(w, "deposits"); }
    QStringList column(int c) { return test::column(list(), c); }
    void enter(const char* name, const QString& typed) { test::enter(w, name, typed); }
    void fill(const QString& dno, const QString& challan, qint64 tds) {
        box("dno")->setText(dno);
        box("challan")->setText(challan);
        box("tds")->setText(QString::number(tds));
    }
    void press(const char* name) { test::press(w, name); }
    void doubleClick(int row) { test::activateRow(list(), row); }
    QList<store::Row> deposits() { return company().select(QStringLiteral("dp_trans")); }
};

} // namespace

class TransactionsDepositTest : public QObject {
    Q_OBJECT
private slots:
    void opensOnTheCodeWithTheFirstBankAndTheListByDate() {
        Env env;
        env.bank(QStringLiteral("0510009"), QStringLiteral("Zenith Bank"), QStringLiteral("Fort"));
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        // The order of entry differs from the order of dates, so the list can only come out as A3,
        // B7 if it is sorted by date. Z1 has the earliest date of all but belongs to code L and
        // must stay out.
        env.stored(QStringLiteral("B7"), QDate(2025, 5, 2), 500);
        env.stored(QStringLiteral("A3"), QDate(2025, 4, 9), 700);
        env.stored(QStringLiteral("Z1"), QDate(2025, 4, 1), 900, QStringLiteral("L"));
        QVERIFY(env.open());
        QCOMPARE(env.w->windowTitle(), QStringLiteral("Challan deposit Scrap - Code (E)"));
        // The month starts at the first entry of the financial year, April, although today is in
        // June; it does not follow the date box.
        QCOMPARE(env.combo("month")->currentText(), QStringLiteral("April"));
        QCOMPARE(env.combo("month")->count(), 12);
        QCOMPARE(env.text("dp_date"), QStringLiteral("10/06/2025"));
        QCOMPARE(env.combo("bank_name")->currentText(), QStringLiteral("Zenith Bank"));
        QCOMPARE(env.text("bankcode"), QStringLiteral("0510009"));
        QCOMPARE(env.text("bank_add1"), QStringLiteral("Fort"));
        // The last number follows the order of entry within the code: A3 was stored after B7
        // despite its earlier date, and Z1, stored later still, is under another code.
        QCOMPARE(env.text("lastdno"), QStringLiteral("A3"));
        QCOMPARE(env.text("cheque"), QStringLiteral("0"));
        for (const char* f : {"cheque", "amount", "bank_add1", "lastdno"})
            QVERIFY2(env.box(f)->isReadOnly(), f);
        QStringList headings;
        for (int c = 0; c < env.list()->model()->columnCount(); ++c)
            headings << env.list()->model()->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headings,
                 (QStringList{"Document No", "Month", "Date of deposit", "BSR Code",
                              "Serial Number", "TDS", "Interest", "Others", "Total Deposit"}));
        QCOMPARE(env.column(0), (QStringList{"A3", "B7"}));
        QCOMPARE(env.column(8), (QStringList{"700", "500"}));
        QVERIFY(env.get("add")->isEnabled() && env.get("cancel")->isEnabled());
        QVERIFY(!env.get("modify")->isEnabled() && !env.get("delete")->isEnabled());
        // Focus may settle only once events have been processed, so the focus checks retry instead
        // of comparing once.
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
        QTest::keyClicks(env.box("dno"), QStringLiteral("ab1"));
        QCOMPARE(env.text("dno"), QStringLiteral("AB1"));

        // Another bank brings its code and address; the code can be typed over.
        env.combo("bank_name")->setCurrentIndex(1);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex(), so the
        // signal is sent by hand to make the screen react.
        emit env.combo("bank_name")->activated(1);
        QCOMPARE(env.text("bankcode"), QStringLiteral("0510001"));
        QCOMPARE(env.text("bank_add1"), QStringLiteral("Camp"));

        // Closing blanks the code, so the next per-code screen asks for one.
        QVERIFY(env.w->close());
        QVERIFY(env.session.xsec.isEmpty());
        // With no code in the session the selection screen comes up instead, and xsecselc keeps
        // the name of the screen that was asked for. Env::open() would report failure here because
        // the top widget is no DepositScreen.
        QVERIFY(env.ctx.open(QStringLiteral("DEPOSIT")));
        QCOMPARE(env.top()->objectName(), QStringLiteral("secselc"));
        QCOMPARE(env.session.xsecselc, QStringLiteral("DEPOSIT"));
    }

    void entersARunOfDepositsFromTheKeyboard() {
        Env env;
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        QVERIFY(env.open());
        env.enter("dno", QStringLiteral("d1"));
        QVERIFY(env.messages.texts().isEmpty());
        QTRY_COMPARE(QApplication::focusWidget(), env.get("month"));
        env.combo("month")->setCurrentIndex(2);
        // The serial number takes five characters, so the sixth typed digit is dropped: 123456
        // becomes 12345.
        env.enter("challan", QStringLiteral("123456"));
        QCOMPARE(env.text("challan"), QStringLiteral("12345"));
        struct Part {
            const char* box;
            const char* typed;
        };
        // The total is the sum of the six parts: 1000 + 0 + 40 + 200 + 15 + 0 = 1255.
        for (const Part& p : {Part{"tds", "1000"}, Part{"surcharge", "0"}, Part{"cess", "40"},
                              Part{"fee", "200"}, Part{"interest", "15"}, Part{"others", "0"}})
            env.enter(p.box, QString::fromLatin1(p.typed));
        QCOMPARE(env.text("amount"), QStringLiteral("1255"));
        env.get("add")->setFocus(Qt::TabFocusReason);
        // Return on the focused button has to work like a click, so that a whole deposit can be
        // entered without the mouse.
        QTest::keyClick(env.get("add"), Qt::Key_Return);
        QVERIFY(env.messages.texts().isEmpty());
        auto rows = env.deposits();
        QCOMPARE(rows.size(), 1);
        QCOMPARE(rows[0].text("dno"), QStringLiteral("D1"));
        // Months are stored counting from April as 1, so combo index 2, June, becomes 3.
        QCOMPARE(rows[0].number("month"), 3);
        QCOMPARE(rows[0].money("amount"), Money::fromRupees(1255));
        QCOMPARE(rows[0].money("fee"), Money::fromRupees(200));
        QCOMPARE(rows[0].text("bank_name"), QStringLiteral("Apex Bank"));
        QCOMPARE(rows[0].text("bankcode"), QStringLiteral("0510001"));
        QCOMPARE(rows[0].text("bank_add1"), QStringLiteral("Camp"));
        QCOMPARE(rows[0].text("challan"), QStringLiteral("12345"));
        QCOMPARE(rows[0].text("section"), QStringLiteral("E"));
        QCOMPARE(env.text("lastdno"), QStringLiteral("D1"));
        QCOMPARE(env.column(0), QStringList{"D1"});
        // Number, serial and amounts are cleared; month, date and bank stay.
        QVERIFY(env.text("dno").isEmpty() && env.text("challan").isEmpty());
        // The amounts go back to "0" rather than to an empty text, unlike the number and the
        // serial.
        QCOMPARE(env.text("tds"), QStringLiteral("0"));
        QCOMPARE(env.text("amount"), QStringLiteral("0"));
        QCOMPARE(env.combo("month")->currentText(), QStringLiteral("June"));
        QCOMPARE(env.text("bankcode"), QStringLiteral("0510001"));
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
    }

    void documentNumberIsCheckedAsMonthIsReached() {
        Env env;
        env.stored(QStringLiteral("D10"), QDate(2025, 5, 2), 500, QStringLiteral("L"));
        QVERIFY(env.open());
        struct Case {
            QString dno;
            ui::MessageKind kind;
            QString title;
            QString message;
        };
        for (const Case& c :
             {Case{"", ui::MessageKind::Stop, "NIMBRAL", "Document no can't be blank "},
              Case{"e4", ui::MessageKind::Information, "NIMBRAL",
                   "Document no starting with \"E\" is reserved for EXCEL Import"},
              Case{"d10", ui::MessageKind::Stop, "NIMBRAL",
                   "This document already exists in section L"},
              Case{"d1", ui::MessageKind::Information, "", ""}}) {
            env.messages.clear();
            env.enter("dno", c.dno);
            if (c.message.isEmpty()) {
                QVERIFY(env.messages.texts().isEmpty());
                QTRY_COMPARE(QApplication::focusWidget(), env.get("month"));
                continue;
            }
            QCOMPARE(env.messages.texts(), QStringList{c.message});
            QCOMPARE(env.messages.shown[0].kind, c.kind);
            QCOMPARE(env.messages.shown[0].title, c.title);
            QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));
        }
    }

    void addRefusesInOneStopMessage() {
        Env env;
        env.stored(QStringLiteral("D10"), QDate(2025, 5, 2), 500, QStringLiteral("L"));
        QVERIFY(env.open());
        // No bank master: a collector other than the Central Government is refused.
        env.fill(QStringLiteral("D10"), QStringLiteral("5"), 100);
        env.press("add");
        // All complaints come in a single message, one per line with a leading "=>", in the order
        // number, bank name, BSR code. The focus then goes to the first field at fault, here the
        // number.
        QCOMPARE(env.messages.texts(),
                 QStringList{"=> This document already exists in section L\n=> Name of Bank "
                             "Empty\n=> BSR code of Bank Empty or not proper "});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Stop);
        QTRY_COMPARE(QApplication::focusWidget(), env.get("dno"));

        struct Case {
            const char* what;
            QString bsr;
            QString date;
            QString message;
            const char* focus;
        };
        // This Env lives until the end of the test, so its screen is closed before the second Env
        // opens one and the focus is checked there.
        env.w->close();
        Env gov(2);
        gov.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        QVERIFY(gov.open());
        // Texts are compared to the letter, and category 2 gets a slightly different BSR wording
        // from category 3 above. Six digits are one short of the seven-digit code that passes, and
        // 11/06/2025 is a day after the fixture's today. A date years back is accepted, so the
        // date is limited only towards the future here.
        for (const Case& c :
             {Case{"six digits", "051000", "10/06/2025", "=> BSR code of Bank Empty  or not proper",
                   "bankcode"},
              Case{"tomorrow", "0510001", "11/06/2025", "=> Check Date of Tax Deposit", "dp_date"},
              Case{"years back", "0510001", "15/04/2019", "", nullptr}}) {
            gov.messages.clear();
            // D1 can be filled in again each round because the refused attempts stored nothing.
            gov.fill(QStringLiteral("D1"), QStringLiteral("5"), 100);
            gov.box("bankcode")->setText(c.bsr);
            gov.box("dp_date")->setText(c.date);
            gov.press("add");
            QCOMPARE(gov.messages.texts(),
                     c.message.isEmpty() ? QStringList{} : QStringList{c.message});
            if (c.focus) QTRY_COMPARE(QApplication::focusWidget(), gov.get(c.focus));
        }
        // Of the three attempts only the last was stored, which shows that a refusal leaves the
        // table untouched.
        QCOMPARE(gov.deposits().size(), 1);
        QCOMPARE(gov.deposits()[0].date("dp_date"), QDate(2019, 4, 15));
    }

    // Every date box of the program is made by the entry form: an impossible date is told as
    // such on leaving, where a screen's own rule would have called it blank.
    void anImpossibleDateIsToldAndKeptUntilMended() {
        Env env;
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        QVERIFY(env.open());
        for (const char* typed : {"31022025", "1206"}) {
            env.messages.clear();
            env.enter("dp_date", QString::fromLatin1(typed));
            const QString shown = env.box("dp_date")->displayText().trimmed();
            QCOMPARE(env.messages.texts(),
                     QStringList{shown + " is not a date: type it as dd/mm/yyyy."});
            QTRY_COMPARE(QApplication::focusWidget(), env.get("dp_date"));
        }
        env.messages.clear();
        env.enter("dp_date", QStringLiteral("09062025"));
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.text("dp_date"), QStringLiteral("09/06/2025"));
        QVERIFY(QApplication::focusWidget() != env.get("dp_date"));
    }

    void centralGovernmentStoresADepositWithNoBank() {
        Env env(1);
        QVERIFY(env.open());
        // No bank was added to the master, so the combo is empty and the deposit below goes in
        // with blank bank fields. Category 3 is refused for the same input.
        QCOMPARE(env.combo("bank_name")->count(), 0);
        env.fill(QStringLiteral("D1"), QStringLiteral("5"), 100);
        env.press("add");
        QVERIFY(env.messages.texts().isEmpty());
        const auto rows = env.deposits();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].text("bank_name").isEmpty() && rows[0].text("bankcode").isEmpty());

        // Numbers kept for imports are refused on Add too.
        env.fill(QStringLiteral("E9"), QStringLiteral("5"), 100);
        // The number was set without leaving its box, so this refusal comes from Add itself and
        // not from the check on the way to the month.
        env.press("add");
        QCOMPARE(env.messages.texts(),
                 QStringList{"Document no starting with \"E\" is reserved for EXCEL Import"});
        QCOMPARE(env.deposits().size(), 1);
    }

    void feeAndCodeFollowTheLawOfTheYear() {
        struct Case {
            QString year, fee, title;
        };
        for (const Case& c :
             {Case{"2026-27", "Fee-u/s 234E", "Challan deposit Scrap - Code (E)"},
              Case{"2027-28", "Fee-u/s 427", "Challan deposit Scrap - Code (E 1073 394(1))"}}) {
            Env env;
            env.session.xyear = c.year;
            QVERIFY(env.open());
            QCOMPARE(env.w->windowTitle(), c.title);
            QString caption;
            for (QLabel* l : env.w->findChildren<QLabel*>())
                if (l->buddy() == env.box("fee")) caption = l->text();
            QCOMPARE(caption, c.fee);
        }
    }

    void governmentCollectorStoresABookEntryWithItsForm24gReceipt() {
        Env env(2); // S - State Government
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        QVERIFY(env.open());
        auto* book = env.get<QCheckBox>("book_entry");
        QVERIFY(book && !book->isHidden());
        QCOMPARE(book->text(), QStringLiteral("Book entry (Form 24G)"));
        book->setChecked(true);
        QVERIFY(!env.combo("bank_name")->isEnabled());
        QVERIFY(env.text("bankcode").isEmpty());
        env.fill(QStringLiteral("G1"), QStringLiteral("5"), 100);
        env.box("bankcode")->setText(QStringLiteral("765432"));
        env.press("add");
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral("=> Enter the 7 digit Form 24G receipt number")});
        QVERIFY(env.deposits().isEmpty());
        env.messages.shown.clear();
        env.box("bankcode")->setText(QStringLiteral("7654321"));
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList());
        const auto rows = env.deposits();
        QCOMPARE(rows.size(), 1);
        QVERIFY(rows[0].logical("book_entry"));
        QCOMPARE(rows[0].text("bankcode"), QStringLiteral("7654321"));
        QVERIFY(rows[0].text("bank_name").isEmpty());

        // Loaded again it shows as a book entry; unticked, the bank comes back.
        book->setChecked(false);
        env.doubleClick(0);
        QVERIFY(book->isChecked());
        QVERIFY(!env.combo("bank_name")->isEnabled());
        QCOMPARE(env.text("bankcode"), QStringLiteral("7654321"));
        book->setChecked(false);
        QCOMPARE(env.combo("bank_name")->currentText(), QStringLiteral("Apex Bank"));
        QCOMPARE(env.text("bankcode"), QStringLiteral("0510001"));
    }

    void bookEntryIsNotOfferedToOtherCollectors() {
        Env env(9); // K - Company
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        QVERIFY(env.open());
        auto* book = env.get<QCheckBox>("book_entry");
        QVERIFY(book && book->isHidden());
        // Even ticked behind the screen's back, the deposit goes in as a bank deposit.
        book->setChecked(true);
        env.fill(QStringLiteral("K1"), QStringLiteral("5"), 100);
        env.press("add");
        QCOMPARE(env.messages.texts(), QStringList());
        const auto rows = env.deposits();
        QCOMPARE(rows.size(), 1);
        QVERIFY(!rows[0].logical("book_entry"));
        QCOMPARE(rows[0].text("bank_name"), QStringLiteral("Apex Bank"));
    }

    void changeMayRaiseButNotLowerTheTotal() {
        Env env;
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        env.stored(QStringLiteral("D1"), QDate(2025, 5, 2), 1000);
        env.stored(QStringLiteral("D2"), QDate(2025, 5, 9), 300);
        QVERIFY(env.open());
        env.doubleClick(0);
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.text("dno"), QStringLiteral("D1"));
        QCOMPARE(env.text("amount"), QStringLiteral("1000"));
        QVERIFY(env.box("dno")->isReadOnly());
        QVERIFY(!env.get("add")->isEnabled());
        QVERIFY(env.get("modify")->isEnabled() && env.get("delete")->isEnabled());

        // 900 is below the stored total of 1000. The refusal also abandons the edit: the form
        // returns to entering a new deposit and the stored row keeps its 1000.
        env.enter("tds", QStringLiteral("900"));
        env.press("modify");
        QCOMPARE(env.messages.texts(), QStringList{"Amount can't be less than previous amount !"});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Stop);
        QVERIFY(env.get("add")->isEnabled() && !env.box("dno")->isReadOnly());
        QVERIFY(env.text("dno").isEmpty());
        QCOMPARE(env.text("tds"), QStringLiteral("0"));
        QCOMPARE(env.deposits()[0].number("tds"), 1000);

        // A change moves one row, in its place by date; nothing reloads.
        QSignalSpy resets(env.list()->model(), &QAbstractItemModel::modelReset);
        env.messages.clear();
        env.doubleClick(0);
        env.enter("tds", QStringLiteral("1100"));
        // The new date moves D1 behind D2 of 9 May, so the rows have to change places. The spy was
        // set up after the screen had loaded and therefore counts only resets caused by this
        // change.
        env.box("dp_date")->setText(QStringLiteral("20/05/2025"));
        env.press("modify");
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(env.deposits()[0].number("tds"), 1100);
        QCOMPARE(env.column(0), (QStringList{"D2", "D1"}));
        QCOMPARE(env.column(8), (QStringList{"300", "1100"}));
        QCOMPARE(resets.count(), 0);
        QVERIFY(env.get("add")->isEnabled());

        // A bank gone from the master is kept when the deposit is rewritten.
        company::BankMaster(env.tables).remove(QStringLiteral("0510001"));
        // D1 is at row 1 now, after its date was changed.
        env.doubleClick(1);
        QCOMPARE(env.combo("bank_name")->currentText(), QStringLiteral("Apex Bank"));

        // Modify warns with the same lines, from the bank on.
        env.box("challan")->clear();
        env.press("modify");
        QCOMPARE(env.messages.texts(), QStringList{"=> Bank Challan no can't be Blank "});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Warning);
        // After this warning the deposit stays loaded for correction, whereas the Stop for a
        // lowered total emptied the form.
        QVERIFY(env.get("modify")->isEnabled());

        // D1 is still loaded, so it is the one deleted, even with its challan box blank. The
        // single message counted below is the warning from Modify, as the list was not cleared in
        // between.
        env.press("delete");
        QCOMPARE(env.deposits().size(), 1);
        QCOMPARE(env.column(0), QStringList{"D2"});
        QCOMPARE(env.messages.texts().size(), 1); // deleted without a question
    }

    void adjustedDepositOpensRestrictedAndIsNotDeleted() {
        Env env;
        env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"), QStringLiteral("Camp"));
        env.stored(QStringLiteral("D1"), QDate(2025, 5, 2), 1000);
        env.stored(QStringLiteral("D2"), QDate(2025, 5, 9), 300);
        env.adjust(QStringLiteral("D1"));
        QVERIFY(env.open());
        // The list names the months.
        QCOMPARE(env.column(1), (QStringList{"April", "April"}));
        // Enter on a row loads it as a double-click does.
        env.list()->setFocus();
        env.list()->setCurrentIndex(env.list()->model()->index(0, 0));
        QTest::keyClick(env.list(), Qt::Key_Return);
        QCOMPARE(env.messages.texts(),
                 QStringList{"This Document is already adjusted !,You can only modify "
                             "\"DATE\",\"BSR Code\",\"Challan No.\""});
        QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Stop);
        QVERIFY(!env.get("delete")->isEnabled() && env.get("modify")->isEnabled());
        QVERIFY(!env.combo("month")->isEnabled());
        for (const char* f : {"tds", "surcharge", "cess", "fee", "interest", "others"})
            QVERIFY2(env.box(f)->isReadOnly() && !env.box(f)->isEnabled(), f);
        // A click on an amount leaves the typing where it was.
        QTRY_COMPARE(QApplication::focusWidget(), env.box("dp_date"));
        env.box("bankcode")->setFocus(Qt::MouseFocusReason);
        QTest::mouseClick(env.box("tds"), Qt::LeftButton);
        QCoreApplication::processEvents();
        QCOMPARE(QApplication::focusWidget(), env.box("bankcode"));
        for (const char* f : {"dp_date", "bankcode", "challan"})
            QVERIFY2(!env.box(f)->isReadOnly(), f);
        env.box("challan")->setText(QStringLiteral("77"));
        env.press("modify");
        QCOMPARE(env.deposits()[0].text("challan"), QStringLiteral("77"));
        QVERIFY(!env.box("tds")->isReadOnly() && env.combo("month")->isEnabled());

        // Adjusted after it was loaded: the delete is refused.
        env.messages.clear();
        env.doubleClick(1);
        QVERIFY(env.get("delete")->isEnabled());
        env.adjust(QStringLiteral("D2"));
        env.press("delete");
        QCOMPARE(env.messages.texts(), QStringList{"This Document is already adjusted !"});
        QCOMPARE(env.deposits().size(), 2);
        QVERIFY(env.get("add")->isEnabled());
    }

    void aYearOfFiveThousandDepositsChangesOneRow() {
        // Category 1 is needed because the deposits below have no bank, and Modify has to accept
        // one of them without complaint.
        Env env(1);
        {
            store::Tables t = env.company();
            // One transaction spans all 5000 inserts and is committed before the screen opens; the
            // block also ends the local store objects by then.
            store::Transaction tx(env.ctx.company());
            transactions::DepositBook book(t, env.session.xccode, env.session.xyear,
                                           QStringLiteral("E"));
            transactions::DepositEntry e;
            e.challan = QStringLiteral("1");
            e.amounts.tds = Money::fromRupees(10);
            for (int i = 0; i < 5000; ++i) {
                e.dno = QStringLiteral("N%1").arg(i);
                // Spreads the deposits over 60 days, 1 April to 30 May, so more than 80 share each
                // date and the sort meets many ties.
                e.dpDate = QDate(2025, 4, 1).addDays(i % 60);
                book.add(e);
            }
            tx.commit();
        }
        QVERIFY(env.open());
        QCOMPARE(env.list()->model()->rowCount(), 5000);
        QSignalSpy resets(env.list()->model(), &QAbstractItemModel::modelReset);
        env.doubleClick(0);
        env.enter("tds", QStringLiteral("20"));
        env.press("modify");
        QVERIFY(env.messages.texts().isEmpty());
        QCOMPARE(resets.count(), 0);
        QCOMPARE(env.list()->model()->rowCount(), 5000);
        // The changed deposit must still be the current row. Its date did not change, so it keeps
        // its place at the top.
        QCOMPARE(ui::currentKey(env.list()), env.deposits()[0].recno());
    }

    void menuSendsACollectorWithoutBankCodesToTheBankMaster() {
        struct Case {
            int xcat;
            bool banks;
            const char* opened;
        };
        // Each case gets its own Env, so banks and messages do not carry over. Only category 3
        // without banks is diverted to the bank master; one bank is enough to avoid that, and
        // category 2 does not need any.
        for (const Case& c :
             {Case{3, false, "bankmaster"}, Case{3, true, "secselc"}, Case{2, false, "secselc"}}) {
            Env env(c.xcat);
            // Env starts with code "E" in the session; it is cleared so that the menu has to ask
            // for a code.
            env.session.xsec.clear();
            if (c.banks)
                env.bank(QStringLiteral("0510001"), QStringLiteral("Apex Bank"),
                         QStringLiteral("Camp"));
            QMenuBar bar;
            ui::MainMenu menu(env.ctx, &bar, {});
            menu.refresh();
            const auto found = bar.findChildren<QAction*>(QStringLiteral("DEPOSIT"));
            QCOMPARE(found.size(), 1);
            found.first()->trigger();
            // The screen asked for is remembered in the diverted case too, not just when the code
            // selection opens.
            QCOMPARE(env.session.xsecselc, QStringLiteral("DEPOSIT"));
            QCOMPARE(env.top()->objectName(), QString::fromLatin1(c.opened));
            if (c.banks || c.xcat <= 2) {
                QVERIFY(env.messages.texts().isEmpty());
                continue;
            }
            QCOMPARE(env.messages.texts(),
                     QStringList{"Bank Code master has no entry , first add Bank Code"});
            QCOMPARE(env.messages.shown[0].kind, ui::MessageKind::Question);
        }
    }
};

QTEST_MAIN(TransactionsDepositTest)
#include "deposit_screen_test.moc"
