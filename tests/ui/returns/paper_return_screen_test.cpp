#include "ui/fixtures/ui_fixture.h"

#include "core/base/financial_year.h"
#include "core/returns/paper_return.h"
#include "ui/returns/paper_return_screen.h"
#include "ui/returns/return_screens.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPrinter>
#include <QPushButton>

using namespace nimbral;
using ui::returns::PaperReturnScreen;

namespace {

struct Env : test::UiFixture {
    PaperReturnScreen* w = nullptr;
    PaperReturnScreen::PageSetup saved = PaperReturnScreen::pageSetup();
    std::function<bool()> savedPrinters = PaperReturnScreen::printerInstalled();
    int setups = 0;

    // A deposit in the second month of the quarter before `today`'s.
    explicit Env(QDate today = QDate(2025, 10, 20), const QString& year = QStringLiteral("2026-27"))
        : test::UiFixture(today) {
        const QDate deposited = QDate(today.year(), today.month(), 7).addMonths(-2);
        session.xyear = year;
        ui::registerReturnScreens(screens);
        if (!openCompany(details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))))
            qFatal("the test company did not open");
        store::Tables t(ctx.company());
        t.append(QStringLiteral("dp_trans"),
                 {{"ccode", "C0001"},
                  {"year", session.xyear},
                  {"dno", "D0001"},
                  {"month", FinancialYear::fyMonth(deposited)},
                  {"dp_date", deposited},
                  {"bankcode", "0510001"},
                  {"challan", "00012"},
                  {"tds", QVariant::fromValue(Money::fromRupees(900))},
                  {"amount", QVariant::fromValue(Money::fromRupees(900))}});
        w = open<PaperReturnScreen>(QStringLiteral("print27eq"));
        if (!w) qFatal("print27eq did not open");
    }
    ~Env() {
        PaperReturnScreen::pageSetup() = saved;
        PaperReturnScreen::printerInstalled() = savedPrinters;
    }

    template <class T = QWidget> T* get(QAnyStringView name) { return test::get<T>(w, name); }
    QPushButton* go() { return get<QPushButton>("go"); }
    void choose(PaperReturnScreen::Output o) { get<QComboBox>("output")->setCurrentIndex(int(o)); }
    // Page setup answered with the orientation given; the printer writes a PDF.
    QString printTo(QPageLayout::Orientation orientation) {
        const QString pdf = folder.file(QStringLiteral("printed.pdf"));
        PaperReturnScreen::printerInstalled() = [] { return true; };
        PaperReturnScreen::pageSetup() = [this, pdf, orientation](QPrinter& p, QWidget*) {
            ++setups;
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(pdf);
            p.setPageOrientation(orientation);
            return true;
        };
        choose(PaperReturnScreen::Output::Printer);
        return pdf;
    }
    store::Row company() {
        return *tables.first(QStringLiteral("company"),
                             store::Where::equals({{"ccode", "C0001"}, {"year", session.xyear}}));
    }
};

