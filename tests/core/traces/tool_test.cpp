#include "core/traces/tool.h"

#include "core/platform/fakes.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/table.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::traces;

namespace {

const Common kCommon{QStringLiteral("D:\\TCS"), QStringLiteral("CPCID"), QStringLiteral("Cpc#1"),
                     QStringLiteral("PNEA12345B")};
const QDate kApril1(2025, 4, 1);

RequestValues request() {
    RequestValues r;
    r.financialYear = QStringLiteral("2025-26");
    r.quarter = 2;
    r.receipt = QStringLiteral("123456789012345");
    r.bsr = QStringLiteral("0510308");
    r.challanDate = QDate(2025, 9, 7);
    r.serial = 42;
    r.challanAmount = Money::fromRupees(15000);
    r.pairs = {PanAmount{QStringLiteral("ABCPD1234E"), Money::fromRupees(1500)},
               PanAmount{QStringLiteral("AAACA1234F"), Money::fromRupees(20)},
               PanAmount{QString(), Money()}};
    return r;
}

QStringList common() {
    return {QStringLiteral("D:\\TCS"), QStringLiteral("D:\\TCS"), QStringLiteral("CPCID"),
            QStringLiteral("Cpc#1"), QStringLiteral("PNEA12345B")};
}

} // namespace

// The requests of a financial year name that year's statement form.
TEST(TracesTool, requestsNameTheFormOfTheirYear) {
    for (const auto& [year, form] : {std::pair{"2024-25", "27EQ"}, std::pair{"2025-26", "27EQ"},
                                     std::pair{"2026-27", "143"}, std::pair{"2027-28", "143"}}) {
        SCOPED_TRACE(year);
        EXPECT_EQ(requestForm(QString::fromLatin1(year)), QString::fromLatin1(form));
        RequestValues r = request();
        r.financialYear = QString::fromLatin1(year);
        EXPECT_EQ(requestStart(ToolMode::Form16A, kCommon, r).values.at(7),
                  QString::fromLatin1(form));
    }
}

