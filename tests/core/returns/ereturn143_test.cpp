#include "core/platform/fakes.h"
#include "core/returns/ereturn.h"
#include "ereturn_company.h"

#include "support/pg_server.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::returns;
using namespace nimbral::test::ereturn;

namespace {

const QString kYear = QStringLiteral("2027-28");
const QString kToken = QStringLiteral("123456789012345");

// Quarter 3 of tax year 2026-27: two challans (a zero deposit between them left out), a
// lower rate with a certificate, placeholder PANs of a resident and of non-residents with
// and without an establishment in India, and a collection without tax on a declaration.
Company twoChallans() {
    Company c(kYear, {{"c_r_date", QDate(2027, 1, 20)}},
              {{"c_r_email", QStringLiteral("ravi@abc.example")},
               {"c14", QStringLiteral("19AABCA1234C1Z5")}});
    c.master(QStringLiteral("ABC"), QStringLiteral("M/S. ABC & CO."), QStringLiteral("AAACA1111A"),
             1);
    c.master(QStringLiteral("LOW"), QStringLiteral("Lower Rate Traders"),
             QStringLiteral("AAAFL2222L"), 7, 2, QStringLiteral("CERT0001234"));
    c.master(QStringLiteral("NOP"), QStringLiteral("Ramu Metals"), QStringLiteral("PANNOTAVBL"), 2);
    c.master(QStringLiteral("NRP"), QStringLiteral("Gulf Metals LLC"), QStringLiteral("PANNOTAVBL"),
             1, 1, {}, {}, {{"nri", QStringLiteral("Y")}, {"pe", QStringLiteral("Y")}});
    c.master(QStringLiteral("NRX"), QStringLiteral("Oman Scrap Co"), QStringLiteral("PANNOTAVBL"),
             1, 1, {}, {}, {{"nri", QStringLiteral("Y")}, {"pe", QStringLiteral("N")}});
    c.master(QStringLiteral("DEC"), QStringLiteral("Declared Buyer"), QStringLiteral("AAAPD3333D"),
             2, 3, {}, QStringLiteral("N"));
    c.deposit(QStringLiteral("D1"), 7, QDate(2026, 11, 7), 1800, 0, 50, 50);
    c.deposit(QStringLiteral("D0"), 8, QDate(2026, 12, 1), 0);
    c.deposit(QStringLiteral("D2"), 8, QDate(2026, 12, 7), 500);
    c.collection(QStringLiteral("P1"), QStringLiteral("ABC"), QDate(2026, 10, 2), 5000000, 100000,
                 0, 2000);
    c.collection(QStringLiteral("P2"), QStringLiteral("LOW"), QDate(2026, 10, 5), 5000000, 25000, 0,
                 500);
    c.collection(QStringLiteral("P3"), QStringLiteral("NOP"), QDate(2026, 11, 3), 600000, 30000, 0,
                 5000);
    c.collection(QStringLiteral("P4"), QStringLiteral("NRP"), QDate(2026, 11, 4), 500000, 25000, 0,
                 5000);
    c.collection(QStringLiteral("P5"), QStringLiteral("NRX"), QDate(2026, 11, 20), 1000000, 20000,
                 0, 2000);
    c.collection(QStringLiteral("N1"), QStringLiteral("DEC"), QDate(2026, 12, 15), 700000, 0, 0, 0);
    c.link(QStringLiteral("D1"), QStringLiteral("P1"), 100000);
    c.link(QStringLiteral("D1"), QStringLiteral("P2"), 25000);
    c.link(QStringLiteral("D1"), QStringLiteral("P3"), 30000);
    c.link(QStringLiteral("D2"), QStringLiteral("P4"), 25000);
    c.link(QStringLiteral("D2"), QStringLiteral("P5"), 20000);
    return c;
}

// Quarter 1 of the first Form 143 year: a central government collector paying by book entry
// (Form 24G receipt in place of the BSR code), its AIN and ministry, a motor vehicle sale.
Company governmentQuarterOne() {
    Company c(kYear, {{"c_r_date", QDate(2026, 7, 20)}, {"cpan_no", QString()}},
              {{"c24", QStringLiteral("A")},
               {"n1", 7},
               {"c22", QStringLiteral("A123456")},
               {"cfax", QStringLiteral("011")},
               {"ctele", QStringLiteral("2338-4455")}});
    c.master(QStringLiteral("CAR"), QStringLiteral("Meera Iyer"), QStringLiteral("ABCPI4444M"), 2);
    c.deposit(QStringLiteral("B1"), 3, QDate(2026, 6, 30), 1500, 0, 0, 0,
              {{"book_entry", true},
               {"bankcode", QStringLiteral("2400123")},
               {"challan", QStringLiteral("17")}});
    c.collection(QStringLiteral("V1"), QStringLiteral("CAR"), QDate(2026, 6, 12), 15000000, 150000,
                 0, 1000, QStringLiteral("L"));
    c.link(QStringLiteral("B1"), QStringLiteral("V1"), 150000);
    return c;
}

QList<QByteArray> fieldsOf(const QByteArray& file, int line) {
    return file.split('\n').value(line - 1).chopped(1).split('^');
}

} // namespace