class PaperReturnScreenTest : public QObject {
    Q_OBJECT
private slots:
    void escapeClosesAnOpenListBeforeTheScreen() {
        Env env;
        QPointer<QWidget> w = env.w;
        w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(w));
        auto* list = env.get<QComboBox>("output");
        list->setFocus();
        list->showPopup();
        QTRY_VERIFY(list->view()->isVisible());
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!list->view()->isVisible());
        QVERIFY(w && w->isVisible());
        // The typist's next key comes after the events of this one; the offscreen platform
        // does not give the keyboard back by itself.
        QCoreApplication::processEvents();
        QApplication::setActiveWindow(w);
        QTRY_COMPARE(QApplication::activeWindow(), w.data());
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Escape);
        QTRY_VERIFY(!w || !w->isVisible());
    }

    void opensWithTheDefaultQuarterAndTheButtonFollowsTheOutput() {
        Env e;
        QCOMPARE(e.w->windowTitle(), QStringLiteral("Paper Return Form 27 EQ"));
        QCOMPARE(e.w->quarter(), 2); // 20 October: the quarter ended in September
        QCOMPARE(e.go()->text(), QStringLiteral("View"));
        e.choose(PaperReturnScreen::Output::Printer);
        QCOMPARE(e.go()->text(), QStringLiteral("Print"));
        e.choose(PaperReturnScreen::Output::Screen);
        QCOMPARE(e.go()->text(), QStringLiteral("View"));
    }

    // In tax year 2026-27 the caption and the statement name Form 143 and the tax year.
    void aYearUnderThe2025ActPrintsForm143() {
        Env e(QDate(2027, 1, 20), QStringLiteral("2027-28"));
        QCOMPARE(e.w->windowTitle(), QStringLiteral("Paper Return Form 143"));
        QCOMPARE(e.w->quarter(), 3);
        e.go()->click();
        e.settle();
        QFile shown(e.folder.file(QStringLiteral("C0001.txt")));
        QVERIFY(shown.open(QIODevice::ReadOnly));
        const QByteArray text = shown.readAll();
        QVERIFY(text.contains("FORM NO. 143"));
        QVERIFY(text.contains("quarter ended December 2026"));
        QVERIFY(text.contains("|(c) Tax Year "));
        QVERIFY(!text.contains("27EQ"));
    }

    void screenOutputStoresTheValuesAndOpensTheCompanyCopy() {
        Env e;
        e.get<QLineEdit>("c_r_person")->setText(QStringLiteral("Asha Rao"));
        e.get<QLineEdit>("c_r_design")->setText(QStringLiteral("Director"));
        e.get<QLineEdit>("c_r_date")->setText(QStringLiteral("15/10/2025"));
        e.go()->click();
        e.settle();

        const QString copy = e.folder.file(QStringLiteral("C0001.txt"));
        QCOMPARE(e.opener.opened, QStringList{copy});
        QFile shown(copy), rpt(e.folder.file(QStringLiteral("report.rpt")));
        QVERIFY(shown.open(QIODevice::ReadOnly) && rpt.open(QIODevice::ReadOnly));
        const QByteArray text = shown.readAll();
        QCOMPARE(text, rpt.readAll());
        QVERIFY(text.contains("I, Asha Rao...................... hereby certify"));
        QVERIFY(text.contains("Date : 15/10/2025"));
        QVERIFY(text.contains("quarter ended September 2025"));

        const store::Row c = e.company();
        QCOMPARE(c.text("c_r_person"), QStringLiteral("Asha Rao"));
        QCOMPARE(c.text("c_r_design"), QStringLiteral("Director"));
        QCOMPARE(c.date("c_r_date"), QDate(2025, 10, 15));
        QVERIFY(!e.screen(QStringLiteral("print27eq")));
    }

    void withoutAPrinterItSaysSoAndOffersThePreview() {
        for (const bool yes : {false, true}) {
            Env e;
            PaperReturnScreen::printerInstalled() = [] { return false; };
            PaperReturnScreen::pageSetup() = [&e](QPrinter&, QWidget*) {
                ++e.setups;
                return true;
            };
            e.choose(PaperReturnScreen::Output::Printer);
            e.messages.answers = {yes};
            e.go()->click();
            QCOMPARE(e.setups, 0);
            QCOMPARE(e.messages.texts(),
                     QStringList{"No printer is installed on this system.\nOpen the Print Preview "
                                 "instead? From there the return can be saved as PDF."});
            QCOMPARE(e.messages.shown[0].yesNo, true);
            QWidget* preview = nullptr;
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QStringLiteral("print27eq_preview") && top->isVisible())
                    preview = top;
            QCOMPARE(preview != nullptr, yes);
            if (preview) preview->close();
            e.settle();
        }
    }

    void withoutATextEditorTheProgramsOwnWindowShowsTheReturn() {
        Env e;
        e.opener.succeed = false;
        e.go()->click();
        e.settle();
        QCOMPARE(e.messages.texts(), QStringList{});
        QWidget* window = e.top();
        QVERIFY(window && window->isVisible());
        auto* text = window->findChild<QPlainTextEdit*>();
        QVERIFY(text);
        QVERIFY(text->toPlainText().contains(QStringLiteral("quarter ended")));
    }

    void portraitPrintsNothingAndWarns() {
        Env e;
        const QString pdf = e.printTo(QPageLayout::Portrait);
        QCOMPARE(e.go()->text(), QStringLiteral("Print"));
        e.go()->click();
        e.settle();
        QCOMPARE(e.setups, 1);
        QCOMPARE(e.messages.shown.size(), 1);
        QCOMPARE(e.messages.shown[0].kind, ui::MessageKind::Warning);
        QCOMPARE(e.messages.shown[0].title, QStringLiteral("NIMBRAL"));
        QCOMPARE(e.messages.shown[0].text, QStringLiteral("Set orientation as LANDSCAPE"));
        QVERIFY(!QFile::exists(pdf));
        QVERIFY(e.opener.opened.isEmpty());
    }

    void landscapePrintsOnePagePerFormFeed() {
        Env e;
        // 61 collections: a full page of 60 rows that must fit one printed page.
        store::Tables t(e.ctx.company());
        for (int i = 1; i <= 61; ++i) {
            const QString dno = QStringLiteral("P%1").arg(i, 4, 10, QChar(u'0'));
            const auto tax = QVariant::fromValue(Money::fromRupees(10));
            t.append(QStringLiteral("payment"),
                     {{"ccode", "C0001"},
                      {"year", e.session.xyear},
                      {"dno", dno},
                      {"ocode", "IND01"},
                      {"date", QDate(2025, 8, 1)},
                      {"amount", QVariant::fromValue(Money::fromRupees(1000))},
                      {"total_tds", tax},
                      {"ddno", "D0001"},
                      {"adj_amt", tax}});
            t.append(QStringLiteral("dep_adj"), {{"ccode", "C0001"},
                                                 {"year", e.session.xyear},
                                                 {"ddno", "D0001"},
                                                 {"pdno", dno},
                                                 {"adj_amt", tax}});
        }
        const QString pdf = e.printTo(QPageLayout::Landscape);
        e.go()->click();
        e.settle();
        QCOMPARE(e.messages.texts(), QStringList{"The report was printed into the file " +
                                                 QDir::toNativeSeparators(pdf)});
        QFile f(pdf);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // The main page and the deposit's annexure on two pages.
        QCOMPARE(int(bytes.count("/Type /Page") - bytes.count("/Type /Pages")), 3);
    }
};

} // namespace

QTEST_MAIN(PaperReturnScreenTest)
#include "paper_return_screen_test.moc"
