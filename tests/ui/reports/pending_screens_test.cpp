#include "ui/fixtures/report_env.h"

#include "ui/common/entry_form.h"
#include "ui/common/paged_report.h"
#include "ui/common/report_screen.h"
#include "ui/reports/pending_screens.h"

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

QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}

struct Env : test::ReportEnv {
    Env() : ReportEnv(&ui::registerPendingScreens) {}
    void master(const QString& ocode, int status) {
        company().append(QStringLiteral("ot_mast"), {{"ccode", session.xccode},
                                                     {"year", session.xyear},
                                                     {"ocode", ocode},
                                                     {"name", QStringLiteral("Name ") + ocode},
                                                     {"section", QStringLiteral("E")},
                                                     {"status", status}});
    }
    void collection(const QString& dno, const QString& ocode, QDate date, QDate due, QDate paid,
                    qint64 tax, qint64 adjusted) {
        company().append(QStringLiteral("payment"), {{"ccode", session.xccode},
                                                     {"year", session.xyear},
                                                     {"dno", dno},
                                                     {"ocode", ocode},
                                                     {"oname", QStringLiteral("Party ") + ocode},
                                                     {"date", date},
                                                     {"due_date", due},
                                                     {"dp_date", paid},
                                                     {"section", QStringLiteral("E")},
                                                     {"amount", paise(tax * 100)},
                                                     {"total_tds", paise(tax)},
                                                     {"adj_amt", paise(adjusted)}});
    }
    void deposit(const QString& dno, const QString& section, int month, qint64 rupees) {
        company().append(QStringLiteral("dp_trans"),
                         {{"ccode", session.xccode},
                          {"year", session.xyear},
                          {"section", section},
                          {"dno", dno},
                          {"month", month},
                          {"dp_date", QDate(2025, 6, 5)},
                          {"tds", QVariant::fromValue(Money::fromRupees(rupees))},
                          {"amount", QVariant::fromValue(Money::fromRupees(rupees))}});
    }
    // Views the open screen and returns the preview's text through a PDF.
    QString view(const QString& pdf) {
        choose(QStringLiteral("Screen"));
        w->actionButton()->click();
        ui::PagedPreview* p = preview();
        if (!p) return {};
        const QString path = folder.file(pdf);
        if (!ui::savePagedPdf(p->report(), path)) return {};
        const QString text = pdfText(path);
        delete p;
        return text;
    }
};

} // namespace

class PendingScreensTest : public QObject {
    Q_OBJECT
private slots:
    void screensOpenWithTheirChoices() {
        Env env;
        QVERIFY(env.open("ptbd_sw"));
        QCOMPARE(env.items(F::output), (QStringList{"Screen", "Printer"}));
        QCOMPARE(env.text(F::from), QStringLiteral("01/04/2025"));
        QCOMPARE(env.text(F::to), QStringLiteral("31/03/2026"));
        QCOMPARE(env.list(QStringLiteral("category"))->currentText(), QStringLiteral("All"));
        QVERIFY(!env.list(QStringLiteral("category"))->isEnabled());
        QVERIFY(!env.items(QStringLiteral("section")).last().startsWith(QStringLiteral("X ")));
        QCOMPARE(env.w->description().dateTitle, QStringLiteral("NIMBRAL"));

        QVERIFY(env.open("ppend_ad"));
        QCOMPARE(env.text(F::to), QStringLiteral("15/09/2025"));
        QVERIFY(!env.w->form().control(QStringLiteral("section")));

        QVERIFY(env.open("platedpsw"));
        QCOMPARE(env.items(F::output), (QStringList{"Screen", "Printer", "Excel"}));
        QCOMPARE(env.list(F::output)->currentText(), QStringLiteral("Screen"));
        QCOMPARE(env.text(F::to), QStringLiteral("31/03/2026"));
        QCOMPARE(env.text(ui::reports::kAsOf), QStringLiteral("15/09/2025"));
        QCOMPARE(env.items(QStringLiteral("category")),
                 (QStringList{"Non Corporate", "Corporate", "All"}));

        QVERIFY(env.open("summary_q"));
        QVERIFY(!env.w->form().control(F::from));
        QCOMPARE(env.list(ui::reports::kQuarter)->currentText(), QStringLiteral("Quarter 2"));
        env.choose(QStringLiteral("Printer"));
        QCOMPARE(env.w->actionButton()->text(), QStringLiteral("Print"));
    }

