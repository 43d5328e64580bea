#include "core/reports/register_files.h"

#include "core/reports/xls_writer.h"

#include "core/reports/report_fixture.h"

#include <QtEndian>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::reports;

namespace {

// xlrd cell types
constexpr int kEmpty = 0, kText = 1, kNumber = 2, kDate = 3, kBlank = 6;

class RegisterFiles : public ::testing::Test {
protected:
    void SetUp() override {
        if (!test::xlrdAvailable())
            GTEST_SKIP() << "/usr/bin/python3 with xlrd is missing (scripts/setup installs it)";
    }
    QJsonArray read(const QString& path, const QString& mode = QStringLiteral("full")) {
        QString error;
        const QJsonArray sheets = test::readXls(path, mode, &error);
        EXPECT_FALSE(sheets.isEmpty()) << qPrintable(error);
        return sheets;
    }
    static QJsonObject at(const QJsonObject& sheet, int row, int col) {
        for (const auto& r : sheet["rows"].toArray())
            if (r.toObject()["r"].toInt() == row) {
                const QJsonArray cells = r.toObject()["cells"].toArray();
                return col < cells.size() ? cells[col].toObject() : QJsonObject{{"t", kEmpty}};
            }
        return {{"t", kEmpty}};
    }
    test::ReportCompany c;
};

TEST_F(RegisterFiles, taxCollectedDropsNoTaxRowsButPlacesTotalByAllSelected) {
    c.master("P1", "Party One", "ABCDE1234F");
    for (int i = 0; i < 10; ++i) {
        const bool noTax = i % 3 == 1; // 3 of the 10
        c.collection(QStringLiteral("D%1").arg(i), i == 5 ? "NOMASTER" : "P1",
                     QDate(2025, 4, 1).addDays(i), 100000 + i * 1001, noTax ? 0 : 1000 + i);
    }
    const QString path = c.work.file(kCollectedFile);
    const FileResult r = writeCollectedFile(selectCollected(c.t, c.year, {}), path);
    ASSERT_TRUE(r.ok) << qPrintable(r.message);
    EXPECT_EQ(r.rows, 7);
    EXPECT_EQ(r.message, createdMessage(path));

    const QJsonArray sheets = read(path);
    ASSERT_EQ(sheets.size(), 1);
    const QJsonObject s = sheets[0].toObject();
    EXPECT_EQ(s["name"].toString(), "TCS Collected");
    EXPECT_EQ(s["nrows"].toInt(), 13); // headings, 7 rows, then TOTAL at row N+3 = 13
    const QStringList headings = {
        "Document Number", "Date",        "Section",     "Code",          "Name",
        "PAN Number",      "Amount Paid", "Total Rate",  "Total TCS",     "Deposit Date",
        "Amount Adjusted", "BSR Code",    "Challan No.", "Certificate No"};
    for (int col = 0; col < headings.size(); ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(at(s, 0, col)["v"].toString(), headings[col]);
        EXPECT_TRUE(at(s, 0, col)["b"].toBool());
    }
    // Data rows: typed cells, the number format of each money and rate column, no bold.
    const QJsonObject first = at(s, 0 + 1, 0);
    EXPECT_EQ(first["t"].toInt(), kText);
    EXPECT_EQ(first["v"].toString(), "D0");
    EXPECT_FALSE(first["b"].toBool());
    EXPECT_EQ(at(s, 1, 1)["t"].toInt(), kDate);
    EXPECT_EQ(at(s, 1, 5)["v"].toString(), "ABCDE1234F");
    EXPECT_EQ(at(s, 1, 13)["v"].toString(), "CERT-P1");
    for (const auto& [col, fmt] :
         QList<std::pair<int, QString>>{{6, ".00"}, {7, ".000"}, {8, ".00"}, {10, ".00"}}) {
        SCOPED_TRACE(col);
        EXPECT_EQ(at(s, 1, col)["t"].toInt(), kNumber);
        EXPECT_EQ(at(s, 1, col)["f"].toString(), fmt);
    }
    EXPECT_DOUBLE_EQ(at(s, 1, 6)["v"].toDouble(), 1000.00);
    EXPECT_DOUBLE_EQ(at(s, 1, 7)["v"].toDouble(), 1.0);
    EXPECT_DOUBLE_EQ(at(s, 1, 8)["v"].toDouble(), 10.00);
    // D5 has no master: empty PAN and certificate, still listed.
    bool sawNoMaster = false;
    for (int row = 1; row <= 7; ++row)
        if (at(s, row, 0)["v"].toString() == "D5") {
            sawNoMaster = true;
            EXPECT_EQ(at(s, row, 5)["t"].toInt(), kEmpty);
        }
    EXPECT_TRUE(sawNoMaster);
    for (int row = 8; row <= 11; ++row)
        EXPECT_EQ(at(s, row, 5)["t"].toInt(), kEmpty) << row;

    // TOTAL in F13 with the exact sums of G, I, K; F..K bold.
    qint64 amount = 0, tax = 0, adjusted = 0;
    for (int i = 0; i < 10; ++i)
        if (i % 3 != 1) {
            amount += 100000 + i * 1001;
            tax += 1000 + i;
            adjusted += (1000 + i) / 2;
        }
    EXPECT_EQ(at(s, 12, 5)["v"].toString(), "TOTAL");
    EXPECT_DOUBLE_EQ(at(s, 12, 6)["v"].toDouble(), double(amount) / 100);
    EXPECT_DOUBLE_EQ(at(s, 12, 8)["v"].toDouble(), double(tax) / 100);
    EXPECT_DOUBLE_EQ(at(s, 12, 10)["v"].toDouble(), double(adjusted) / 100);
    for (int col = 5; col <= 10; ++col)
        EXPECT_TRUE(at(s, 12, col)["b"].toBool()) << col;
    EXPECT_EQ(at(s, 12, 7)["t"].toInt(), kBlank);
    EXPECT_EQ(at(s, 12, 6)["f"].toString(), ".00");

    // Widths follow the contents: "Amount Adjusted" is wider than "Date"'s dd/mm/yyyy.
    const QJsonObject widths = s["widths"].toObject();
    EXPECT_GT(widths["10"].toInt(), widths["1"].toInt());
    EXPECT_GE(widths["4"].toInt(), int(QString("Party NOMASTER").size()) * 256);
}

TEST_F(RegisterFiles, depositsAndMastersFilesAndAnEmptySelection) {
    c.deposit("D1", QDate(2025, 5, 7), 1234, "X");
    c.deposit("D2", QDate(2025, 4, 7), 10);
    const QString dp = c.work.file(kDepositedFile);
    ASSERT_TRUE(writeDepositedFile(selectDeposited(c.t, c.year, {}), dp).ok);
    const QJsonObject s = read(dp)[0].toObject();
    EXPECT_EQ(s["name"].toString(), "MyData");
    EXPECT_EQ(s["nrows"].toInt(), 3);
    const QStringList headings = {
        "Document Number", "Deposit Date", "Section",   "Month", "BSR Code",
        "Challan Number",  "TDS",          "Surcharge", "Cess",  "Interest",
        "Other",           "Total Deposit"};
    for (int col = 0; col < headings.size(); ++col) {
        SCOPED_TRACE(col);
        EXPECT_EQ(at(s, 0, col)["v"].toString(), headings[col]);
        EXPECT_TRUE(at(s, 0, col)["b"].toBool());
    }
    EXPECT_EQ(at(s, 1, 0)["v"].toString(), "D2"); // dp_date order
    EXPECT_EQ(at(s, 2, 2)["v"].toString(), "X");
    EXPECT_EQ(at(s, 2, 1)["t"].toInt(), kDate);
    EXPECT_EQ(at(s, 2, 6)["t"].toInt(), kNumber);
    EXPECT_DOUBLE_EQ(at(s, 2, 6)["v"].toDouble(), 1234);
    EXPECT_DOUBLE_EQ(at(s, 2, 11)["v"].toDouble(), 1235);

    c.master("B2", "Beta", "PANAPPLIED");
    c.master("A1", "Alpha", "ABCDE1234F");
    const QString mast = c.work.file(kMastersFile);
    ASSERT_TRUE(writeMastersFile(selectMasters(c.t, c.year, MasterCriteria::CodeWise), mast).ok);
    const QJsonObject m = read(mast)[0].toObject();
    EXPECT_EQ(m["nrows"].toInt(), 3);
    EXPECT_EQ(at(m, 0, 0)["v"].toString(), "ocode");
    EXPECT_EQ(at(m, 0, 3)["v"].toString(), "section");
    EXPECT_FALSE(at(m, 0, 0)["b"].toBool());
    EXPECT_EQ(at(m, 1, 0)["v"].toString(), "A1");
    EXPECT_EQ(at(m, 2, 2)["v"].toString(), "PANAPPLIED");

    CollectedFilter none;
    none.from = QDate(2026, 1, 1);
    const QString path = c.work.file(kCollectedFile);
    const FileResult empty = writeCollectedFile(selectCollected(c.t, c.year, none), path);
    EXPECT_FALSE(empty.ok);
    EXPECT_TRUE(empty.empty);
    EXPECT_EQ(empty.message, kNoEntry);
    EXPECT_FALSE(QFile::exists(path));
}

// 70,000 rows: past one sheet's 65,536 and past the 109 allocation sectors the header lists,
// so the continuation sheet and the DIFAT chain are both read back.
TEST_F(RegisterFiles, largeWorkbookContinuesOnASecondSheetAndUsesDifatSectors) {
    const QString path = c.work.file("large.xls");
    constexpr int kRows = 70000;
    {
        XlsWriter w;
        w.beginSheet("Big", 1);
        for (int col = 0; col < 12; ++col)
            w.text(col, QStringLiteral("Col %1").arg(col), {true});
        w.endRow();
        for (int i = 0; i < kRows; ++i) {
            w.text(0, QStringLiteral("R%1").arg(i));
            for (int col = 1; col < 12; ++col)
                w.money(col, Money::fromPaise(qint64(i) * 100 + col),
                        {false, XlsFormat::TwoDecimals});
            w.endRow();
        }
        EXPECT_EQ(w.sheetCount(), 2);
        ASSERT_TRUE(w.save(path)) << qPrintable(w.error());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray header = f.read(512);
    EXPECT_GT(qFromLittleEndian<quint32>(header.constData() + 44), 109u); // FAT sectors
    EXPECT_GT(qFromLittleEndian<quint32>(header.constData() + 72), 0u);   // DIFAT sectors

    const QJsonArray sheets = read(path, "summary");
    ASSERT_EQ(sheets.size(), 2);
    const QJsonObject one = sheets[0].toObject(), two = sheets[1].toObject();
    EXPECT_EQ(one["name"].toString(), "Big");
    EXPECT_EQ(two["name"].toString(), "Big 2");
    EXPECT_EQ(one["nrows"].toInt(), XlsWriter::kRowsPerSheet);
    // The heading repeats; the rows go on where the first sheet stopped.
    EXPECT_EQ(two["nrows"].toInt(), 1 + kRows + 1 - XlsWriter::kRowsPerSheet);
    EXPECT_EQ(at(two, 0, 0)["v"].toString(), "Col 0");
    EXPECT_TRUE(at(two, 0, 0)["b"].toBool());
    EXPECT_EQ(at(two, 1, 0)["v"].toString(),
              QStringLiteral("R%1").arg(XlsWriter::kRowsPerSheet - 1));
    const int last = two["nrows"].toInt() - 1;
    EXPECT_EQ(at(two, last, 0)["v"].toString(), QStringLiteral("R%1").arg(kRows - 1));
    EXPECT_DOUBLE_EQ(at(two, last, 11)["v"].toDouble(), double(qint64(kRows - 1) * 100 + 11) / 100);
}

} // namespace
