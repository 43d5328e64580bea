#include "ui/fixtures/report_env.h"

#include "ui/common/entry_form.h"
#include "ui/common/paged_report.h"
#include "ui/common/report_screen.h"
#include "ui/reports/report_screens.h"

#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>

using namespace nimbral;
using test::pdfText;
using test::Trace;

namespace {

namespace F = ui::report_field;

QVariant rupees(qint64 r) {
    return QVariant::fromValue(Money::fromRupees(r));
}

struct Env : test::ReportEnv {
    Env() : ReportEnv(&ui::registerReportScreens) {}
    void master(const QString& ocode, const QString& name, const QString& pan, int status) {
        company().append(QStringLiteral("ot_mast"), {{"ccode", session.xccode},
                                                     {"year", session.xyear},
                                                     {"ocode", ocode},
                                                     {"name", name},
                                                     {"panno", pan},
                                                     {"section", QStringLiteral("E")},
                                                     {"status", status},
                                                     {"tds_r_at", 1},
                                                     {"cert_no", QStringLiteral("CERT-") + ocode}});
    }
    void collection(const QString& dno, const QString& ocode, QDate date, qint64 amount, qint64 tax,
                    const QString& section = QStringLiteral("E")) {
        company().append(QStringLiteral("payment"), {{"ccode", session.xccode},
                                                     {"year", session.xyear},
                                                     {"dno", dno},
                                                     {"ocode", ocode},
                                                     {"oname", QStringLiteral("Party ") + ocode},
                                                     {"date", date},
                                                     {"section", section},
                                                     {"amount", rupees(amount)},
                                                     {"total_tds", rupees(tax)},
                                                     {"adj_amt", rupees(0)}});
    }
    void deposit(const QString& dno, QDate date, qint64 tds) {
        company().append(QStringLiteral("dp_trans"), {{"ccode", session.xccode},
                                                      {"year", session.xyear},
                                                      {"section", QStringLiteral("E")},
                                                      {"dno", dno},
                                                      {"month", 5},
                                                      {"dp_date", date},
                                                      {"bankcode", QStringLiteral("0510001")},
                                                      {"challan", QStringLiteral("11")},
                                                      {"tds", rupees(tds)},
                                                      {"amount", rupees(tds)}});
    }
};

} // namespace

class RegisterScreensTest : public QObject {
    Q_OBJECT
private slots:
    void screensOpenWithTheirChoices() {
        Env env;
        const QStringList outputs{"Screen", "Printer", "Excel"};
        QVERIFY(env.open("podetail"));
        QCOMPARE(env.w->windowTitle(), QStringLiteral("Report Window"));
        QCOMPARE(env.items(F::output), outputs);
        QCOMPARE(env.list(F::output)->currentText(), QStringLiteral("Excel"));
        QCOMPARE(env.w->actionButton()->text(), QStringLiteral("View"));
        QVERIFY(!env.w->form().control(F::from));
        QCOMPARE(env.items(QStringLiteral("criteria")),
                 (QStringList{"Code wise", "Name wise", "Without PAN"}));
        QCOMPARE(env.list(QStringLiteral("criteria"))->currentText(), QStringLiteral("Name wise"));
        QCOMPARE(env.items(QStringLiteral("section")), QStringList{"ALL"});
        env.choose(QStringLiteral("Excel"));
        env.choose(QStringLiteral("Printer"));
        env.choose(QStringLiteral("Excel"));
        QCOMPARE(env.w->actionButton()->text(), QStringLiteral("Print"));

        QVERIFY(env.open("ptcs"));
        QCOMPARE(env.items(F::output), outputs);
        QCOMPARE(env.list(F::output)->currentText(), QStringLiteral("Excel"));
        QCOMPARE(env.text(F::from), QStringLiteral("01/04/2025"));
        QCOMPARE(env.text(F::to), QStringLiteral("31/03/2026"));
        const QStringList codes = env.items(QStringLiteral("section"));
        const int sections = env.tables.count(QStringLiteral("section"));
        QCOMPARE(codes.size(), 1 + sections);
        QCOMPARE(codes.first(), QStringLiteral("ALL"));
        QVERIFY(codes.contains(QStringLiteral("ME - Sale of Sunglasses")));
        QVERIFY(!codes.last().startsWith(QStringLiteral("X ")));
        QCOMPARE(env.items(QStringLiteral("category")),
                 (QStringList{"Non Corporate", "Corporate", "All"}));
        QCOMPARE(env.list(QStringLiteral("category"))->currentText(), QStringLiteral("All"));
        QCOMPARE(env.items(QStringLiteral("tax_collection")),
                 (QStringList{"Full Rate", "Lower Rate", "No TCS", "ALL"}));
        QCOMPARE(env.list(QStringLiteral("tax_collection"))->currentText(), QStringLiteral("ALL"));
        env.choose(QStringLiteral("Printer"));
        env.choose(QStringLiteral("Excel"));
        QCOMPARE(env.w->actionButton()->text(), QStringLiteral("Excel"));

        QVERIFY(env.open("ptdsdps"));
        QCOMPARE(env.text(F::from), QStringLiteral("01/04/2025"));
        QCOMPARE(env.text(F::to), QStringLiteral("15/09/2025"));
        QCOMPARE(env.items(QStringLiteral("section")).size(), 2 + sections);
        QCOMPARE(env.items(QStringLiteral("section")).last(),
                 QStringLiteral("X - MIX ( Single Challan )"));
        QVERIFY(!env.w->form().control(QStringLiteral("category")));
        QCOMPARE(env.w->description().dateTitle, QStringLiteral("NIMBRAL"));
    }