    void nothingToListKeepsTheScreen() {
        Env env;
        // Wholly adjusted, deposited in time, no deposits, no tax: every report is empty.
        env.collection("1", "P1", {2025, 5, 10}, {2025, 6, 7}, {2025, 6, 7}, 1000, 1000);
        const struct {
            const char* screen;
            const char* title;
        } cases[] = {{"ptbd_sw", "NIMBRAL"},
                     {"ppend_ad", "NIMBRAL"},
                     {"platedpsw", "NIMBRAL"},
                     {"summary_q", "NIMBRAL"}};
        for (const auto& c : cases) {
            const Trace trace{c.screen};
            env.messages.clear();
            QVERIFY(env.open(c.screen));
            env.w->actionButton()->click();
            QCOMPARE(env.messages.texts(), QStringList{QStringLiteral("No entry to display")});
            QCOMPARE(env.messages.shown.first().title, QString::fromLatin1(c.title));
            env.settle();
            QVERIFY(env.w && env.w->isVisible());
            env.w->close();
            env.settle();
        }
    }

    void lateReportShowsInterestAndFeeAndWritesItsFile() {
        Env env;
        env.master(QStringLiteral("P1"), 1);
        env.collection("1", "P1", {2025, 4, 15}, {2025, 5, 7}, {2025, 5, 20}, 1000000, 1000000);
        env.collection("2", "P2", {2025, 7, 20}, {2025, 8, 7}, {}, 100000, 0);
        env.collection("3", "P1", {2025, 7, 21}, {2025, 8, 7}, {2025, 8, 7}, 5000, 5000);

        QVERIFY(env.open("platedpsw"));
        env.w->form().setValue(ui::reports::kAsOf, QDate(2025, 9, 30));
        const QString text = env.view(QStringLiteral("latedp.pdf"));
        for (const char* part :
             {"Late Deposit of Tax Collected", "Category : All", "Party P1", "Party P2",
              "20/05/2025", "13 2 300.00", "Total (2 Collections)",
              "As of 30/09/2025: interest on 2 late collections 345.00",
              // pdftotext joins "fi" into one glyph: the checks stop short of "filed".
              "Quarter 1 statement due 15/07/2025, not",
              "u/s 234E 77 days x 200.00 = 15400.00, at most the tax collectible 10000.00: "
              "10000.00; paid 0.00; to pay 10000.00",
              "Quarter 2 statement due 15/10/2025, not"})
            QVERIFY2(text.contains(QString::fromLatin1(part)), qPrintable(text));
        QVERIFY(!text.contains(QStringLiteral("21/07/2025"))); // paid on its due date

        QVERIFY(env.open("platedpsw"));
        env.choose(QStringLiteral("Excel"));
        QCOMPARE(env.w->actionButton()->text(), QStringLiteral("Excel"));
        env.messages.clear();
        env.w->actionButton()->click();
        const QString path = env.folder.file(QStringLiteral("tds_ldw.xls"));
        QVERIFY(QFile::exists(path));
        QVERIFY(env.opener.opened.isEmpty());
        QCOMPARE(env.messages.texts(),
                 QStringList{QStringLiteral(" Excel file created at ") +
                             QDir::toNativeSeparators(path) + QStringLiteral(" .")});
    }

