#include "support/test_support.h"
#include "ui/common/paged_report.h"

#include <QApplication>
#include <QPrinter>
#include <QProcess>
#include <QTest>

using namespace nimbral;
using ui::PagedReport;

namespace {

QString pdfText(const QString& path) {
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), path, QStringLiteral("-")});
    if (!p.waitForFinished(60000) || p.exitCode() != 0) return {};
    return QString::fromUtf8(p.readAllStandardOutput());
}

// n collections of 12,345.67 with tax of 123.45, the first half of code A, the rest of B.
PagedReport sample(int n, QPageLayout::Orientation orientation = QPageLayout::Portrait) {
    PagedReport r;
    r.name = QStringLiteral("sample");
    r.title = QStringLiteral("Sample Register");
    r.subtitles = {QStringLiteral("ACME TRADERS (C0001)"), QStringLiteral("TAN : PNEA12345B")};
    r.columns = {{QStringLiteral("Doc. No."), 8},
                 {QStringLiteral("Code"), 4},
                 {QStringLiteral("Amount\nPaid"), 14, Qt::AlignRight, true},
                 {QStringLiteral("Total\nTCS"), 12, Qt::AlignRight, true}};
    r.groupCaption = QStringLiteral("Collection Code");
    r.countCaption = QStringLiteral("Collections");
    r.orientation = orientation;
    r.rows = [n](const ui::RowSink& sink) {
        const Money amount = Money::fromPaise(1234567), tax = Money::fromPaise(12345);
        for (int i = 0; i < n; ++i) {
            const QString code = i < n / 2 ? QStringLiteral("A") : QStringLiteral("B");
            if (!sink(
                    {{QString::number(i + 1), code, ui::indianMoney(amount), ui::indianMoney(tax)},
                     {amount, tax},
                     code}))
                return;
        }
    };
    return r;
}

QPrinter* pdfPrinter(const QString& path) {
    auto* p = new QPrinter(QPrinter::HighResolution);
    p->setOutputFormat(QPrinter::PdfFormat);
    p->setOutputFileName(path);
    p->setPageSize(QPageSize(QPageSize::A4));
    return p;
}

} // namespace

class PagedReportTest : public QObject {
    Q_OBJECT
private slots:
    void moneyInIndianGrouping() {
        const struct {
            qint64 paise;
            const char* text;
        } cases[] = {
            {0, "0.00"},
            {5, "0.05"},
            {99999, "999.99"},
            {100000, "1,000.00"},
            {123456789, "12,34,567.89"},
            {-123456789, "-12,34,567.89"},
            {100000000000000, "10,00,00,00,00,000.00"},
        };
        for (const auto& c : cases)
            QCOMPARE(ui::indianMoney(Money::fromPaise(c.paise)), QString::fromLatin1(c.text));
    }

    void pagesCarryHeadingsAndNumbersAndTheLastOneTheTotals() {
        test::TempWorkFolder folder;
        const QString path = folder.file(QStringLiteral("sample.pdf"));
        const PagedReport r = sample(130);
        std::unique_ptr<QPrinter> measured(pdfPrinter(folder.file(QStringLiteral("x.pdf"))));
        const ui::PagedLayout layout(r, *measured);
        QCOMPARE(layout.summary().rows, 130);
        QCOMPARE(layout.summary().groups.size(), 2);
        QCOMPARE(layout.summary().totals,
                 (QList<Money>{Money::fromPaise(130 * 1234567), Money::fromPaise(130 * 12345)}));
        const qint64 lines = 130 + layout.closingLines();
        QCOMPARE(layout.pageCount(),
                 int((lines + layout.linesPerPage() - 1) / layout.linesPerPage()));
        QVERIFY(layout.pageCount() >= 2);

        QVERIFY(ui::savePagedPdf(r, path));
        const QStringList pages = pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts);
        QCOMPARE(pages.size(), layout.pageCount());
        const int m = layout.pageCount();
        for (int k = 1; k <= m; ++k) {
            const QString page = pages[k - 1].simplified();
            QVERIFY2(page.contains(QStringLiteral("Page %1 of %2").arg(k).arg(m)),
                     qPrintable(page));
            for (const char* part : {"Sample Register", "TAN : PNEA12345B", "Doc. No.", "Amount"})
                QVERIFY2(page.contains(QString::fromLatin1(part)), part);
        }
        const QString last = pages.last().simplified();
        QVERIFY(last.contains(QStringLiteral("130 ")));
        QVERIFY(last.contains(QStringLiteral("Totals by Collection Code")));
        QVERIFY2(last.contains(QStringLiteral("A (65 Collections) 8,02,468.55 8,024.25")),
                 qPrintable(last));
        QVERIFY(last.contains(QStringLiteral("B (65 Collections) 8,02,468.55 8,024.25")));
        QVERIFY(last.contains(QStringLiteral("Total (130 Collections) 16,04,937.10 16,048.50")));
        QVERIFY(!pages.first().contains(QStringLiteral("Total (")));
    }

    void oneGroupAndNoRowsNeedNoGroupTotals() {
        test::TempWorkFolder folder;
        for (const int n : {0, 1}) {
            const QString path = folder.file(QStringLiteral("s%1.pdf").arg(n));
            QVERIFY(ui::savePagedPdf(sample(n), path));
            const QString text = pdfText(path).simplified();
            QVERIFY(text.contains(QStringLiteral("Page 1 of 1")));
            QVERIFY(!text.contains(QStringLiteral("Totals by")));
            QVERIFY2(text.contains(n == 0 ? QStringLiteral("Total (0 Collections) 0.00 0.00")
                                          : QStringLiteral("Total (1 Collections) 12,345.67")),
                     qPrintable(text));
        }
    }

    void previewDrawsAtMostItsPagesWhilePrintingHasThemAll() {
        const PagedReport r = sample(400, QPageLayout::Landscape);
        ui::PagedPreview preview(r, nullptr, nullptr, 2);
        preview.show();
        QTRY_VERIFY(preview.reportPages() > 2);
        QCOMPARE(preview.drawnPages(), 2);
        QCOMPARE(preview.printer()->pageLayout().orientation(), QPageLayout::Landscape);

        test::TempWorkFolder folder;
        const QString path = folder.file(QStringLiteral("all.pdf"));
        QVERIFY(ui::savePagedPdf(r, path));
        QCOMPARE(int(pdfText(path).split(QLatin1Char('\f'), Qt::SkipEmptyParts).size()),
                 preview.reportPages());
    }
};

QTEST_MAIN(PagedReportTest)
#include "paged_report_test.moc"