    void anEmptyRangeKeepsTheScreen() {
        Env env;
        env.collection(QStringLiteral("1"), QStringLiteral("P1"), QDate(2025, 5, 10), 1000, 10);
        env.deposit(QStringLiteral("D1"), QDate(2025, 6, 5), 10);
        for (const char* name : {"ptcs", "ptdsdps"}) {
            const Trace trace{name};
            QVERIFY(env.open(name));
            env.w->form().setValue(F::from, QDate(2025, 7, 1));
            env.w->form().setValue(F::to, QDate(2025, 7, 31));
            env.w->actionButton()->click();
            QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("No entry to display")});
            QCOMPARE(env.messages.shown.first().title, QStringLiteral("NIMBRAL"));
            env.messages.clear();
            env.settle();
            QVERIFY(env.w && env.w->isVisible());
            QVERIFY(env.opener.opened.isEmpty());
        }
    }

    void excelFilesAreWrittenThenOpenedOrTold() {
        Env env;
        env.master(QStringLiteral("P1"), QStringLiteral("Alpha Metals"),
                   QStringLiteral("PANAPPLIED"), 1);
        env.collection(QStringLiteral("1"), QStringLiteral("P1"), QDate(2025, 5, 10), 1000, 10);
        env.collection(QStringLiteral("2"), QStringLiteral("P9"), QDate(2025, 5, 11), 500, 0);
        env.deposit(QStringLiteral("D1"), QDate(2025, 6, 5), 10);
        const struct {
            const char* screen;
            const char* file;
            bool opened;
        } cases[] = {{"ptcs", "tcs_ded.xls", true},
                     {"ptdsdps", "tds_dp.xls", true},
                     {"podetail", "OTHER_mast.xls", false}};
        for (const auto& c : cases) {
            const Trace trace{c.screen};
            env.opener.opened.clear();
            env.messages.clear();
            QVERIFY(env.open(c.screen));
            QPointer<QWidget> screen = env.w;
            env.w->actionButton()->click(); // Excel is the choice they open on
            const QString path = env.folder.file(QString::fromLatin1(c.file));
            QVERIFY(QFile::exists(path));
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QVERIFY(f.read(8) == QByteArray::fromHex("d0cf11e0a1b11ae1"));
            QCOMPARE(env.opener.opened, c.opened ? QStringList{path} : QStringList{});
            QCOMPARE(env.messages.texts(),
                     QStringList{QStringLiteral(" Excel file created at ") +
                                 QDir::toNativeSeparators(path) + QStringLiteral(" .")});
            env.settle();
            QVERIFY(!screen);
        }
    }

    void viewPreviewsTheLayoutAndPrinterPrintsIt() {
        Env env;
        env.master(QStringLiteral("P1"), QStringLiteral("Alpha Metals"),
                   QStringLiteral("AAACA1234F"), 1);
        env.master(QStringLiteral("P2"), QStringLiteral("Beta Stores"),
                   QStringLiteral("ABCPB1234E"), 2);
        env.collection(QStringLiteral("1"), QStringLiteral("P1"), QDate(2025, 5, 10), 123456, 1234);
        env.collection(QStringLiteral("2"), QStringLiteral("P2"), QDate(2025, 5, 11), 500, 5);
        env.collection(QStringLiteral("3"), QStringLiteral("P9"), QDate(2025, 5, 12), 700, 7,
                       QStringLiteral("R"));

        // The deposits name their month.
        env.deposit(QStringLiteral("D1"), QDate(2025, 6, 5), 1239);
        QVERIFY(env.open("ptdsdps"));
        env.choose(QStringLiteral("Screen"));
        env.w->actionButton()->click();
        ui::PagedPreview* deposits = env.preview();
        QVERIFY(deposits);
        const QString depositsPdf = env.folder.file(QStringLiteral("tdsdpd.pdf"));
        QVERIFY(ui::savePagedPdf(deposits->report(), depositsPdf));
        const QString deposited = pdfText(depositsPdf);
        QVERIFY2(deposited.contains(QStringLiteral("05/06/2025 E August 0510001")),
                 qPrintable(deposited));
        delete deposits;

        QVERIFY(env.open("ptcs"));
        env.list(QStringLiteral("category"))->setCurrentText(QStringLiteral("Corporate"));
        env.choose(QStringLiteral("Screen"));
        env.w->actionButton()->click();
        QCOMPARE(env.session.vcorp, QStringLiteral("Corporate"));
        ui::PagedPreview* preview = env.preview();
        QVERIFY(preview);
        QCOMPARE(preview->objectName(), QStringLiteral("tdssw"));
        QCOMPARE(preview->report().orientation, QPageLayout::Landscape);
        QTRY_COMPARE(preview->drawnPages(), 1);
        const QPointer<ui::PagedPreview> watched = preview;

        const QString path = env.folder.file(QStringLiteral("tdssw.pdf"));
        QVERIFY(ui::savePagedPdf(preview->report(), path));
        const QString text = pdfText(path);
        for (const char* part :
             {"Tax Collected at Source", "ZENITH TRADERS (C0001)", "TAN : PNEA12345B", "2026-27",
              "From 01/04/2025 To 31/03/2026", "Category : Corporate", "Party P1", "AAACA1234F",
              "CERT-P1", "1,23,456.00", "Total (2 Collections) 1,24,156.00", "Page 1 of 1"})
            QVERIFY2(text.contains(QString::fromLatin1(part)), part);
        // Status 2 is not corporate; the collection without a master stays.
        QVERIFY(!text.contains(QStringLiteral("Party P2")));
        QVERIFY(text.contains(QStringLiteral("Party P9")));

        QVERIFY(env.open("podetail"));
        env.choose(QStringLiteral("Printer"));
        const QString printed = env.folder.file(QStringLiteral("odetail.pdf"));
        env.w->setPrinterSetup([&](QPrinter& p, QWidget*) {
            p.setOutputFormat(QPrinter::PdfFormat);
            p.setOutputFileName(printed);
            return true;
        });
        env.w->actionButton()->click();
        const QString masters = pdfText(printed);
        QVERIFY2(masters.contains(QStringLiteral("Total (2 Masters)")), qPrintable(masters));
        QVERIFY(masters.indexOf(QStringLiteral("Alpha Metals")) <
                masters.indexOf(QStringLiteral("Beta Stores")));

        // The preview reads the company's database; closing the company closes it.
        QVERIFY(watched);
        env.ctx.closeCompany();
        QVERIFY(!watched);
    }
};

QTEST_MAIN(RegisterScreensTest)
#include "register_screens_test.moc"