    // Tax year 2026-27: the statement due dates and sections of the 2025 Act.
    void lateReportAndSummaryOfAYearUnderThe2025Act() {
        Env env;
        env.session.xyear = QStringLiteral("2027-28");
        QVERIFY(env.openCompany(
            env.details(QStringLiteral("C0001"), QStringLiteral("Zenith Traders"))));
        env.master(QStringLiteral("P1"), 1);
        env.collection("1", "P1", {2026, 10, 15}, {2026, 11, 7}, {2026, 11, 20}, 100000, 100000);
        env.deposit("D1", "E", 8, 1000);

        QVERIFY(env.open("platedpsw"));
        env.w->form().setValue(ui::reports::kAsOf, QDate(2027, 2, 10));
        const QString late = env.view(QStringLiteral("latedp143.pdf"));
        for (const char* part :
             {"Interest", "u/s 398", "As of 10/02/2027: interest u/s 398 on 1 late collections",
              "Quarter 3 statement due 31/01/2027, not",
              "u/s 427 10 days x 200.00 = 2000.00, at most the tax collectible 1000.00"})
            QVERIFY2(late.contains(QString::fromLatin1(part)), qPrintable(late));
        QVERIFY(!late.contains(QStringLiteral("234E")));

        QVERIFY(env.open("summary_q"));
        env.list(ui::reports::kQuarter)->setCurrentIndex(2);
        const QString summary = env.view(QStringLiteral("summary143.pdf"));
        for (const char* part :
             {"Quarter 3", "Statement of Quarter 3 in Form 143 due 31/01/2027",
              "Paid with the challans of the quarter: interest u/s 398 0.00, fee u/s 427 0.00"})
            QVERIFY2(summary.contains(QString::fromLatin1(part)), qPrintable(summary));
    }

    void pendingAndSummaryLayouts() {
        Env env;
        env.master(QStringLiteral("P1"), 1);
        env.master(QStringLiteral("P2"), 2);
        env.collection("1", "P1", {2025, 7, 10}, {2025, 8, 7}, {}, 123456, 23456);
        env.collection("2", "P2", {2025, 8, 10}, {2025, 9, 7}, {}, 50000, 0);
        env.collection("3", "P9", {2025, 9, 10}, {2025, 10, 7}, {}, 70000, 0);
        env.deposit("D1", "E", 4, 1000);
        env.deposit("D2", "X", 5, 300);

        QVERIFY(env.open("ptbd_sw"));
        const QString tbd = env.view(QStringLiteral("tbd.pdf"));
        QVERIFY2(tbd.contains(QStringLiteral("1,234.56 234.56 1,000.00")), qPrintable(tbd));
        QVERIFY(tbd.contains(QStringLiteral("Total (3 Collections)")));

        QVERIFY(env.open("ppend_ad"));
        const QString pend = env.view(QStringLiteral("pend.pdf"));
        QVERIFY2(pend.contains(QStringLiteral("Total (2 Deposits) 1,300.00 0.00 1,300.00")),
                 qPrintable(pend));
        // Months by name, not number.
        QVERIFY2(pend.contains(QStringLiteral("E July")), qPrintable(pend));
        QVERIFY2(pend.contains(QStringLiteral("X August")), qPrintable(pend));

        QVERIFY(env.open("summary_q"));
        const QString summary = env.view(QStringLiteral("summary.pdf"));
        for (const char* part :
             {"Quarterly Summary", "Quarter 2", "Without Master", "July", "August", "September",
              "MIX", "August 300.00",
              // The split: Corporate (status 1), other statuses, without a master.
              "Quarter 1,23,456.00 1,234.56 50,000.00 500.00 70,000.00 700.00",
              "Total (7 Lines) 2,43,456.00 2,434.56 1,300.00 1,23,456.00 1,234.56 50,000.00 "
              "500.00 70,000.00 700.00"})
            QVERIFY2(summary.contains(QString::fromLatin1(part)), qPrintable(summary));
        // The 1961 Act's summary has no statement lines.
        QVERIFY(!summary.contains(QStringLiteral("Statement of Quarter")));
    }
};

QTEST_MAIN(PendingScreensTest)
#include "pending_screens_test.moc"
