#include "ui/fixtures/company_fixture.h"

#include "core/store/fields.h"
#include "core/traces/requests.h"
#include "core/traces/tool.h"
#include "ui/traces/traces_screens.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>

using namespace nimbral;

namespace {

const QString kCcode = QStringLiteral("C0001");
const QString kDataYear = QStringLiteral("2026-27");

struct Env : test::CompanyFixture {
    explicit Env(QDate today = QDate(2025, 8, 1)) : CompanyFixture(today) {
        ui::registerTracesScreens(screens);
        session.xuser = QStringLiteral("ADMIN");
        QFile f(work.file(QStringLiteral("login.exe")));
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write the tool");
        if (!openCompany(details(kCcode, QStringLiteral("Acme"))))
            qFatal("the test company did not open");
    }
    QString folder() const { return QDir::toNativeSeparators(work.root()); }
    QString requestFile() const { return work.file(traces::kRequestFile); }
    void writeRequestFile(const QByteArray& text) {
        QFile f(requestFile());
        if (!f.open(QIODevice::WriteOnly)) qFatal("cannot write request.txt");
        f.write(text);
    }
    void setReceipt(const QString& field, const QString& receipt) {
        const auto row = tables.first(
            QStringLiteral("company"),
            store::Where::equals({{fld::company::ccode, kCcode}, {fld::company::year, kDataYear}}));
        if (!row) qFatal("no company record");
        tables.update(QStringLiteral("company"), row->recno(), {{field, receipt}});
    }
    QString receipt(const QString& field) {
        return tables
            .first(QStringLiteral("company"),
                   store::Where::equals(
                       {{fld::company::ccode, kCcode}, {fld::company::year, kDataYear}}))
            ->text(field);
    }
    // A challan of the second quarter with three links, two collectees and three collections.
    void secondQuarter() {
        store::Tables t = company();
        t.append(QStringLiteral("dp_trans"),
                 {{"year", kDataYear},
                  {"section", "A"},
                  {"dno", "D1"},
                  {"month", 5},
                  {"dp_date", QDate(2025, 8, 7)},
                  {"bankcode", "0510308"},
                  {"challan", "42"},
                  {"amount", QVariant::fromValue(Money::fromRupees(15000))}});
        for (const char* p : {"P1", "P2", "P3"})
            t.append(QStringLiteral("dep_adj"), {{"year", kDataYear}, {"ddno", "D1"}, {"pdno", p}});
        t.append(QStringLiteral("ot_mast"),
                 {{"year", kDataYear}, {"ocode", "O1"}, {"panno", "ABCPD1234E"}});
        t.append(QStringLiteral("ot_mast"),
                 {{"year", kDataYear}, {"ocode", "O2"}, {"panno", "AAACA1234F"}});
        const struct {
            const char* ocode;
            QDate date;
            qint64 paise;
        } rows[] = {{"O1", QDate(2025, 8, 1), 150049},
                    {"O1", QDate(2025, 8, 2), 150049},
                    {"O2", QDate(2025, 8, 3), 2050}};
        for (const auto& r : rows)
            t.append(QStringLiteral("payment"),
                     {{"year", kDataYear},
                      {"ocode", r.ocode},
                      {"date", r.date},
                      {"total_tds", QVariant::fromValue(Money::fromPaise(r.paise))}});
    }
    QWidget* openScreen() { return open(QStringLiteral("requestcpc")); }
};

QComboBox* list(QWidget* w, const char* name) {
    return w->findChild<QComboBox*>(QString::fromLatin1(name));
}
QLineEdit* box(QWidget* w, const char* name) {
    return w->findChild<QLineEdit*>(QString::fromLatin1(name));
}
void press(QWidget* w, const char* name) {
    QTest::mouseClick(w->findChild<QPushButton*>(QString::fromLatin1(name)), Qt::LeftButton);
}
void leave(QWidget* control) {
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QCoreApplication::sendEvent(control, &out);
}

} // namespace

class RequestScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsListsAndTheCompanysCredentials() {
        Env env;
        env.writeRequestFile("2025-26^27EQ^Q1^Form 16A^R9^01/07/2025\n");
        QWidget* w = env.openScreen();
        QVERIFY(w);
        QCOMPARE(w->windowTitle(),
                 QStringLiteral("CPC - Request for Form 16A, Conso, Justification"));
        QVERIFY(!QFile::exists(env.requestFile()));
        QComboBox* year = list(w, "finyear");
        QCOMPARE(year->count(), 6);
        QCOMPARE(year->itemText(0), QStringLiteral("2026-27"));
        QCOMPARE(year->itemText(5), QStringLiteral("2021-22"));
        QCOMPARE(year->currentText(), QStringLiteral("2025-26"));
        QCOMPARE(list(w, "quarter")->currentText(), QStringLiteral("Quarter 1"));
        QCOMPARE(list(w, "form")->currentText(), QStringLiteral("27EQ"));
        // Tax year 2026-27 is filed in Form 143.
        year->setCurrentText(QStringLiteral("2026-27"));
        QCOMPARE(list(w, "form")->currentText(), QStringLiteral("143"));
        year->setCurrentText(QStringLiteral("2025-26"));
        QCOMPARE(list(w, "form")->currentText(), QStringLiteral("27EQ"));
        QCOMPARE(box(w, "userid")->text(), QStringLiteral("CPCID"));
        QVERIFY(box(w, "userid")->isReadOnly());
        QCOMPARE(box(w, "password")->text(), QStringLiteral("Cpc#Secret1"));
        QCOMPARE(box(w, "password")->echoMode(), QLineEdit::Password);
        QVERIFY(box(w, "password")->isReadOnly());
        QCOMPARE(box(w, "receipt")->maxLength(), 15);

