#include "core/returns/ereturn.h"
#include "ereturn_company.h"

#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;

using namespace nimbral::test::ereturn;

namespace {

Company fullQuarter(const QString& year = QStringLiteral("2026-27")) {
    Company c(year, {},
              {{"c24", QStringLiteral("S")},
               {"c18", QStringLiteral("PAO1")},
               {"c19", QStringLiteral("DDO1")},
               {"n1", 12},
               {"c20", QStringLiteral("PAOREG")},
               {"c21", QStringLiteral("DDOREG")},
               {"c14", QStringLiteral("19AABCA1234C1Z5")}});
    c.master(QStringLiteral("ABC"), QStringLiteral("M/S. ABC & CO."), QStringLiteral("AAACA1111A"),
             2);
    c.master(QStringLiteral("123"), QStringLiteral("Sita Ram"), QStringLiteral("PANNOTAVBL"), 1, 2,
             QStringLiteral("CERT0001"));
    c.master(QStringLiteral("GUN"), QStringLiteral("G\u00fcne\u015f Traders"),
             QStringLiteral("AAGFG2222B"), 3, 2, QStringLiteral("LDC777"));
    c.master(QStringLiteral("NT1"), QStringLiteral("No Tax One"), QStringLiteral("AAAPN1111N"), 1,
             1, {}, QStringLiteral("N"));
    c.master(QStringLiteral("NT2"), QStringLiteral("No Tax Two"), QStringLiteral("AAAPN2222N"), 1,
             3, {}, QStringLiteral("Y"));
    c.deposit(QStringLiteral("D3"), 6, QDate(2025, 9, 7), 1000);
    c.deposit(QStringLiteral("D1"), 4, QDate(2025, 7, 7), 1800, 100, 50, 50);
    c.deposit(QStringLiteral("D0"), 5, QDate(2025, 8, 7), 0);
    c.deposit(QStringLiteral("D2"), 5, QDate(2025, 8, 7), 500);
    c.deposit(QStringLiteral("DX"), 7, QDate(2025, 10, 7), 900); // quarter 3
    c.collection(QStringLiteral("P1"), QStringLiteral("ABC"), QDate(2025, 7, 2), 12345000, 120000,
                 3450);
    c.collection(QStringLiteral("P2"), QStringLiteral("123"), QDate(2025, 7, 3), 5000000, 25000, 0,
                 500);
    c.collection(QStringLiteral("P3"), QStringLiteral("GUN"), QDate(2025, 8, 20), 5000000, 50000);
    c.collection(QStringLiteral("P4"), QStringLiteral("ABC"), QDate(2025, 8, 21), 100000, 1000);
    c.collection(QStringLiteral("N2"), QStringLiteral("NT2"), QDate(2025, 9, 30), 700000, 0, 0, 0);
    c.collection(QStringLiteral("N1"), QStringLiteral("NT1"), QDate(2025, 7, 1), 300000, 0, 0, 0);
    c.collection(QStringLiteral("N0"), QStringLiteral("NT1"), QDate(2025, 6, 30), 300000, 0, 0, 0);
    c.link(QStringLiteral("D1"), QStringLiteral("P2"), 25000);
    c.link(QStringLiteral("D3"), QStringLiteral("P3"), 50000);
    c.link(QStringLiteral("D1"), QStringLiteral("P1"), 123450);
    c.link(QStringLiteral("D2"), QStringLiteral("P9"), 10000); // its collection is gone
    c.link(QStringLiteral("D0"), QStringLiteral("P4"), 1000);  // under the zero deposit
    return c;
}

} // namespace

// Each case runs on the embedded store and on a PostgreSQL server.
struct EReturnFile : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, EReturnFile, test::kBothBackends, test::backendName);

