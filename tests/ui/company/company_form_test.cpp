#include "ui/fixtures/company_fixture.h"

#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "support/screen_keys.h"
#include "ui/company/company_form.h"

#include <QStatusBar>

using namespace nimbral;
using nimbral::test::CompanyFixture;
using nimbral::test::UiFixture;

namespace {

using test::box;
using test::button;
using test::combo;
using test::fill;
using test::leave;

void fillValid(QWidget* form) {
    fill(form, {{"ccode", "ABC12"},
                {"cname", "ACME TRADERS"},
                {"cpin", "411001"},
                {"cfax", "020"},
                {"ctele", "24445555"},
                {"c_r_tele", "9800000000"},
                {"c1", "tax@acme.example"},
                {"tan_no", "PNEA12345B"},
                {"cpan_no", "AAACA1234F"},
                {"c_r_pan", "ABCPD1234E"},
                {"userid", "CPCID"},
                {"password", "Cpc#Secret1"},
                {"itpassword", "It#Secret2"}});
}

} // namespace

class CompanyFormTest : public QObject {
    Q_OBJECT
private slots:
    void newCompanyIsSavedForThreeYearsAndLeavesNoCompanyOpen() {
        CompanyFixture f;
        f.session.xyear = QStringLiteral("2024-25");
        f.session.xchoice = 1;
        QPointer<QWidget> form = f.open(QStringLiteral("ncomp"));
        QCOMPARE(form->windowTitle(), QStringLiteral("New Company"));
        QVERIFY(box(form, "ccode")->isEnabled());
        QVERIFY(!button(form, "cancel")->isHidden());
        QCOMPARE(combo(form, "cat")->currentText(), QStringLiteral("K - Company"));
        QCOMPARE(combo(form, "cstate")->currentText(), QStringLiteral("DELHI"));
        QCOMPARE(box(form, "password")->echoMode(), QLineEdit::Password);
        QCOMPARE(box(form, "itpassword")->echoMode(), QLineEdit::Password);
        fillValid(form);
        combo(form, "cstate")->setCurrentText(QStringLiteral("OTHERS"));
        combo(form, "c_r_state")->setCurrentText(QStringLiteral("LADAKH"));
        button(form, "save")->click();

        QVERIFY(f.messages.shown.isEmpty());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!form);
        company::CompanyRegister reg(f.tables, f.work, f.credentials);
        for (const QString& y : company::CompanyRegister::afreshYears())
            QVERIFY(reg.hasRecord(QStringLiteral("ABC12"), y));
        QVERIFY(!reg.hasRecord(QStringLiteral("ABC12"), QStringLiteral("2024-25")));
        const auto row = *f.tables.first(QStringLiteral("company"));
        QCOMPARE(row.text(QStringLiteral("cstatecode")), QStringLiteral("99"));
        QCOMPARE(row.text(QStringLiteral("c_r_stcode")), QStringLiteral("37"));
        // Closing ran the quiet rebuild and left no company open.
        auto db = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
        QVERIFY(store::Tables(*db).hasTag(QStringLiteral("payment"), QStringLiteral("yeardno")));
        QVERIFY(f.session.xccode.isEmpty());
        QCOMPARE(f.session.xchoice, 0);
        QVERIFY(f.changes > 0);
    }

    void failedChecksShowOneMessageAndMoveTheFocus() {
        CompanyFixture f;
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        fill(form, {{"cpin", "411001"},
                    {"cfax", "020"},
                    {"ctele", "1"},
                    {"c_r_tele", "2"},
                    {"c1", "a@b.example"},
                    {"cpan_no", "AAACA1234F"},
                    {"c_r_pan", "ABCPD1234E"}});
        button(form, "save")->click();
        QCOMPARE(f.messages.shown.size(), 1);
        QCOMPARE(f.messages.shown.first().kind, ui::MessageKind::Warning);
        QCOMPARE(f.messages.shown.first().text,
                 QStringLiteral(
                     "=> Code can't be Blank \n=> Name can't be Blank\n=> TAN Number is Blank"));
        QCOMPARE(form->focusWidget(), box(form, "ccode"));
        QVERIFY(f.tables.count(QStringLiteral("company")) == 0);

        // A well-formed TAN of the wrong shape is told after the collected message.
        f.messages.clear();
        fillValid(form);
        box(form, "tan_no")->setText(QStringLiteral("PNE123456B"));
        button(form, "save")->click();
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral(" TAN is not in Proper Format XXXX11111X")});
        QCOMPARE(form->focusWidget(), box(form, "tan_no"));
        QVERIFY(f.tables.count(QStringLiteral("company")) == 0);
    }

    void responsiblePersonsEmailIsOptionalCheckedAndStoredInSmallLetters() {
        CompanyFixture f;
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        QLineEdit* email = box(form, "c_r_email");
        QVERIFY(email);
        fillValid(form);
        email->setText(QStringLiteral("ravi.acme"));
        button(form, "save")->click();
        QCOMPARE(
            f.messages.texts(),
            QStringList{QStringLiteral("=> Enter proper Email address of the Responsible Person")});
        QCOMPARE(form->focusWidget(), email);
        QVERIFY(f.tables.count(QStringLiteral("company2")) == 0);

        f.messages.clear();
        email->setText(QStringLiteral("Ravi@Acme.Example"));
        button(form, "save")->click();
        QCOMPARE(f.messages.texts(), QStringList());
        const auto row = *f.tables.first(QStringLiteral("company2"));
        QCOMPARE(row.text(QStringLiteral("c_r_email")), QStringLiteral("ravi@acme.example"));
    }

    void ainOfAGovernmentCollectorIsSevenCharacters() {
        CompanyFixture f;
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        fillValid(form);
        combo(form, "cat")->setCurrentIndex(0); // A - Central Government
        QLineEdit* ain = box(form, "c22");
        QVERIFY(ain->isEnabled());
        QCOMPARE(ain->maxLength(), 7);
        ain->setText(QStringLiteral("12345"));
        button(form, "save")->click();
        QCOMPARE(f.messages.texts(),
                 QStringList{QStringLiteral("=> AIN Reg No must be of 7 characters")});
        QCOMPARE(form->focusWidget(), ain);
        f.messages.clear();
        ain->setText(QStringLiteral("1234567"));
        button(form, "save")->click();
        QCOMPARE(f.messages.texts(), QStringList());
        QCOMPARE(f.tables.first(QStringLiteral("company2"))->text(QStringLiteral("c22")),
                 QStringLiteral("1234567"));
    }

    void enteringAndLeavingRules() {
        CompanyFixture f;
        f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        box(form, "ccode")->setText(QStringLiteral("ABC12"));
        test::sendFocus(box(form, "cname"), QEvent::FocusIn);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("This code is already entered")});
        QCOMPARE(form->focusWidget(), box(form, "ccode"));
        QCOMPARE(form->findChild<QStatusBar*>(QStringLiteral("statusbar"))->currentMessage(),
                 QStringLiteral("Enter Name of Company"));
        // A field without help of its own clears the line.
        test::sendFocus(box(form, "cadd1"), QEvent::FocusIn);
        QCOMPARE(form->findChild<QStatusBar*>(QStringLiteral("statusbar"))->currentMessage(),
                 QString());

        f.messages.clear();
        box(form, "cadd1")->setText(QStringLiteral("12 mg road"));
        leave(box(form, "cadd1"));
        QCOMPARE(box(form, "cadd1")->text(), QStringLiteral("12 Mg Road"));
        QCOMPARE(box(form, "c_r_add1")->text(), QStringLiteral("12 Mg Road"));
        box(form, "c1")->setText(QStringLiteral("Tax@ACME.example"));
        leave(box(form, "c1"));
        QCOMPARE(box(form, "c1")->text(), QStringLiteral("tax@acme.example"));

        box(form, "c14")->setText(QStringLiteral("27AAACA1234F1Z"));
        leave(box(form, "c14"));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Please enter proper GSTN No.")});
        QCOMPARE(form->focusWidget(), combo(form, "n2"));
        combo(form, "n2")->setCurrentIndex(1);
        leave(combo(form, "n2"));
        QVERIFY(box(form, "c14")->text().isEmpty());
        QVERIFY(!box(form, "c14")->isEnabled());

        f.messages.clear();
        box(form, "cpin")->setText(QStringLiteral("4110"));
        test::sendFocus(combo(form, "cstate"), QEvent::FocusIn);
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("Enter valid Pin Code")});
        QCOMPARE(form->focusWidget(), box(form, "cpin"));

        // The return takes only the digits of a telephone: nothing else can be typed.
        for (const char* phone : {"ctele", "cfax", "c_r_fax", "c_r_tele"}) {
            box(form, phone)->clear();
            QTest::keyClicks(box(form, phone), QStringLiteral("03-3ab 9"));
            QCOMPARE(box(form, phone)->text(), QStringLiteral("0339"));
        }
    }

    void categoryDecidesTheGovernmentFields() {
        CompanyFixture f;
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        QVERIFY(!box(form, "c18")->isEnabled());
        QComboBox* cat = combo(form, "cat");
        cat->setCurrentText(QStringLiteral("D - Statutory Body  - Central Government"));
        for (const char* name : {"c18", "c19", "c16", "c20", "c21", "c22"})
            QVERIFY2(box(form, name)->isEnabled(), name);
        QVERIFY(combo(form, "n1")->isEnabled());
        box(form, "c18")->setText(QStringLiteral("Pao1"));
        cat->setCurrentText(QStringLiteral("S - State Government"));
        QVERIFY(!box(form, "c18")->isEnabled());
        fillValid(form);
        button(form, "save")->click();
        const auto row = *f.tables.first(QStringLiteral("company2"));
        QCOMPARE(row.text(QStringLiteral("c24")), QStringLiteral("S"));
        QCOMPARE(row.text(QStringLiteral("c18")), QString());
        QCOMPARE(row.number(QStringLiteral("n1")), 0);
    }

    void modifyShowsTheRecordAndDeleteAsks() {
        CompanyFixture f;
        f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
        f.session.xccode = QStringLiteral("ABC12");
        f.session.xchoice = 2;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        QCOMPARE(form->windowTitle(), QStringLiteral("Modify Company"));
        QVERIFY(!box(form, "ccode")->isEnabled());
        QVERIFY(button(form, "cancel")->isHidden());
        QCOMPARE(box(form, "password")->text(), QStringLiteral("Cpc#Secret1"));
        QCOMPARE(combo(form, "cstate")->currentText(), QStringLiteral("MAHARASHTRA"));
        box(form, "password")->setText(QStringLiteral("Changed#3"));
        button(form, "save")->click();
        company::CompanyRegister reg(f.tables, f.work, f.credentials);
        // Credentials go into every year the code is kept for.
        QCOMPARE(reg.load(QStringLiteral("ABC12"), company::CompanyRegister::afreshYears().first())
                     .details.password,
                 QStringLiteral("Changed#3"));

        for (const bool yes : {false, true}) {
            f.messages.clear();
            f.messages.answers = {yes};
            f.session.xccode = QStringLiteral("ABC12");
            f.session.xchoice = 3;
            QWidget* del = f.open(QStringLiteral("ncomp"));
            QCOMPARE(del->windowTitle(), QStringLiteral("Delete Company"));
            QCOMPARE(button(del, "save")->text(), QStringLiteral("Delete"));
            button(del, "save")->click();
            QCOMPARE(f.messages.texts(), (QStringList{QStringLiteral("Are you Sure "),
                                                      yes ? QStringLiteral("Record Deleted")
                                                          : QStringLiteral("Record Not Deleted")}));
            QVERIFY(f.messages.shown[0].defaultNo);
            QCOMPARE(reg.hasRecord(QStringLiteral("ABC12"), QStringLiteral("2026-27")), !yes);
            QVERIFY(reg.hasRecord(QStringLiteral("ABC12"), QStringLiteral("2027-28")));
        }
        // The deleted year's form finds nothing to show.
        f.messages.clear();
        f.session.xccode = QStringLiteral("ABC12");
        f.session.xchoice = 2;
        QWidget* gone = f.open(QStringLiteral("ncomp"));
        QCOMPARE(f.messages.texts(), QStringList{QStringLiteral("This code does not exist !")});
        QVERIFY(box(gone, "cname")->text().isEmpty());
    }

    void modifyOfARecordChangedByAnotherUserShowsItAgain() {
        CompanyFixture f;
        f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
        f.session.xccode = QStringLiteral("ABC12");
        f.session.xchoice = 2;
        QPointer<QWidget> form = f.open(QStringLiteral("ncomp"));
        const auto row =
            f.tables.first(QStringLiteral("company"),
                           store::Where::equals({{"ccode", "ABC12"}, {"year", f.session.xyear}}));
        f.tables.update(QStringLiteral("company"), row->recno(),
                        {{"cname", QStringLiteral("ACME BY ANOTHER")}});
        box(form, "cname")->setText(QStringLiteral("ACME MINE"));
        button(form, "save")->click();
        QCOMPARE(f.messages.texts(), QStringList{store::kChangedByAnotherUser});
        QVERIFY(form);
        QCOMPARE(box(form, "cname")->text(), QStringLiteral("ACME BY ANOTHER"));
        button(form, "save")->click();
        QVERIFY(!form || form->isHidden());
        company::CompanyRegister reg(f.tables, f.work, f.credentials);
        QCOMPARE(reg.load(QStringLiteral("ABC12"), f.session.xyear).details.cname,
                 QStringLiteral("ACME BY ANOTHER"));
    }

    // Covers a code that no year holds any more but whose own tables still have rows. The same
    // question precedes both outcomes, so the loop runs the whole case once for each answer, each
    // time from a new fixture.
    void recreatingOverKeptDataAsksFirst() {
        for (const bool overwrite : {false, true}) {
            CompanyFixture f;
            f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
            {
                // The inner block gives up its handle on the company's database before the years
                // are deleted and the form opens it again.
                auto cdb = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
                store::Tables(*cdb).append(QStringLiteral("ot_mast"),
                                           {{QStringLiteral("ocode"), QStringLiteral("M1")}});
            }
            company::CompanyRegister reg(f.tables, f.work, f.credentials);
            // Removes the code from every year it was saved for. The ot_mast row stays in the
            // company's own database, and that row is what the form finds later.
            for (const QString& y : company::CompanyRegister::afreshYears())
                reg.deleteCompany(QStringLiteral("ABC12"), y);
            f.messages.answers = {overwrite};
            f.session.xchoice = 1;
            QPointer<QWidget> form = f.open(QStringLiteral("ncomp"));
            fillValid(form);
            button(form, "save")->click();
            QCOMPARE(f.messages.texts(),
                     QStringList{QStringLiteral(
                         "Some Data related to this Code was previously entered,which was Deleted "
                         "later on, still exist. Overwrite it ")});
            QCOMPARE(f.messages.shown.first().kind, ui::MessageKind::Question);
            // No: one pair back for the session year only; Yes: the three years afresh.
            QCOMPARE(f.tables.count(QStringLiteral("company")), overwrite ? 3 : 1);
            QVERIFY(reg.hasRecord(QStringLiteral("ABC12"), f.session.xyear));
            auto cdb = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
            // The M1 row tells whether the tables were replaced: it is gone after Yes and still
            // there after No.
            QCOMPARE(store::Tables(*cdb).count(QStringLiteral("ot_mast")), overwrite ? 0 : 1);
        }
    }

    // The code's tables exist here, but without rows and without a company record. Existence alone
    // must not bring up the overwrite question, so the save goes through silently and writes all
    // three years.
    void emptyTablesLeftBehindAreNoKeptData() {
        CompanyFixture f;
        store::createCompanyTables(f.work, QStringLiteral("ABC12"));
        f.session.xchoice = 1;
        QPointer<QWidget> form = f.open(QStringLiteral("ncomp"));
        fillValid(form);
        button(form, "save")->click();
        QVERIFY(f.messages.shown.isEmpty());
        QCOMPARE(f.tables.count(QStringLiteral("company")), 3);
    }

    void newOverACodeOtherYearsHoldNamesThemAndNeverStartsAfresh() {
        for (const bool addYear : {false, true}) {
            CompanyFixture f;
            f.addCompany(CompanyFixture::details(QStringLiteral("ABC12"), QStringLiteral("ACME")));
            {
                auto cdb = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
                store::Tables(*cdb).append(QStringLiteral("ot_mast"),
                                           {{QStringLiteral("ocode"), QStringLiteral("M1")}});
            }
            company::CompanyRegister reg(f.tables, f.work, f.credentials);
            reg.deleteCompany(QStringLiteral("ABC12"), f.session.xyear);
            f.messages.answers = {addYear};
            f.session.xchoice = 1;
            QPointer<QWidget> form = f.open(QStringLiteral("ncomp"));
            fillValid(form);
            box(form, "cname")->setText(QStringLiteral("OTHER"));
            button(form, "save")->click();
            QStringList others = company::CompanyRegister::afreshYears();
            others.removeAll(f.session.xyear);
            QCOMPARE(f.messages.texts(),
                     QStringList{QStringLiteral("Code ABC12 is kept for %1 and cannot be started "
                                                "afresh.\nAdd %2 to it on its kept data ?")
                                     .arg(others.join(QStringLiteral(", ")), f.session.xyear)});
            QCOMPARE(f.messages.shown.first().kind, ui::MessageKind::Question);
            auto cdb = store::openCompanyDatabase(f.work, QStringLiteral("ABC12"));
            QCOMPARE(store::Tables(*cdb).count(QStringLiteral("ot_mast")), 1);
            QCOMPARE(reg.load(QStringLiteral("ABC12"), others.first()).details.cname,
                     QStringLiteral("ACME"));
            QCOMPARE(reg.hasRecord(QStringLiteral("ABC12"), f.session.xyear), addYear);
            QCOMPARE(f.tables.count(QStringLiteral("company")), addYear ? 3 : 2);
            UiFixture::settle();
            // No leaves the form open at the code.
            QCOMPARE(form.isNull(), addYear);
            if (!addYear) QCOMPARE(form->focusWidget(), box(form, "ccode"));
        }
    }

    // Cancel clears the form without closing it, so the form pointer stays usable afterwards and
    // the focus is back at the code for a new start.
    void cancelEmptiesTheBoxes() {
        CompanyFixture f;
        f.session.xchoice = 1;
        QWidget* form = f.open(QStringLiteral("ncomp"));
        fillValid(form);
        button(form, "cancel")->click();
        // Looks at every line edit below the form, including those not filled above, so a box
        // added later is covered without a change here.
        for (QLineEdit* e : form->findChildren<QLineEdit*>())
            QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
        QCOMPARE(form->focusWidget(), box(form, "ccode"));
    }
};

// Q_OBJECT is used in a source file and not in a header, so the .moc file has to be included after
// the class. Without it the test's meta-object would be missing when linking.
QTEST_MAIN(CompanyFormTest)
#include "company_form_test.moc"
