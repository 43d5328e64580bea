// Line-printed reports as PDF: one sheet per page of the text, however tall a page is.
#include "ui/common/text_report.h"

#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QtTest>

using namespace nimbral;

namespace {

// Pages of the text, each of `lines` lines ending in its page number, split by form feeds.
QByteArray pages(const QList<int>& lines) {
    QByteArray text;
    for (int page = 0; page < lines.size(); ++page) {
        if (page > 0) text += '\f';
        for (int i = 1; i < lines[page]; ++i)
            text += "  party " + QByteArray::number(i) + "   AAAPA1234A        1000.00\r\n";
        text +=
            "                                        Page " + QByteArray::number(page + 1) + "\r\n";
    }
    return text + '\f';
}

int pdfPages(const QString& pdf) {
    QFile f(pdf);
    if (!f.open(QIODevice::ReadOnly)) return -1;
    static const QRegularExpression page(QStringLiteral("/Type\\s*/Page(?!s)"));
    return int(QString::fromLatin1(f.readAll()).count(page));
}

} // namespace

class TextReportTest : public QObject {
    Q_OBJECT
private slots:
    void pdfHasOneSheetPerPageOfTheText() {
        QTemporaryDir dir;
        struct Case {
            const char* what;
            QList<int> lines;
        };
        // The annexure's usual page, a challan with many parties, and a main page with many
        // challans: the tallest ones left their page number on a sheet of its own.
        for (const Case& c : {Case{"usual", {60, 20}}, Case{"61 parties", {20, 95, 30}},
                              Case{"24 challans", {140}}}) {
            const QString rpt = dir.filePath(QStringLiteral("report.rpt"));
            QFile out(rpt);
            QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
            out.write(pages(c.lines));
            out.close();
            const QString pdf = dir.filePath(QStringLiteral("report.pdf"));
            QFile::remove(pdf);
            QVERIFY2(ui::saveLineFilePdf(rpt, pdf), c.what);
            QCOMPARE(pdfPages(pdf), int(c.lines.size()));
        }
    }
};

QTEST_MAIN(TextReportTest)
#include "text_report_test.moc"