// The whole files of the edge cases: each compared byte for byte and passing the self-check.
TEST_P(EReturnFile, writesTheRecordsFieldByField) {
    {
        SCOPED_TRACE("three challans with adjusted and no-tax collections");
        Company c = fullQuarter();
        const QByteArray file = c.write(c.request(2, QStringLiteral("123456789012345")));
        expectFixture(file, QStringLiteral("three_challans.txt"));
        EXPECT_EQ(problemText(check(file)), QString());
    }
    {
        SCOPED_TRACE("deposits without adjustments, a branch, the last deposit zero");
        Company c(QStringLiteral("2026-27"), {}, {{"c24", QStringLiteral("M")}});
        c.master(QStringLiteral("NT1"), QStringLiteral("No Tax One"), QStringLiteral("AAAPN1111N"),
                 1);
        c.deposit(QStringLiteral("D1"), 7, QDate(2025, 10, 7), 1000);
        c.deposit(QStringLiteral("D2"), 8, QDate(2025, 11, 7), 2000);
        c.deposit(QStringLiteral("D3"), 9, QDate(2025, 12, 7), 0);
        c.collection(QStringLiteral("N1"), QStringLiteral("NT1"), QDate(2025, 12, 31), 1000000, 0,
                     0, 0);
        const QByteArray file = c.write(c.request(3));
        expectFixture(file, QStringLiteral("deposits_only.txt"));
        EXPECT_EQ(problemText(check(file)), QString());
    }
    {
        SCOPED_TRACE("NIL statement");
        Company c(QStringLiteral("2026-27"));
        c.master(QStringLiteral("NT1"), QStringLiteral("No Tax One"), QStringLiteral("AAAPN1111N"),
                 1);
        c.collection(QStringLiteral("N1"), QStringLiteral("NT1"), QDate(2025, 5, 1), 1000000, 0, 0,
                     0);
        c.deposit(QStringLiteral("D1"), 4, QDate(2025, 7, 7), 1000); // quarter 2
        const QByteArray file = c.write(c.request(1));
        expectFixture(file, QStringLiteral("nil.txt"));
        EXPECT_EQ(file.count("\r\n"), 2);
        EXPECT_EQ(problemText(check(file)), QString());
    }
    {
        SCOPED_TRACE("a year without field 49");
        Company c(QStringLiteral("2023-24"));
        c.master(QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("AAAPA1111A"), 1, 1,
                 {}, QStringLiteral("Y"));
        c.deposit(QStringLiteral("D1"), 2, QDate(2022, 5, 7), 10);
        c.collection(QStringLiteral("P1"), QStringLiteral("A1"), QDate(2022, 4, 10), 100000, 1000);
        c.collection(QStringLiteral("N1"), QStringLiteral("A1"), QDate(2022, 4, 11), 100000, 0, 0,
                     0);
        c.link(QStringLiteral("D1"), QStringLiteral("P1"), 1000);
        const QByteArray file = c.write(c.request(1));
        expectFixture(file, QStringLiteral("year_2023_24.txt"));
        EXPECT_EQ(problemText(check(file)), QString());
    }
    {
        SCOPED_TRACE("a name is WNAME of the name as kept, in both forms");
        for (const char* year : {"2026-27", "2027-28"}) {
            Company c{QString::fromLatin1(year)};
            const FinancialYear fy(c.year);
            c.master(QStringLiteral("B1"), QStringLiteral("Bharat^Steel Caf\u00e9"),
                     QStringLiteral("AAAPB1111B"), 1);
            c.deposit(QStringLiteral("D1"), 2, fy.monthStart(2).addDays(6), 10);
            c.collection(QStringLiteral("P1"), QStringLiteral("B1"), fy.monthStart(1).addDays(9),
                         100000, 1000);
            c.link(QStringLiteral("D1"), QStringLiteral("P1"), 1000);
            const QByteArray file = c.write(c.request(1));
            EXPECT_TRUE(file.contains("^BHARATSTEEL CAF^")) << year << ' ' << file.toStdString();
        }
    }
}

