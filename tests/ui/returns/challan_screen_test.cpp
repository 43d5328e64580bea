#include "ui/fixtures/ui_fixture.h"

#include "ui/common/report_preview.h"
#include "ui/returns/challan_screen.h"
#include "ui/returns/return_screens.h"
#include "ui/returns/tcs_challan.h"

#include "support/pdf_text.h"
#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>

using namespace nimbral;
using ui::returns::ChallanScreen;

namespace {

struct Env : test::UiFixture {
    ChallanScreen* w = nullptr;

    Env() {
        activate = true;
        ui::registerReturnScreens(screens);
        auto d = details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"));
        d.cadd1 = QStringLiteral("12 Main Road");
        if (!openCompany(d)) qFatal("the test company did not open");
    }
    ~Env() {
        for (QWidget* p : previews())
            delete p;
    }
    bool openChallan() {
        w = open<ChallanScreen>(QStringLiteral("detail"));
        return w != nullptr;
    }
    template <class T = QWidget> T* get(QAnyStringView name) { return test::get<T>(w, name); }
    QLineEdit* box(QAnyStringView name) { return test::box(w, name); }
    QComboBox* list(QAnyStringView name) { return test::combo(w, name); }
    QString hint() { return get<QLabel>("statusbar")->text(); }
    QPushButton* view() { return get<QPushButton>("view"); }
    QString lastMessage() {
        if (messages.shown.isEmpty()) return {};
        const ui::Message m = messages.shown.last();
        messages.clear();
        return m.title + QStringLiteral(": ") + m.text;
    }
    // The keyboard arrives at View from the section list.
    void reachView() {
        list("section")->setFocus(Qt::OtherFocusReason);
        view()->setFocus(Qt::TabFocusReason);
    }
    static QList<ui::ReportPreview*> previews() {
        QList<ui::ReportPreview*> out;
        for (QWidget* t : QApplication::topLevelWidgets())
            if (auto* p = qobject_cast<ui::ReportPreview*>(t); p && t->objectName() == u"tcs")
                out << p;
        return out;
    }
};

// The search text for a page also matches the page tree node, whose type is /Pages, so those are
// taken off again. With one page and one tree node that is 2 - 1 = 1.
int pdfPages(const QByteArray& pdf) {
    return int(pdf.count("/Type /Page") - pdf.count("/Type /Pages"));
}

} // namespace

class ChallanScreenTest : public QObject {
    Q_OBJECT
private slots:
    void opensWithItsDefaultsAndHints() {
        Env env;
        QVERIFY(env.openChallan());
        QCOMPARE(env.w->windowTitle(), QStringLiteral("Challan Details"));
        QVERIFY(!(env.w->windowFlags() & Qt::WindowCloseButtonHint));
        QCOMPARE(env.box("company")->text(), QStringLiteral("ZENITH TRADERS (C0001)"));
        QCOMPARE(env.list("section")->currentIndex(), 0);
        QCOMPARE(env.box("py_code")->text(), QStringLiteral("6CA"));
        QCOMPARE(env.hint(), QString());
        QCOMPARE(env.list("type_py")->currentIndex(), 0);
        QCOMPARE(env.box("date")->text(), QStringLiteral("01/06/2025"));
        QCOMPARE(env.box("ch_date")->text(), QStringLiteral("01/06/2025"));
        for (const char* f : {"tax", "sur", "cess", "int", "pen", "total"})
            QCOMPARE(env.box(QString::fromLatin1(f))->text(), QStringLiteral("0"));
        QCOMPARE(env.list("cash")->currentText(), QStringLiteral("Cheque"));
        // The test company is of category 9: not the one that starts on company deductees.
        QCOMPARE(env.list("co_deducte")->currentText(), QStringLiteral("Non-Company"));

        env.list("section")->setCurrentIndex(4);
        QCOMPARE(env.box("py_code")->text(), QStringLiteral("6CE"));
        QCOMPARE(env.hint(), QStringLiteral("Section-206C  Collection at source from Scrap"));
        QEvent enter(QEvent::Enter);
        QCoreApplication::sendEvent(env.view(), &enter);
        QCOMPARE(env.hint(), QStringLiteral("Click Here to View Report"));
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(env.view(), &leave);
        QCOMPARE(env.hint(), QStringLiteral("Section-206C  Collection at source from Scrap"));

        env.box("tax")->setText(QStringLiteral("100"));
        env.box("pen")->setText(QStringLiteral("25"));
        env.box("pen")->setFocus(Qt::TabFocusReason);
        env.list("co_deducte")->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.box("total")->text(), QStringLiteral("125"));