struct Form143File : test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, Form143File, test::kBothBackends, test::backendName);

// The whole files, byte for byte, each passing the self-check.
TEST_P(Form143File, writesTheRecordsFieldByField) {
    {
        SCOPED_TRACE("two challans, remarks A, B and C, non-residents");
        Company c = twoChallans();
        const QByteArray file = c.write(c.request(3, kToken));
        expectFixture(file, QStringLiteral("two_challans.txt"), QStringLiteral("ereturn143"));
        EXPECT_EQ(problemText(checkEReturn143File(file)), QString());
    }
    {
        SCOPED_TRACE("government book entry in the first Form 143 quarter");
        Company c = governmentQuarterOne();
        const QByteArray file = c.write(c.request(1, kToken));
        expectFixture(file, QStringLiteral("book_entry_q1.txt"), QStringLiteral("ereturn143"));
        EXPECT_EQ(problemText(checkEReturn143File(file)), QString());
    }
}

// Every record has exactly its number of fields, and so one caret fewer.
TEST_P(Form143File, recordsHaveExactFieldCountsAndEndInCrLf) {
    Company c = twoChallans();
    const QByteArray file = c.write(c.request(3, kToken));
    ASSERT_TRUE(file.endsWith("\r\n"));
    QList<QByteArray> lines = file.split('\n');
    lines.removeLast();
    const QHash<QByteArray, int> fields{{"FH", 18}, {"BH", 72}, {"CD", 30}, {"DD", 45}};
    for (const QByteArray& l : lines) {
        ASSERT_TRUE(l.endsWith('\r'));
        const QList<QByteArray> f = l.chopped(1).split('^');
        SCOPED_TRACE(l.left(12).toStdString());
        EXPECT_EQ(f.size(), fields.value(f.value(1)));
        EXPECT_EQ(l.count('^'), f.size() - 1);
    }
}