// Both files hold the same bytes and replace earlier ones; the totals and the messages after.
TEST_P(EReturnFile, makesBothFilesAndTellsTheTotals) {
    Company c = fullQuarter();
    const QString first = c.work.return27eqDir(kCcode) + QStringLiteral("/2A12345B.txt");
    const QString second = c.work.returnDir(kCcode) + QStringLiteral("/26-27EQ-Q2.txt");
    QDir().mkpath(c.work.return27eqDir(kCcode));
    {
        QFile old(first);
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(QByteArray(100000, 'x'));
    }
    // An unfinished copy left by a run that was killed goes; a file of another name stays.
    const QString unfinished = first + QStringLiteral(".Ab12Cd"), other = first + ".notes";
    for (const QString& f : {unfinished, other}) {
        QFile left(f);
        ASSERT_TRUE(left.open(QIODevice::WriteOnly));
    }
    const EReturnRequest r = c.request(2, QStringLiteral("123456789012345"));
    const EReturnResult result = makeEReturn(c.global, c.t, r);
    EXPECT_FALSE(QFileInfo::exists(unfinished));
    EXPECT_TRUE(QFileInfo::exists(other));
    ASSERT_TRUE(result.written) << (result.stop.isEmpty() ? "" : result.stop[0].text.toStdString());
    EXPECT_EQ(QDir::fromNativeSeparators(result.firstFile), first);
    EXPECT_EQ(QDir::fromNativeSeparators(result.secondFile), second);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, fixture(QStringLiteral("three_challans.txt")));
    EXPECT_EQ(b.readAll(), bytes);
    EXPECT_TRUE(result.problems.isEmpty()) << problemText(result.problems).toStdString();

    EXPECT_EQ(result.totals.deducteeRecords, 5);
    EXPECT_EQ(result.totals.challans, 3);
    EXPECT_EQ(result.totals.deposited, Money::fromRupees(3500));
    const QList<EReturnMessage> m = afterMessages(result);
    // The validator's step is said by the run once it has started, after these.
    ASSERT_EQ(m.size(), 3);
    EXPECT_EQ(m[0].text, QStringLiteral("E Return Created Created in Folder ") + result.firstFile);
    EXPECT_EQ(m[0].title, QStringLiteral("NIMBRAL"));
    // Amounts 123450 + 50000 + 50000 + 3000 + 7000; tax 1234.50 + 250 + 500.
    EXPECT_EQ(m[1].text, QStringLiteral("Total No. of Deductee Records     5\n\n"
                                        "Total Amount Paid                              233450\n\n"
                                        "Total Tax Deducted / Adjusted       1985\n\n"
                                        "Total Number of Challan                    3\n\n"
                                        "Total Tax Deposited                         3500"));
    // The warning names the deposits behind it.
    EXPECT_EQ(m[2].text, QStringLiteral("Please note Tax Deposited is more than Tax Deducted "
                                        "      1516\n\n"
                                        "Deposits more than their collections:\n"
                                        "D1 of 07/07/2025: deposited 1900.00, collections 1484.50\n"
                                        "D2 of 07/08/2025: deposited 500.00, collections 0.00\n"
                                        "D3 of 07/09/2025: deposited 1000.00, collections 500.00"));

    Company nil(QStringLiteral("2026-27"));
    const EReturnResult n = makeEReturn(nil.global, nil.t, nil.request(1));
    ASSERT_TRUE(n.written);
    const QList<EReturnMessage> nm = afterMessages(n);
    ASSERT_EQ(nm.size(), 4);
    EXPECT_EQ(nm[0].text, QStringLiteral("E Return Created in Folder \n") + n.firstFile);
    EXPECT_EQ(nm[0].title, QStringLiteral("NIMBRAL  - Return file path  ") + n.firstFile);
    EXPECT_EQ(nm[2].text,
              QStringLiteral("Please note you are preparing \"NIL\" Tax Deducted Return"));
    EXPECT_EQ(nm[3].text, QStringLiteral("Please note you are filing NIL return"));
}