        // Until the year's first quarter has ended the year before it is offered first.
        for (const auto& [day, chosen] :
             {std::pair{QDate(2026, 6, 30), "2025-26"}, std::pair{QDate(2026, 7, 1), "2026-27"}}) {
            Env early(day);
            QWidget* e = early.openScreen();
            QVERIFY(e);
            QCOMPARE(list(e, "finyear")->currentText(), QString::fromLatin1(chosen));
        }
    }

    void receiptNumberFollowsTheQuarterAndIsKeptEvenWhenShort() {
        Env env;
        env.setReceipt(fld::company::P26Q2, QStringLiteral("12345678901234"));
        QWidget* w = env.openScreen();
        QVERIFY(w);
        QCOMPARE(box(w, "receipt")->text(), QString());
        // Clicked into or passed through before anything is typed: no complaint.
        QTest::mouseClick(box(w, "receipt"), Qt::LeftButton);
        leave(box(w, "receipt"));
        QVERIFY(env.messages.shown.isEmpty());
        list(w, "quarter")->setCurrentIndex(1);
        QCOMPARE(box(w, "receipt")->text(), QStringLiteral("012345678901234"));
        QVERIFY(env.messages.shown.isEmpty());

        // Leaving or clicking the box stores it; a short number is told but kept.
        box(w, "receipt")->setText(QStringLiteral("98765"));
        leave(box(w, "receipt"));
        QCOMPARE(env.messages.texts(), QStringList({traces::kShortReceipt}));
        QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        QCOMPARE(env.receipt(fld::company::P26Q2), QStringLiteral("98765"));
        env.messages.clear();
        box(w, "receipt")->setText(QStringLiteral("111112222233333"));
        QTest::mouseClick(box(w, "receipt"), Qt::LeftButton);
        QVERIFY(env.messages.shown.isEmpty());
        QCOMPARE(env.receipt(fld::company::P26Q2), QStringLiteral("111112222233333"));

        // Leaving the form list reads the stored number again.
        box(w, "receipt")->setText(QStringLiteral("1"));
        leave(list(w, "form"));
        QCOMPARE(box(w, "receipt")->text(), QStringLiteral("111112222233333"));
    }

    void eachRequestStartsTheToolWithItsArguments() {
        Env env;
        env.secondQuarter();
        env.setReceipt(fld::company::P26Q2, QStringLiteral("12345678901234"));
        QWidget* w = env.openScreen();
        QVERIFY(w);
        list(w, "quarter")->setCurrentIndex(1);
        const QStringList common = {env.folder(),      env.folder(), "CPCID",       "Cpc#Secret1",
                                    "PNEA12345B",      "2025",       "Q2",          "27EQ",
                                    "012345678901234", "0510308",    "07-Aug-2025", "00042"};
        const struct {
            const char* button;
            const char* mode;
            QStringList amounts;
        } cases[] = {
            {"form16a",
             "3",
             {"     15000.00", "ABCPD1234E", "      1500.00", "AAACA1234F", "        21.00", "",
              "         0.00"}},
            {"conso",
             "4",
             {"15000.00", "ABCPD1234E", "1500.00", "AAACA1234F", "21.00", "", "0.00"}},
            {"justi",
             "5",
             {"15000.00", "ABCPD1234E", "1500.00", "AAACA1234F", "21.00", "", "0.00"}},
        };
        for (const auto& c : cases) {
            env.launcher.starts.clear();
            press(w, c.button);
            QVERIFY2(env.messages.shown.isEmpty(), c.button);
            QCOMPARE(env.launcher.starts.size(), 1);
            QCOMPARE(env.launcher.starts[0].program, env.work.file(QStringLiteral("login.exe")));
            QCOMPARE(env.launcher.starts[0].args,
                     QStringList{QString::fromLatin1(c.mode)} + common + c.amounts);
        }
    }

    void aQuarterWithoutChallanCollectionOrReceiptStartsNothing() {
        Env env;
        QWidget* w = env.openScreen();
        QVERIFY(w);
        list(w, "quarter")->setCurrentIndex(1);
        box(w, "receipt")->setText(QStringLiteral("123456789012345"));
        press(w, "form16a");
        QCOMPARE(
            env.messages.texts(),
            QStringList({QStringLiteral("There is no challan deposit in Quarter 2 of 2025-26")}));

        env.secondQuarter();
        env.messages.clear();
        list(w, "quarter")->setCurrentIndex(2); // the deposit is in month 5, no collection
        env.company().append(QStringLiteral("dp_trans"),
                             {{"year", kDataYear}, {"dno", "D2"}, {"month", 8}});
        press(w, "form16a");
        QCOMPARE(env.messages.texts(),
                 QStringList({QStringLiteral("There is no collection in Quarter 3 of 2025-26")}));

        env.messages.clear();
        list(w, "quarter")->setCurrentIndex(1);
        box(w, "receipt")->clear();
        for (const char* b : {"conso", "justi"}) {
            press(w, b);
            QCOMPARE(env.messages.texts().last(), traces::kNoReceipt);
        }
        QVERIFY(env.launcher.starts.isEmpty());
        press(w, "form16a"); // Form 16A goes without one
        QCOMPARE(env.launcher.starts.size(), 1);
    }

    void closingRecordsTheRequestsAndNamesBadLines() {
        Env env;
        QWidget* w = env.openScreen();
        QVERIFY(w);
        env.writeRequestFile("2025-26^27EQ^Q2^Form 16A^R1001^07/08/2025\r\n"
                             "2025-26^27EQ\r\n"
                             "2025-26^27EQ^Q2^Conso^R1002^07/08/2025\r\n");
        QVERIFY(w->close());
        test::UiFixture::settle();
        QCOMPARE(env.messages.shown.size(), 1);
        QVERIFY(env.messages.shown[0].text.contains(QStringLiteral("Line 2: ")));
        const QList<store::Row> rows = env.company().select(QStringLiteral("reqcpc"));
        QCOMPARE(rows.size(), 2);
        QCOMPARE(rows[0].text(fld::reqcpc::requestno), QStringLiteral("R1001"));
        QCOMPARE(rows[1].text(fld::reqcpc::requestty), QStringLiteral("Conso"));
        QVERIFY(!rows[1].logical(fld::reqcpc::download));
    }

    void withoutACpcUserIdTheCompanyFormOpens() {
        for (const char* name : {"requestcpc", "downcpc"}) {
            Env env;
            env.session.xuserid.clear();
            QVERIFY2(!env.open(QString::fromLatin1(name)), name);
            QCOMPARE(env.messages.texts(), QStringList({traces::kNoUserId}));
            QCOMPARE(env.messages.shown[0].title, QStringLiteral("NIMBRAL"));
            QWidget* form = env.screen(QStringLiteral("ncomp"));
            QVERIFY2(form, name);
            QCOMPARE(form->windowTitle(), QStringLiteral("Modify Company"));
            QVERIFY2(!env.screen(QString::fromLatin1(name)), name);
        }
    }

    void theCompanyFormOpensOnceAndItsSavedUserIdIsUsed() {
        for (const char* name : {"requestcpc", "downcpc"}) {
            Env env;
            // A company whose record has no user id.
            const QString code = QStringLiteral("C0002");
            company::CompanyDetails d = Env::details(code, QStringLiteral("Bolt"));
            d.userid.clear();
            QVERIFY(env.openCompany(d));
            QVERIFY(env.session.xuserid.isEmpty());
            const QString entry = QString::fromLatin1(name);
            QVERIFY2(!env.open(entry), name);
            QPointer<QWidget> form = env.screen(QStringLiteral("ncomp"));
            QVERIFY2(form, name);
            // A second try brings the same form forward.
            QVERIFY2(!env.open(entry), name);
            int forms = 0;
            for (const auto& w : env.shown)
                forms += w && w->objectName() == u"ncomp";
            QCOMPARE(forms, 1);
            QCOMPARE(env.screen(QStringLiteral("ncomp")), form.data());

            auto* user = form->findChild<QLineEdit*>(QStringLiteral("userid"));
            QVERIFY(user);
            user->setText(QStringLiteral("NEWCPC"));
            env.messages.shown.clear();
            press(form, "save");
            env.settle();
            QVERIFY2(!form || form->isHidden(), qPrintable(env.messages.texts().join(u'|')));
            // The company is open again and holds the saved id: the entry works now.
            QVERIFY2(env.ctx.companyOpen(), name);
            QCOMPARE(env.session.xccode.trimmed(), code);
            QCOMPARE(env.session.xuserid.trimmed(), QStringLiteral("NEWCPC"));
            QVERIFY2(env.open(entry), name);
            QVERIFY(env.screen(entry));
        }
    }

    void aSecondEntryBringsTheOpenFormForwardInTheMainWindow() {
        Env env;
        env.session.xuserid.clear();
        QMdiArea area;
        area.resize(1200, 700);
        area.show();
        env.ctx.showScreen = [&](QWidget* w) {
            env.shown << w;
            area.addSubWindow(w)->show();
        };
        QVERIFY(!env.open(QStringLiteral("requestcpc")));
        QWidget* form = env.screen(QStringLiteral("ncomp"));
        QVERIFY(form);
        // Another screen comes to the front; the download entry brings the form back.
        auto* other = new QWidget;
        other->setObjectName(QStringLiteral("other"));
        env.ctx.showScreen(other);
        area.setActiveSubWindow(qobject_cast<QMdiSubWindow*>(other->parentWidget()));
        QCOMPARE(area.currentSubWindow()->widget(), other);
        QVERIFY(!env.open(QStringLiteral("downcpc")));
        QCOMPARE(area.currentSubWindow()->widget(), form);
        int forms = 0;
        for (QMdiSubWindow* sub : area.subWindowList())
            forms += sub->widget()->objectName() == u"ncomp";
        QCOMPARE(forms, 1);
        QCOMPARE(env.messages.texts(), QStringList({traces::kNoUserId, traces::kNoUserId}));
    }

    void demandStatusStartsModeSevenWithOrWithoutACompany() {
        Env env;
        QVERIFY(!env.ctx.open(QStringLiteral("demandstatus")));
        QVERIFY(env.shown.isEmpty());
        QCOMPARE(env.launcher.starts.size(), 1);
        QCOMPARE(env.launcher.starts[0].args, QStringList({"7", env.folder(), env.folder(), "CPCID",
                                                           "Cpc#Secret1", "PNEA12345B"}));
        env.ctx.closeCompany();
        env.ctx.open(QStringLiteral("demandstatus"));
        QCOMPARE(env.launcher.starts.size(), 2);
        QCOMPARE(env.launcher.starts[1].args,
                 QStringList({"7", env.folder(), env.folder(), "", "", ""}));
        QVERIFY(env.messages.shown.isEmpty());
    }
};

QTEST_MAIN(RequestScreenTest)
#include "request_screen_test.moc"