// Field 9 carries the previous Form 143 statement's token and 52 says so; quarter 1 of the
// first Form 143 year has none, whatever 27EQ acknowledgement is kept.
TEST_P(Form143File, theTokenOfThePreviousStatementExceptInTheFirstQuarter) {
    const struct {
        const char* what;
        QString year;
        int quarter;
        QString ack;
        QByteArray field9, field52;
    } cases[] = {
        {"first Form 143 quarter", kYear, 1, kToken, "", "N"},
        {"a later quarter", kYear, 2, kToken, kToken.toLatin1(), "Y"},
        {"a later quarter without a statement before", kYear, 2, QStringLiteral("000000000000000"),
         "", "N"},
        {"quarter 1 of the next year", QStringLiteral("2028-29"), 1, kToken, kToken.toLatin1(),
         "Y"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Company c(k.year);
        c.master(QStringLiteral("A1"), QStringLiteral("Alpha"), QStringLiteral("AAAPA1111A"), 2);
        const int month = 3 * (k.quarter - 1) + 1;
        const QDate day = FinancialYear(k.year).monthStart(month).addDays(9);
        c.deposit(QStringLiteral("D1"), month, day.addDays(5), 10);
        c.collection(QStringLiteral("P1"), QStringLiteral("A1"), day, 100000, 1000);
        c.link(QStringLiteral("D1"), QStringLiteral("P1"), 1000);
        const QByteArray file = c.write(c.request(k.quarter, k.ack));
        const QList<QByteArray> bh = fieldsOf(file, 2);
        ASSERT_EQ(bh.size(), 72);
        EXPECT_EQ(bh[8], k.field9);
        EXPECT_EQ(bh[51], k.field52);
        EXPECT_EQ(problemText(checkEReturn143File(file)), QString());
    }
}

// Both names hold the same bytes; the messages name the form and the tax year.
TEST_P(Form143File, makesBothFilesInTheForm143Folders) {
    Company c = twoChallans();
    const EReturnResult result = makeEReturn(c.global, c.t, c.request(3, kToken));
    ASSERT_TRUE(result.written) << (result.stop.isEmpty() ? "" : result.stop[0].text.toStdString());
    const QString first = c.work.return143Dir(kCcode) + QStringLiteral("/3A12345B.txt");
    const QString second = c.work.returnDir(kCcode) + QStringLiteral("/27-143-Q3.txt");
    EXPECT_EQ(QDir::fromNativeSeparators(result.firstFile), first);
    EXPECT_EQ(QDir::fromNativeSeparators(result.secondFile), second);
    QFile a(first), b(second);
    ASSERT_TRUE(a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    const QByteArray bytes = a.readAll();
    EXPECT_EQ(bytes, fixture(QStringLiteral("two_challans.txt"), QStringLiteral("ereturn143")));
    EXPECT_EQ(b.readAll(), bytes);
    EXPECT_TRUE(result.problems.isEmpty()) << problemText(result.problems).toStdString();
    EXPECT_FALSE(QFile::exists(c.work.return27eqDir(kCcode) + QStringLiteral("/3A12345B.txt")));

    EXPECT_EQ(result.totals.challans, 2);
    EXPECT_EQ(result.totals.deducteeRecords, 6);
    EXPECT_EQ(result.totals.deposited, Money::fromRupees(2400));
    const QList<EReturnMessage> m = afterMessages(result);
    ASSERT_FALSE(m.isEmpty());
    EXPECT_EQ(m[0].text, QStringLiteral("E Return of Form 143 for Tax Year 2026-27 Created in "
                                        "Folder ") +
                             result.firstFile);
    for (const EReturnMessage& x : m)
        EXPECT_FALSE(x.text.contains(QStringLiteral("9.2"))) << x.text.toStdString();
}

// Form 143 needs a collectee record: a quarter without one writes nothing and says where to
// declare instead; earlier files stay.
TEST_P(Form143File, aQuarterWithoutCollectionsWritesNoFile) {
    const struct {
        const char* what;
        bool deposit;
    } cases[] = {{"nothing at all", false}, {"a deposit without collections", true}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        Company c(kYear);
        if (k.deposit) c.deposit(QStringLiteral("D1"), 4, QDate(2026, 7, 7), 100);
        const QString earlier = c.work.returnDir(kCcode) + QStringLiteral("/27-143-Q2.txt");
        QDir().mkpath(c.work.returnDir(kCcode));
        {
            QFile f(earlier);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write("earlier");
        }
        const EReturnResult r = makeEReturn(c.global, c.t, c.request(2, kToken));
        EXPECT_FALSE(r.written);
        EXPECT_TRUE(r.nothingToReport);
        ASSERT_EQ(r.stop.size(), 1);
        EXPECT_TRUE(r.stop[0].text.contains(QStringLiteral("no Form 143 file was written")));
        EXPECT_TRUE(r.stop[0].text.contains(QStringLiteral("declaration for non-filing")));
        EXPECT_FALSE(QFile::exists(r.firstFile));
        QFile f(earlier);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        EXPECT_EQ(f.readAll(), QByteArray("earlier"));
    }
}

// Each broken copy of a good file is caught at its record and field.
TEST_P(Form143File, selfCheckFindsWhatTheValidatorRefuses) {
    Company c = twoChallans();
    const QByteArray good = c.write(c.request(3, kToken));
    ASSERT_TRUE(checkEReturn143File(good).isEmpty());
    QList<QByteArray> lines = good.split('\n');
    lines.removeLast();
    ASSERT_EQ(lines.size(), 10); // FH, BH, CD, 3 DD, CD, 3 DD
    const auto withField = [&](int l, int n, const QByteArray& value) {
        QList<QByteArray> copy = lines;
        QList<QByteArray> f = copy[l - 1].chopped(1).split('^');
        f[n - 1] = value;
        copy[l - 1] = f.join('^') + '\r';
        return copy.join('\n') + '\n';
    };
    QList<QByteArray> trailingCaret = lines;
    trailingCaret[3] = trailingCaret[3].chopped(1) + "^\r";
    QList<QByteArray> noDd = lines.mid(0, 2);
    const struct {
        const char* what;
        QByteArray file;
        int line, field;
    } cases[] = {
        {"remark B under a code that does not allow it", withField(10, 15, "1076"), 10, 32},
        {"remark Z under a code of another table row", withField(5, 32, "Z"), 5, 32},
        {"remark K outside the remittance codes", withField(5, 32, "K"), 5, 32},
        {"collectee records numbered through the batch", withField(8, 4, "4"), 8, 4},
        {"short mobile", withField(2, 45, "98300123"), 2, 45},
        {"mobile with a letter", withField(2, 45, "98300I2345"), 2, 45},
        {"responsible person's country empty", withField(2, 43, ""), 2, 43},
        {"BH challan count", withField(2, 4, "3"), 2, 4},
        {"BH total", withField(2, 47, "2401.00"), 2, 47},
        {"CD total not its parts", withField(3, 12, "1950.00"), 3, 12},
        {"CD deposited against its DDs", withField(3, 21, "1500.00"), 3, 21},
        {"CD collected against its DDs", withField(7, 22, "0.00"), 7, 22},
        {"DD deposited not what was collected", withField(4, 25, "999.00"), 4, 25},
        {"DD pointing at another challan", withField(8, 5, "1"), 8, 5},
        {"code outside 1068-1092", withField(9, 15, "1093"), 9, 15},
        {"collection date outside the quarter", withField(5, 19, "30092026"), 5, 19},
        {"PAN shape", withField(4, 8, "AAACA111A"), 4, 8},
        {"certificate missing for remark A", withField(5, 33, ""), 5, 33},
        {"establishment given for a resident", withField(4, 13, "N"), 4, 13},
        {"a caret after the last field", trailingCaret.join('\n') + '\n', 4, 0},
        {"line number", withField(6, 1, "7"), 6, 1},
        {"no collectee record", noDd.join('\n') + '\n', 2, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        const QList<FileProblem> p = checkEReturn143File(k.file);
        bool found = false;
        for (const FileProblem& x : p)
            found = found || (x.line == k.line && x.field == k.field);
        EXPECT_TRUE(found) << problemText(p).toStdString();
    }
}

namespace {

void touch(const QString& path) {
    ASSERT_TRUE(test::writeFile(path, "#!/bin/sh\n", true));
}

EReturnResult written143(const QString& work) {
    EReturnResult r;
    r.written = true;
    r.year = kYear;
    r.firstFile = QDir::toNativeSeparators(work + QStringLiteral("/C0001/RETURN/143/22345B.txt"));
    r.totals.deposited = Money::fromRupees(500);
    return r;
}

} // namespace

// Form 143 years start the 1.x utility bare (its arguments are not published) and say which
// files to pick; the newest version wins, the working folder before the preferences' folder.
TEST(Fvu1Validator, startsTheNewestJarWithoutArgumentsAndNamesTheFilesToPick) {
    test::TempWorkFolder bin;
    touch(bin.file(QStringLiteral("java")));
    const test::PathOverride path(bin.path());
    const struct {
        const char* what;
        QStringList inWork, inPrefs;
        QString started; // folder/name
    } cases[] = {
        {"in the working folder", {QStringLiteral("TDS_STANDALONE_FVU_1.2.jar")}, {}, "work"},
        {"the newest of several",
         {QStringLiteral("TDS_STANDALONE_FVU_1.10.jar"),
          QStringLiteral("TDS_STANDALONE_FVU_1.9.jar"), QStringLiteral("TDS_FVU_STANDALONE.jar")},
         {},
         "work"},
        {"in the preferences' folder", {}, {QStringLiteral("tds_standalone_fvu_1.2.JAR")}, "prefs"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempWorkFolder w, p;
        for (const QString& n : k.inWork)
            touch(w.file(n));
        for (const QString& n : k.inPrefs)
            touch(p.file(n));
        EReturnRequest request;
        request.year = kYear;
        request.workDir = w.path();
        request.fvuFolder = p.path();
        request.xcat = 3;
        const QString csi = w.file(QStringLiteral("CSI/CALA12345B200127.csi"));
        platform::RecordingLauncher launcher;
        const ValidatorOutcome o =
            runValidator(launcher, written143(w.path()), request, csi, platform::HostKind::Unix);
        EXPECT_TRUE(o.started) << o.text.toStdString();
        ASSERT_EQ(launcher.starts.size(), 1);
        const QString jar = k.inWork.isEmpty() ? k.inPrefs[0] : k.inWork[0];
        const QString dir = k.started == QStringLiteral("work") ? w.path() : p.path();
        EXPECT_EQ(launcher.starts[0].program, QDir(bin.path()).absoluteFilePath("java"));
        EXPECT_EQ(launcher.starts[0].args, (QStringList{QStringLiteral("-jar"), jar}));
        EXPECT_EQ(QDir(launcher.starts[0].workingDir).absolutePath(), QDir(dir).absolutePath());
        EXPECT_TRUE(
            o.text.contains(QStringLiteral("Statement file: ") + written143(w.path()).firstFile));
        EXPECT_TRUE(o.text.contains(QStringLiteral("CSI file: ") + QDir::toNativeSeparators(csi)));
        EXPECT_TRUE(o.text.contains(
            QStringLiteral("Output folder: ") +
            QDir::toNativeSeparators(w.path() + QStringLiteral("/C0001/RETURN/143"))));
        EXPECT_FALSE(QFile::exists(w.file(QStringLiteral("TDS_FVU.bat"))));
    }
}

TEST(Fvu1Validator, aMissingJarOrJavaIsToldAndNothingStarts) {
    test::TempWorkFolder emptyBin, bin;
    touch(bin.file(QStringLiteral("java")));
    const struct {
        const char* what;
        bool jar;
        QString path;
        const char* told;
    } cases[] = {
        {"no jar (the 9.x one does not count)", false, bin.path(), "TDS_STANDALONE_FVU_1.x.jar"},
        {"no java", true, emptyBin.path(), "Java is not installed"},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.what);
        test::TempWorkFolder w;
        touch(w.file(QStringLiteral("TDS_FVU_STANDALONE.jar")));
        if (k.jar) touch(w.file(QStringLiteral("TDS_STANDALONE_FVU_1.2.jar")));
        const test::PathOverride path(k.path);
        EReturnRequest request;
        request.year = kYear;
        request.workDir = w.path();
        platform::RecordingLauncher launcher;
        const ValidatorOutcome o =
            runValidator(launcher, written143(w.path()), request, {}, platform::HostKind::Unix);
        EXPECT_FALSE(o.started);
        EXPECT_TRUE(o.text.contains(QLatin1String(k.told))) << o.text.toStdString();
        EXPECT_TRUE(launcher.starts.isEmpty());
    }
}

// A 27EQ year still goes through the 9.x batch with its eight arguments.
TEST(Fvu1Validator, form27eqYearsKeepTheBatch) {
    test::TempWorkFolder w, bin;
    touch(bin.file(QStringLiteral("java")));
    touch(w.file(QStringLiteral("TDS_FVU_STANDALONE.jar")));
    touch(w.file(QStringLiteral("TDS_STANDALONE_FVU_1.2.jar")));
    const test::PathOverride path(bin.path());
    EReturnRequest request;
    request.year = QStringLiteral("2026-27");
    request.workDir = w.path();
    request.xcat = 3;
    EReturnResult r = written143(w.path());
    r.year = request.year;
    platform::RecordingLauncher launcher;
    const ValidatorOutcome o =
        runValidator(launcher, r, request, QStringLiteral("/w/x.csi"), platform::HostKind::Unix);
    EXPECT_TRUE(o.started) << o.text.toStdString();
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].args.mid(0, 2),
              (QStringList{QStringLiteral("-jar"), QStringLiteral("TDS_FVU_STANDALONE.jar")}));
    EXPECT_EQ(launcher.starts[0].args.size(), 10);
    EXPECT_TRUE(QFile::exists(w.file(QStringLiteral("TDS_FVU.bat"))));
}