// A refused run says why and leaves the earlier files as they were.
TEST_P(EReturnFile, stopsWithoutWritingAnything) {
    struct Case {
        const char* what;
        QVariantMap company, company2;
        bool dropMaster;
        QStringList texts;
    };
    const Case cases[] = {
        {"short mobile",
         {},
         {{"c_r_tele", QStringLiteral("98300 ")}},
         false,
         {QStringLiteral("It is now mandatory to mention, Responsible person mobile no, Please "
                         "correct it")}},
        {"empty PIN",
         {{"c_r_pin", QStringLiteral(" ")}},
         {},
         false,
         {QStringLiteral("Pin Code of The Person Responsible for Deduction of Tax not Valid,Please "
                         "Check"),
          QStringLiteral("Can't Proceed")}},
        {"PIN of zeros",
         {{"c_r_pin", QStringLiteral("000000")}},
         {},
         false,
         {QStringLiteral("Pin Code of The Person Responsible for Deduction of Tax not Valid,Please "
                         "Check"),
          QStringLiteral("Can't Proceed")}},
        {"missing masters",
         {},
         {},
         true,
         {QStringLiteral("The collectee master of these collections is missing, so the E Return "
                         "cannot be made. Please correct them first.\nDocument No.: P4, P1, N1")}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        Company c(QStringLiteral("2026-27"), k.company, k.company2);
        c.master(QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("AAAPA1111A"), 1);
        c.deposit(QStringLiteral("D1"), 1, QDate(2025, 5, 7), 100);
        const QString ocode = k.dropMaster ? QStringLiteral("GONE") : QStringLiteral("A1");
        c.collection(QStringLiteral("P1"), ocode, QDate(2025, 5, 1), 100000, 1000);
        c.collection(QStringLiteral("P4"), ocode, QDate(2025, 5, 2), 100000, 1000);
        c.collection(QStringLiteral("N1"), ocode, QDate(2025, 5, 3), 100000, 0, 0, 0);
        c.link(QStringLiteral("D1"), QStringLiteral("P4"), 1000);
        c.link(QStringLiteral("D1"), QStringLiteral("P1"), 1000);
        c.link(QStringLiteral("D1"), QStringLiteral("P4"), 500);

        const QString earlier = c.work.returnDir(kCcode) + QStringLiteral("/26-27EQ-Q1.txt");
        QDir().mkpath(c.work.returnDir(kCcode));
        {
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        const EReturnResult r = makeEReturn(c.global, c.t, c.request(1));
        EXPECT_FALSE(r.written);
        EXPECT_FALSE(r.nothingToReport);
        QStringList texts;
        for (const EReturnMessage& m : r.stop)
            texts << m.text;
        EXPECT_EQ(texts, k.texts);
        EXPECT_TRUE(afterMessages(r).isEmpty());
        EXPECT_FALSE(QFile::exists(r.firstFile));
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier"));
        QList<EReturnMessage> stop;
        c.write(c.request(1), &stop);
        EXPECT_EQ(stop.size(), k.texts.size());
    }
}

// Each broken copy of a good file is caught at its record and field.
TEST_P(EReturnFile, selfCheckFindsWhatTheValidatorRefuses) {
    Company c = fullQuarter();
    const QByteArray good = c.write(c.request(2, QStringLiteral("123456789012345")));
    ASSERT_TRUE(check(good).isEmpty());
    QList<QByteArray> lines = good.split('\n');
    lines.removeLast(); // after the last LF
    ASSERT_EQ(lines.size(), 10);
    // Field n of line l (both 1-based) replaced.
    const auto withField = [&](int l, int n, const QByteArray& value) {
        QList<QByteArray> copy = lines;
        QList<QByteArray> f = copy[l - 1].split('^');
        f[n - 1] = value;
        copy[l - 1] = f.join('^');
        return copy.join('\n') + '\n';
    };
    const auto withLines = [&](const QList<QByteArray>& ls) { return ls.join('\n') + '\n'; };

    struct Case {
        const char* what;
        QByteArray file;
        int line, field;
    };
    QList<QByteArray> swapped = lines;
    swapped.swapItemsAt(8, 9);
    QList<QByteArray> noCrLf = lines;
    noCrLf[6].chop(1);
    QList<QByteArray> shortRecord = lines;
    shortRecord[3].chop(2); // "200^" becomes "20" then "^"
    shortRecord[3] = shortRecord[3].left(shortRecord[3].lastIndexOf('^') + 1) + '\r';
    QList<QByteArray> ddFirst = lines;
    ddFirst.move(3, 2);
    const Case cases[] = {
        {"line number", withField(5, 1, "9"), 5, 1},
        {"BH challan count", withField(2, 4, "4"), 2, 4},
        {"BH total", withField(2, 47, "3500.01"), 2, 47},
        {"CD record count", withField(3, 5, "3"), 3, 5},
        {"CD adjusted sum", withField(3, 29, "1484.49"), 3, 29},
        {"CD total tax sum", withField(3, 33, "0.00"), 3, 33},
        {"DD PAN", withField(5, 10, "AAACA111A"), 5, 10},
        {"TAN", withField(1, 8, "CAL12345B"), 1, 8},
        {"date", withField(3, 18, "31022025"), 3, 18},
        {"amount", withField(4, 21, "50000.5"), 4, 21},
        {"rate", withField(4, 26, "1.00"), 4, 26},
        {"record serial", withLines(swapped), 9, 5},
        {"line end", withLines(noCrLf), 7, 0},
        {"field count", withLines(shortRecord), 4, 0},
        {"DD before its CD", withLines(ddFirst), 3, 2},
        {"unknown kind", withField(4, 2, "XX"), 4, 2},
        {"mobile with a blank inside", withField(2, 43, "98765 4321"), 2, 43},
        {"short mobile", withField(2, 43, "987654321"), 2, 43},
        {"collectee name of signs only", withField(4, 13, ""), 4, 13},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const QList<FileProblem> p = check(k.file);
        ASSERT_FALSE(p.isEmpty());
        bool found = false;
        for (const FileProblem& x : p)
            found = found || (x.line == k.line && x.field == k.field);
        EXPECT_TRUE(found) << problemText(p).toStdString();
    }
}
