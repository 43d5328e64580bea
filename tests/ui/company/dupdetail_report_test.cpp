/*
 * Follows a report from its rows to plain text, to a PDF file and to a preview window. Only the
 * first test builds the report with dupdetailReport, from a hand-filled Session; the others put a
 * Report together themselves, so no database is needed.
 */
#include "core/company/session.h"
#include "support/test_support.h"
#include "ui/common/report_preview.h"
#include "ui/company/dupdetail_report.h"

#include <QFile>
#include <QTest>
#include <QTextDocument>

using namespace nimbral;

class DupdetailTest : public QObject {
    Q_OBJECT
private slots:
    void reportCarriesTheRemainingRows() {
        Session s;
        s.xccode = QStringLiteral("ABC12");
        s.xcname = QStringLiteral("ACME TRADERS");
        s.xyear = QStringLiteral("2026-27");
        // Both rows share the code C1 and differ in name and PAN. They are passed in already
        // chosen, and the report has to carry both.
        const ui::Report r = ui::dupdetailReport(
            {{"C1", "Party One", "ABCPD1234E", "A"}, {"C1", "Party Two", "ZZZPD1234E", "A"}}, s);
        QCOMPARE(r.name, QStringLiteral("dupdetail"));
        QCOMPARE(r.rows.size(), 2);
        const QString text = ui::reportDocument(r)->toPlainText();
        // The heading joins the company name and its code from the session, as "ACME TRADERS
        // (ABC12)".
        for (const char* part :
             {"ACME TRADERS (ABC12)", "2026-27", "Code", "PAN", "Party Two", "ZZZPD1234E"})
            QVERIFY2(text.contains(QString::fromLatin1(part)), part);
    }

    void reportIsSavedAsPdf() {
        test::TempWorkFolder folder;
        ui::Report r;
        r.name = QStringLiteral("sample");
        r.title = QStringLiteral("Sample");
        r.columns = {{QStringLiteral("Code")}, {QStringLiteral("Amount"), Qt::AlignRight}};
        for (int i = 0; i < 200; ++i)
            r.rows.append({QString::number(i), QStringLiteral("%1.00").arg(i * 7)});
        const QString path = folder.file(QStringLiteral("sample.pdf"));
        QVERIFY(ui::saveReportPdf(r, path));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        // Only the five-byte signature that starts a PDF is compared, not the contents.
        QVERIFY(f.read(5) == "%PDF-");
        // The folders in this path do not exist. Saving has to report the failure and not claim
        // success.
        QVERIFY(!ui::saveReportPdf(r, folder.file(QStringLiteral("missing/dir/sample.pdf"))));
    }

    void previewKeepsItsReportAndOffersPdf() {
        ui::Report r;
        r.name = QStringLiteral("dupdetail");
        r.title = QStringLiteral("Masters with same Code");
        r.columns = {{QStringLiteral("Code")}};
        r.rows = {{QStringLiteral("C1")}};
        // There is no parent to delete the preview, so it must delete itself on closing. The
        // QPointer shows whether it did.
        QPointer<ui::ReportPreview> p = ui::previewReport(r, nullptr);
        QVERIFY(p->isVisible());
        QCOMPARE(p->objectName(), QStringLiteral("dupdetail"));
        QVERIFY(p->document().toPlainText().contains(QStringLiteral("C1")));
        QVERIFY(p->findChild<QAction*>(QStringLiteral("savePdf")));
        p->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QVERIFY(!p);
    }
};

QTEST_MAIN(DupdetailTest)
#include "dupdetail_report_test.moc"