        env.session.xcat = 6;
        QVERIFY(env.openChallan());
        QCOMPARE(env.list("co_deducte")->currentText(), QStringLiteral("Company"));
    }

    void wayOfPaymentShowsWhatItAsksFor() {
        Env env;
        QVERIFY(env.openChallan());
        env.box("cheque")->setText(QStringLiteral("004512"));
        struct Case {
            const char* way;
            bool number, bank, date;
            const char* label;
        };
        const Case cases[] = {
            {"Debited to A/c", true, true, false, "Account No."},
            {"Cash", false, false, false, nullptr},
            {"Cheque", true, true, true, "Cheque No."},
        };
        for (const Case& c : cases) {
            env.list("cash")->setCurrentText(QString::fromLatin1(c.way));
            const QString way = QString::fromLatin1(c.way);
            for (const char* f : {"cheque", "cheque_label"})
                QVERIFY2(env.get(QString::fromLatin1(f))->isVisible() == c.number, c.way);
            for (const char* f : {"drawn", "drawn_label"})
                QVERIFY2(env.get(QString::fromLatin1(f))->isVisible() == c.bank, c.way);
            for (const char* f : {"ch_date", "ch_date_label"})
                QVERIFY2(env.get(QString::fromLatin1(f))->isVisible() == c.date, c.way);
            if (c.label)
                QCOMPARE(env.get<QLabel>("cheque_label")->text(), QString::fromLatin1(c.label));
        }
        env.list("cash")->setCurrentText(QStringLiteral("Cash"));
        QCOMPARE(env.w->challan().cheque, 4512); // the typed number is kept
        QCOMPARE(env.w->challan().cash, returns::WayOfPayment::Cash);
    }

    void checksWhileMovingSendTheCursorToTheirField() {
        Env env;
        QVERIFY(env.openChallan());
        env.box("date")->clear();
        env.box("tax")->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.lastMessage(), QStringLiteral("Challan: Please Enter Date "));
        QCOMPARE(env.focused(), QStringLiteral("date"));

        env.list("cash")->setCurrentText(QStringLiteral("Debited to A/c"));
        env.box("drawn")->setFocus(Qt::TabFocusReason);
        QCOMPARE(env.lastMessage(), QStringLiteral("Challan: Please Enter Account No."));
        QCOMPARE(env.focused(), QStringLiteral("cheque"));

        env.list("cash")->setCurrentText(QStringLiteral("Cheque"));
        QLineEdit* dated = env.box("ch_date");
        dated->setFocus(Qt::TabFocusReason);
        dated->clear();
        QTest::keyClick(dated, Qt::Key_Tab);
        QCOMPARE(env.lastMessage(), QStringLiteral("Challan: Please Enter Date No."));
        QCOMPARE(env.focused(), QStringLiteral("ch_date"));
        dated->setText(QStringLiteral("02/06/2025"));
        QTest::keyClick(dated, Qt::Key_Tab);
        QCOMPARE(env.lastMessage(), QStringLiteral("Challan: Please Enter Bank Name"));
        QCOMPARE(env.focused(), QStringLiteral("drawn"));

        // Going to Cancel is not held up.
        dated->setFocus(Qt::TabFocusReason);
        env.get(QStringLiteral("cancel"))->setFocus(Qt::MouseFocusReason);
        QCOMPARE(env.lastMessage(), QString());
    }

    void viewReachedChecksInOrderThenPreviewsThePrintableChallan() {
        Env env;
        QVERIFY(env.openChallan());
        env.box("drawn")->setText(QStringLiteral("State Bank of India, Pune"));
        env.box("date")->clear();
        env.box("ch_date")->clear();
        struct Step {
            std::function<void()> change;
            QString message;
            QString field;
        };
        const QList<Step> steps = {
            {[] {}, QStringLiteral("Please Enter Date "), QStringLiteral("date")},
            {[&] { env.box("date")->setText(QStringLiteral("05/06/2025")); },
             QStringLiteral("Please Enter Amount "), QStringLiteral("tax")},
            {[&] {
                 env.box("tax")->setText(QStringLiteral("12500000"));
                 env.box("sur")->setText(QStringLiteral("7010"));
             },
             QStringLiteral("Please Enter Date "), QStringLiteral("ch_date")},
            {[&] { env.box("ch_date")->setText(QStringLiteral("04/06/2025")); },
             QStringLiteral("Please Enter Cheque No. "), QStringLiteral("cheque")},
            {[&] { env.list("cash")->setCurrentText(QStringLiteral("Debited to A/c")); },
             QStringLiteral("Please Enter Account No."), QStringLiteral("cheque")},
            {[&] { env.box("cheque")->setText(QStringLiteral("31245")); },
             {},
             QStringLiteral("view")},
        };
        for (const Step& s : steps) {
            s.change();
            env.reachView();
            QCOMPARE(env.lastMessage(),
                     s.message.isEmpty() ? QString() : QStringLiteral("Challan: ") + s.message);
            QCOMPARE(env.focused(), s.field);
        }

        QTest::keyClick(env.view(), Qt::Key_Space);
        test::UiFixture::settle();
        QVERIFY(!env.screen(QStringLiteral("detail")));
        const auto previews = Env::previews();
        QCOMPARE(previews.size(), 1);
        QVERIFY(previews.first()->findChild<QAction*>(QStringLiteral("savePdf")));

        const QString path = env.folder.file(QStringLiteral("tcs.pdf"));
        QVERIFY(ui::saveReportPdf(previews.first()->report(), path));
        QFile pdf(path);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QCOMPARE(pdfPages(pdf.readAll()), 1);
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        const QString text = test::pdfText(path);
        for (const char* part :
             {"PNEA12345B", "ZENITH TRADERS", "12 Main Road", "A/c No. 31245", "1,25,07,010",
              "One Crore Twenty Five Lacs Seven Thousand Ten", "ITNS 281"})
            QVERIFY2(text.contains(QString::fromLatin1(part)), part);
    }

    void cancellingLeavesNoChallan() {
        Env env;
        QVERIFY(env.openChallan());
        QTest::mouseClick(env.get<QPushButton>("cancel"), Qt::LeftButton);
        test::UiFixture::settle();
        QVERIFY(!env.screen(QStringLiteral("detail")));
        QVERIFY(Env::previews().isEmpty());
        QVERIFY(env.messages.shown.isEmpty());
    }
};

QTEST_MAIN(ChallanScreenTest)
#include "challan_screen_test.moc"
