#include "core/import/import_file.h"
#include "core/import/import_plan.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::import;

namespace {

QStringList fields(const FileRow& r, int n) {
    QStringList out;
    for (int i = 0; i < n; ++i)
        out << r.f[size_t(i)];
    return out;
}

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

TEST(ImportFile, readsQuotedFieldsLineEndsAndSeparators) {
    struct Case {
        const char* name;
        QByteArray bytes;
        bool spreadsheet;
        QList<QStringList> rows; // fields a..e of each row
        QList<int> lines;
    };
    const QList<Case> cases = {
        {"workbook file, CR LF, quotes optional",
         "^R^\"C1\"^ABCPK1234L^\"Shah, Ram\"^01/04/2026\r\n^E^^^\"Dev\"^02/04/2026\r\n",
         false,
         {{"", "R", "C1", "ABCPK1234L", "Shah, Ram"}, {"", "E", "", "", "Dev"}},
         {1, 2}},
        {"workbook file, LF, blank lines skipped, last line without an end",
         "^R^C1\n\n^E^C2",
         false,
         {{"", "R", "C1", "", ""}, {"", "E", "C2", "", ""}},
         {1, 3}},
        {"csv with commas, doubled quotes, old Mac line ends",
         "x,R,C1,ABCPK1234L,\"Shah \"\"Ram\"\", Pune\"\r,E,C2,,\"two\"\r\n,O,C3\r\n",
         true,
         {{"x", "R", "C1", "ABCPK1234L", "Shah \"Ram\", Pune"},
          {"", "E", "C2", "", "two"},
          {"", "O", "C3", "", ""}},
         {1, 2, 3}},
        {"csv whose first line holds a caret: caret separated",
         "^R^A,B^x\n",
         true,
         {{"", "R", "A,B", "x", ""}},
         {1}},
        {"tab separated text, title line without separators first",
         "Sheet1\n\tR\tC1\tP\tName, Full\n",
         true,
         {{"Sheet1", "", "", "", ""}, {"", "R", "C1", "P", "Name, Full"}},
         {1, 2}},
        {"rows of separators only are skipped",
         ",,,,\r\n,R,C1\r\n,,,\r\n",
         true,
         {{"", "R", "C1", "", ""}},
         {2}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const FileRead r = readImportBytes(c.bytes, c.spreadsheet);
        ASSERT_TRUE(r.ok()) << r.failure->text().toStdString();
        ASSERT_EQ(r.rows.size(), c.rows.size());
        for (int i = 0; i < c.rows.size(); ++i) {
            EXPECT_EQ(fields(r.rows[i], 5), c.rows[i]);
            EXPECT_EQ(r.rows[i].line, c.lines[i]);
        }
    }
}

TEST(ImportFile, cutsFieldsToTheRowWidthAndSaysSo) {
    const QByteArray longName(300, 'N');
    const FileRead r = readImportBytes("^R^C1^P^" + longName + "^x^y^z^1^2^3^extra\n", false);
    ASSERT_TRUE(r.ok());
    ASSERT_EQ(r.rows.size(), 1);
    EXPECT_EQ(r.rows[0].at('e').size(), kRowFieldWidth);
    EXPECT_EQ(r.rows[0].at('j'), QStringLiteral("2"));
    ASSERT_EQ(r.notes.size(), 1);
    EXPECT_EQ(r.notes[0].line, 1);
    EXPECT_EQ(r.notes[0].text, QStringLiteral("column E cut to 254 characters"));
}

TEST(ImportFile, findsTheQuarterFileInAnyCaseAndKind) {
    test::TempWorkFolder folder;
    store::WorkFolder work(folder.path());
    EXPECT_FALSE(findQuarterFile(work, 1));
    write(QDir(work.sampleDir()).filePath("spouse.CSV"), "x");
    write(QDir(work.sampleDir()).filePath("Winnings.Cdx"), "x");
    write(QDir(work.sampleDir()).filePath("WINNINGS.csv"), "x");
    EXPECT_FALSE(findQuarterFile(work, 1));
    EXPECT_EQ(QFileInfo(*findQuarterFile(work, 2)).fileName(), QStringLiteral("spouse.CSV"));
    // The workbook's own file comes before a spreadsheet's.
    EXPECT_EQ(QFileInfo(*findQuarterFile(work, 4)).fileName(), QStringLiteral("Winnings.Cdx"));
    EXPECT_EQ(quarterOfFileName(QStringLiteral("/x/tds.txt")), 3);
    EXPECT_EQ(quarterOfFileName(QStringLiteral("/x/client.csv")), 0);
}

TEST(ImportFile, defaultQuarterFollowsTheDay) {
    const FinancialYear y(QStringLiteral("2026-27"));
    const QList<std::pair<QDate, int>> cases = {{QDate(2025, 3, 1), 1},  {QDate(2025, 7, 31), 1},
                                                {QDate(2025, 8, 1), 2},  {QDate(2025, 10, 31), 2},
                                                {QDate(2025, 11, 1), 3}, {QDate(2026, 1, 31), 3},
                                                {QDate(2026, 2, 1), 4},  {QDate(2027, 6, 1), 4}};
    for (const auto& [day, q] : cases) {
        SCOPED_TRACE(day.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(defaultImportQuarter(y, day), q);
    }
}

TEST(ImportFile, theTemplateReadsBackAsHeadingsOnlyAndIsNeverReplaced) {
    test::TempWorkFolder folder;
    store::WorkFolder work(folder.path());
    const TemplateOutcome t = writeImportTemplate(work, 3);
    ASSERT_TRUE(t.ok) << t.message.toStdString();
    EXPECT_EQ(QFileInfo(t.path).fileName(), QStringLiteral("TDS.csv"));
    const FileRead r = readImportFile(t.path);
    ASSERT_TRUE(r.ok());
    EXPECT_EQ(r.separator, u',');
    EXPECT_EQ(r.rows.size(), 4);
    // Filled in as a spreadsheet would save it: the headings stay, the rows are read.
    QFile f(t.path);
    ASSERT_TRUE(f.open(QIODevice::Append));
    f.write(",R,C1,ABCPK1234L,Ram,01/05/2026,1000,1,10,\r\n");
    f.close();
    const FileRead filled = readImportFile(t.path);
    ASSERT_TRUE(filled.ok());
    ASSERT_EQ(filled.rows.size(), 5);
    EXPECT_EQ(filled.rows[4].at('f'), QStringLiteral("01/05/2026"));
    const TemplateOutcome again = writeImportTemplate(work, 3);
    EXPECT_FALSE(again.ok);
    EXPECT_EQ(readImportFile(t.path).rows.size(), 5);
}

// Truncated, binary and oversized input: never a crash, always a readable answer.
TEST(ImportFile, oddFilesGetAClearMessage) {
    test::TempWorkFolder folder;
    const QByteArray good = "^R^C1^ABCPK1234L^\"Ram\"^01/05/2026^1000^1^10\r\n^DEPS^R^MAY^07/05/"
                            "2026^Bank^Pune^0510001^11^10\r\n";
    QRandomGenerator rng(17);
    // Every cut of a good file reads without a crash; a cut inside quotes of a spreadsheet
    // file is told as such.
    for (int cut = 0; cut <= good.size(); ++cut) {
        for (bool spreadsheet : {false, true}) {
            const FileRead r = readImportBytes(good.left(cut), spreadsheet);
            if (!r.ok()) {
                EXPECT_FALSE(r.failure->message.isEmpty());
            }
        }
    }
    // A quote open at its line's end would swallow the next line into a name.
    for (const bool spreadsheet : {false, true}) {
        const QByteArray bytes =
            spreadsheet ? "x,R,C1\r\n,E,\"two\nlines\"\r\n" : "^R^C1\n^E^\"C2^x\n^O\n";
        const FileRead open = readImportBytes(bytes, spreadsheet);
        ASSERT_FALSE(open.ok());
        EXPECT_EQ(open.failure->text(),
                  QStringLiteral("Line 2, column C: a quote opens and does not close on its line"));
    }
    // Random bytes: refused as binary when they hold a NUL, else read as text of some rows.
    for (int i = 0; i < 200; ++i) {
        QByteArray junk(int(rng.bounded(1, 4000)), Qt::Uninitialized);
        for (char& c : junk)
            c = char(rng.bounded(256));
        const FileRead r = readImportBytes(junk, i % 2 == 0);
        if (junk.contains('\0')) {
            ASSERT_FALSE(r.ok());
        }
    }
    struct Case {
        const char* name;
        QByteArray bytes;
        QString message;
    };
    const QList<Case> cases = {
        {"binary", QByteArray("^R^\0\0\x01", 6), QStringLiteral("The file is not a text file")},
        {"a workbook saved under a text name", QByteArray("PK\x03\x04rest", 8),
         QStringLiteral("The file is a spreadsheet workbook, not text: save it as CSV (comma "
                        "delimited) first")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = folder.file("TDS.cdx");
        write(path, c.bytes);
        const FileRead r = readImportFile(path);
        ASSERT_FALSE(r.ok());
        EXPECT_EQ(r.failure->text(), QDir::toNativeSeparators(path) + ": " + c.message);
    }
    // Oversized: refused before it is read (a sparse file costs no disk).
    const QString big = folder.file("SALSHE.cdx");
    {
        QFile f(big);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        ASSERT_TRUE(f.resize(kMaxImportFileBytes + 1));
    }
    const FileRead r = readImportFile(big);
    ASSERT_FALSE(r.ok());
    EXPECT_TRUE(r.failure->text().contains(QStringLiteral("is too large to import")));
    const FileRead missing = readImportFile(folder.file("SPOUSE.cdx"));
    ASSERT_FALSE(missing.ok());
    EXPECT_TRUE(missing.failure->text().endsWith(QStringLiteral(" is not there")));
}

} // namespace