TEST(TracesTool, everyModeHasItsArgumentsAndWindow) {
    const QStringList padded = {QStringLiteral("2025"),
                                QStringLiteral("Q2"),
                                QStringLiteral("27EQ"),
                                QStringLiteral("123456789012345"),
                                QStringLiteral("0510308"),
                                QStringLiteral("07-Sep-2025"),
                                QStringLiteral("00042"),
                                QStringLiteral("     15000.00"),
                                QStringLiteral("ABCPD1234E"),
                                QStringLiteral("      1500.00"),
                                QStringLiteral("AAACA1234F"),
                                QStringLiteral("        20.00"),
                                QString(),
                                QStringLiteral("         0.00")};
    QStringList stripped = padded;
    for (QString& s : stripped)
        if (s.endsWith(u".00")) s = s.trimmed();
    const QString traces = QStringLiteral("D:\\TCS\\traces");
    struct Case {
        const char* name;
        ToolStart start;
        int mode;
        QStringList values;
        WindowState window;
        bool caps;
    };
    const QList<Case> cases = {
        {"login", loginStart(kCommon), 1, common(), WindowState::Normal, false},
        {"pan", panVerifyStart(kCommon, QStringLiteral(" abcpd1234e")), 2,
         common() << QStringLiteral("ABCPD1234E"), WindowState::Minimised, false},
        {"form16a", requestStart(ToolMode::Form16A, kCommon, request()), 3, common() + padded,
         WindowState::Minimised, false},
        {"conso", requestStart(ToolMode::Consolidated, kCommon, request()), 4, common() + stripped,
         WindowState::Minimised, false},
        {"justi", requestStart(ToolMode::Justification, kCommon, request()), 5, common() + stripped,
         WindowState::Minimised, false},
        {"download",
         downloadStart(kCommon, QStringLiteral(" 98765 ")),
         6,
         {traces, traces, QStringLiteral("CPCID"), QStringLiteral("Cpc#1"),
          QStringLiteral("PNEA12345B"), QStringLiteral("98765")},
         WindowState::Normal,
         false},
        {"demand", demandStatusStart(kCommon), 7, common(), WindowState::Normal, false},
        {"csi",
         csiStart(QStringLiteral("D:\\TCS\\CSI"), QStringLiteral("PNEA12345B"), kApril1,
                  QDate(2025, 12, 31)),
         8,
         {QStringLiteral("D:\\TCS\\CSI"), QStringLiteral("PNEA12345B"), QStringLiteral("01"),
          QStringLiteral("Apr"), QStringLiteral("2025"), QStringLiteral("31"),
          QStringLiteral("Dec"), QStringLiteral("2025")},
         WindowState::Normal,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(int(c.start.mode), c.mode);
        EXPECT_EQ(c.start.values, c.values);
        EXPECT_EQ(c.start.arguments(), QStringList{QString::number(c.mode)} + c.values);
        EXPECT_EQ(c.start.window, c.window);
        EXPECT_EQ(c.start.capsLock, c.caps);
    }
}

TEST(TracesTool, dateAndAmountForms) {
    EXPECT_EQ(dayText(kApril1), u"01");
    EXPECT_EQ(monthText(kApril1), u"Apr");
    EXPECT_EQ(yearText(kApril1), u"2025");
    EXPECT_EQ(dashedDate(kApril1), u"01-Apr-2025");
    // Every month's three letters, in English whatever the locale.
    QStringList months;
    for (int m = 1; m <= 12; ++m)
        months << monthText(QDate(2025, m, 15));
    EXPECT_EQ(months.join(u' '), u"Jan Feb Mar Apr May Jun Jul Aug Sep Oct Nov Dec");

    EXPECT_EQ(amountText(Money::fromRupees(1234567890)), u"1234567890.00");
    EXPECT_EQ(amountText(Money::fromRupees(7)), u"         7.00");
    EXPECT_EQ(amountText(Money::fromRupees(7), true), u"7.00");
    // Whole rupees: paise are rounded away, never shown.
    EXPECT_EQ(amountText(Money::fromPaise(150050), true), u"1501.00");
}

TEST(TracesTool, subFoldersNeverDoubleTheSeparator) {
    struct Case {
        QString folder;
        QString joined;
    };
    const QList<Case> cases = {
        {QStringLiteral("D:\\TCS"), QStringLiteral("D:\\TCS\\traces")},
        {QStringLiteral("D:\\TCS\\"), QStringLiteral("D:\\TCS\\traces")},
        {QStringLiteral("D:\\"), QStringLiteral("D:\\traces")},
        {QStringLiteral("/home/tcs"), QStringLiteral("/home/tcs/traces")},
        {QStringLiteral("/home/tcs/"), QStringLiteral("/home/tcs/traces")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(subFolder(c.folder, QStringLiteral("traces")), c.joined);
        Common withSlash = kCommon;
        withSlash.folder = c.folder;
        EXPECT_EQ(downloadStart(withSlash, QStringLiteral("1")).values.mid(0, 2),
                  QStringList({c.joined, c.joined}));
    }
}

TEST(TracesTool, commonValuesAreTrimmedAndBlankWithoutACompany) {
    Session s;
    s.xuserid = QStringLiteral(" CPCID ");
    s.xpassword = QStringLiteral(" pass word ");
    s.xtanno = QStringLiteral("PNEA12345B ");
    const Common c = commonValues(QStringLiteral("/w"), s);
    EXPECT_EQ(c.user, u"CPCID");
    EXPECT_EQ(c.password, u"pass word");
    EXPECT_EQ(c.tan, u"PNEA12345B");
    s.closeCompany();
    EXPECT_EQ(loginStart(commonValues(QStringLiteral("/w"), s)).values.mid(2),
              QStringList({QString(), QString(), QString()}));
}

TEST(TracesTool, startFindsTheToolInTheWorkingFolder) {
    test::TempWorkFolder folder;
    platform::RecordingLauncher launcher;
    ToolOutcome out = startTool(launcher, folder.path(), loginStart(kCommon));
    EXPECT_FALSE(out.started);
    EXPECT_EQ(out.message, kMissingTool);
    EXPECT_TRUE(launcher.starts.isEmpty());

    QFile tool(folder.file(QStringLiteral("login.exe")));
    ASSERT_TRUE(tool.open(QIODevice::WriteOnly));
    tool.close();
    out = startTool(launcher, folder.path(), loginStart(kCommon));
    EXPECT_TRUE(out.started);
    ASSERT_EQ(launcher.starts.size(), 1);
    EXPECT_EQ(launcher.starts[0].program, folder.file(QStringLiteral("login.exe")));
    EXPECT_EQ(launcher.starts[0].args, loginStart(kCommon).arguments());
    EXPECT_EQ(launcher.starts[0].workingDir, folder.path());

    launcher.succeed = false;
    EXPECT_EQ(startTool(launcher, folder.path(), loginStart(kCommon)).message, kToolRefused);
}

TEST(TracesTool, requestFileKeepsGoodLinesAndNamesTheBadOnes) {
    const QByteArray text = "2025-26^27EQ^Q1^Form 16A^R1001^01/07/2025 10:15^\r\n"
                            "\r\n"
                            "2025-26^27EQ^Q2^Conso^R1002^02/07/2025\n"
                            "2025-26^27EQ^Q2^Conso\r\n"
                            "2025-26^27EQ^Q3^Justi^^03/07/2025\n"
                            "2025-26^27EQ^Q3TOOLONG^Justi^R1003^03/07/2025\n"
                            "2025-26^27EQ^Q4^Justi^R1004^04/07/2025^T^05/07/2025\n"
                            "2025-26^27EQ^Q4^Justi^R1005^04/07/2025^maybe\n"
                            "a^b^c^d^e^f^g^h^i\n";
    const RequestFile f = parseRequests(text);
    ASSERT_EQ(f.rows.size(), 3);
    EXPECT_EQ(f.rows[0].finyr, u"2025-26");
    EXPECT_EQ(f.rows[0].formno, u"27EQ");
    EXPECT_EQ(f.rows[0].qrtr, u"Q1");
    EXPECT_EQ(f.rows[0].requestty, u"Form 16A");
    EXPECT_EQ(f.rows[0].requestno, u"R1001");
    EXPECT_EQ(f.rows[0].requestdt, u"01/07/2025 10:15");
    EXPECT_FALSE(f.rows[0].download);
    EXPECT_EQ(f.rows[1].requestno, u"R1002");
    EXPECT_EQ(f.rows[2].requestno, u"R1004");
    EXPECT_TRUE(f.rows[2].download);
    EXPECT_EQ(f.rows[2].downloaddt, QDate(2025, 7, 5));
    QList<int> lines;
    for (const RequestProblem& p : f.problems) {
        lines << p.line;
        EXPECT_FALSE(p.text.isEmpty());
    }
    EXPECT_EQ(lines, QList<int>({4, 5, 6, 8, 9}));
}

TEST(TracesTool, requestsAppendToTheCompanyTable) {
    auto db = store::Database::openMemory();
    store::Tables t(*db);
    const RequestFile f = parseRequests("2025-26^27EQ^Q1^Form 16A^R1^01/07/2025\n"
                                        "2025-26^27EQ^Q2^Conso^R2^02/07/2025\n");
    appendRequests(t, f.rows);
    appendRequests(t, f.rows.mid(1));
    const QList<store::Row> rows = t.select(QStringLiteral("reqcpc"));
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(rows[0].text(fld::reqcpc::requestno), u"R1");
    EXPECT_EQ(rows[2].text(fld::reqcpc::requestno), u"R2");
    EXPECT_EQ(rows[2].text(fld::reqcpc::qrtr), u"Q2");
}

TEST(TracesTool, noRequestFileIsNoRequests) {
    test::TempWorkFolder folder;
    const RequestFile f = readRequestFile(folder.path());
    EXPECT_TRUE(f.rows.isEmpty());
    EXPECT_TRUE(f.problems.isEmpty());
}
