// nimbral-cli run as a program, as an office's scripts run it: exit status, standard output
// (the table, the JSON document) and the files it leaves.
#include "cli/cli_run.h"
#include "core/store/company_tables.h"
#include "core/store/database.h"
#include "core/store/fields.h"
#include "core/store/global_db.h"
#include "core/store/table.h"
#include "core/transactions/adjustment.h"
#include "support/test_support.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nimbral {
namespace {

const QString kYear = QStringLiteral("2026-27"); // financial year 2025-26

QVariant paise(qint64 p) {
    return QVariant::fromValue(Money::fromPaise(p));
}

using test::CliRun;

// A working folder of collectors, each with its register records and tables.
struct Office {
    test::TempWorkFolder folder;
    QTemporaryDir home; // the user's own files (settings, keys) stay out of the real home
    store::WorkFolder work{folder.path()};

    // One collection of 10.00 tax in July 2025 adjusted against a July deposit; `master`
    // false leaves the collectee master out, which the e-return refuses.
    void company(const QString& ccode, const QString& name, bool master = true) {
        auto globalDb = store::openGlobalDatabase(work);
        store::Tables global(*globalDb);
        global.append(QStringLiteral("company"),
                      {{"ccode", ccode},
                       {"year", kYear},
                       {"cname", name},
                       {"cadd1", QStringLiteral("12 Park Street")},
                       {"cadd2", QStringLiteral("Kolkata")},
                       {"cpin", QStringLiteral("700016")},
                       {"cstatecode", QStringLiteral("19")},
                       {"tan_no", QStringLiteral("CALA12345B")},
                       {"cpan_no", QStringLiteral("AABCA1234C")},
                       {"c_r_person", QStringLiteral("Ravi Kumar")},
                       {"c_r_design", QStringLiteral("Partner")},
                       {"c_r_add1", QStringLiteral("12 Park Street")},
                       {"c_r_add2", QStringLiteral("Kolkata")},
                       {"c_r_stcode", QStringLiteral("19")},
                       {"c_r_pin", QStringLiteral("700016")},
                       {"c_r_pan", QStringLiteral("ABCPK1234F")},
                       {"c_r_date", QDate(2025, 10, 15)},
                       {fld::company::P26Q1, QStringLiteral("123456789012345")}});
        global.append(QStringLiteral("company2"), {{"ccode", ccode},
                                                   {"year", kYear},
                                                   {"c_r_tele", QStringLiteral("9830012345")},
                                                   {"c1", QStringLiteral("a@b.example")},
                                                   {"c24", QStringLiteral("K")}});
        store::createCompanyTables(work, ccode);
        auto db = store::openCompanyDatabase(work, ccode);
        store::Tables t(*db);
        if (master)
            t.append(QStringLiteral("ot_mast"), {{"ccode", ccode},
                                                 {"year", kYear},
                                                 {"ocode", QStringLiteral("A1")},
                                                 {"name", QStringLiteral("Alpha")},
                                                 {"panno", QStringLiteral("AAAPA1111A")},
                                                 {"status", 1},
                                                 {"tds_r_at", 1}});
        deposit(t, ccode, QStringLiteral("D1"), 4, QDate(2025, 7, 7), 1000);
        collection(t, ccode, QStringLiteral("P1"), QDate(2025, 7, 2), 1000, QStringLiteral("D1"));
        t.append(QStringLiteral("dep_adj"), {{"ccode", ccode},
                                             {"year", kYear},
                                             {"section", QStringLiteral("E")},
                                             {"ddno", QStringLiteral("D1")},
                                             {"pdno", QStringLiteral("P1")},
                                             {"adj_amt", paise(1000)}});
    }
    static void deposit(store::Tables& t, const QString& ccode, const QString& dno, int month,
                        QDate date, qint64 tax) {
        t.append(QStringLiteral("dp_trans"), {{"ccode", ccode},
                                              {"year", kYear},
                                              {"section", QStringLiteral("E")},
                                              {"dno", dno},
                                              {"month", month},
                                              {"dp_date", date},
                                              {"bankcode", QStringLiteral(" 0510001")},
                                              {"challan", QStringLiteral("00123456")},
                                              {"tds", paise(tax)},
                                              {"amount", paise(tax)}});
    }
    static void collection(store::Tables& t, const QString& ccode, const QString& dno, QDate date,
                           qint64 tax, const QString& adjustedTo = {}) {
        t.append(QStringLiteral("payment"),
                 {{"ccode", ccode},
                  {"ddno", adjustedTo},
                  {"adj_amt", paise(adjustedTo.isEmpty() ? 0 : tax)},
                  {"year", kYear},
                  {"dno", dno},
                  {"ocode", QStringLiteral("A1")},
                  {"date", date},
                  {"section", QStringLiteral("E ")},
                  {"amount", paise(tax * 100)},
                  {"tax", paise(tax)},
                  {"total_tds", paise(tax)},
                  {"total_rat", QVariant::fromValue(Rate::fromThousandths(1000))}});
    }

    CliRun cli(const QStringList& args) const {
        return test::runCli(home.path(), work.root(), args);
    }
};

// Three companies entered out of name order; the middle one has no collectee master.
struct ThreeCompanies : ::testing::Test {
    Office office;
    void SetUp() override {
        office.company(QStringLiteral("CCC03"), QStringLiteral("Gamma Traders"));
        office.company(QStringLiteral("BBB02"), QStringLiteral("Beta Traders"), false);
        office.company(QStringLiteral("AAA01"), QStringLiteral("Alpha Traders"));
    }
    QString secondCopy(const QString& ccode) const {
        return QDir(office.work.returnDir(ccode)).filePath(QStringLiteral("26-27EQ-Q2.txt"));
    }
};

TEST_F(ThreeCompanies, ereturnAllWritesTheOthersAndEndsWithTheTable) {
    const CliRun r = office.cli({QStringLiteral("ereturn"), QStringLiteral("--all"),
                                 QStringLiteral("--year"), kYear, QStringLiteral("--quarter"),
                                 QStringLiteral("2"), QStringLiteral("--no-validator")});
    EXPECT_EQ(r.exit, 1) << r.err.toStdString();
    EXPECT_TRUE(QFileInfo::exists(secondCopy(QStringLiteral("CCC03"))));
    EXPECT_TRUE(QFileInfo::exists(secondCopy(QStringLiteral("AAA01"))));
    EXPECT_FALSE(QFileInfo::exists(secondCopy(QStringLiteral("BBB02"))));

    QStringList rows = r.out.split(u'\n', Qt::SkipEmptyParts);
    ASSERT_EQ(rows.size(), 4) << r.out.toStdString();
    EXPECT_EQ(rows[0].split(u' ', Qt::SkipEmptyParts),
              (QStringList{"Company", "Statement", "Challans", "Collections", "Tax", "Problems",
                           "Reason"}));
    // Register order, not name order; the reason is the e-return's own message.
    const QStringList written{"written", "1", "1", "10.00", "0"};
    EXPECT_EQ(rows[1].split(u' ', Qt::SkipEmptyParts), QStringList{"CCC03"} + written);
    EXPECT_TRUE(rows[2].startsWith(QStringLiteral("BBB02"))) << rows[2].toStdString();
    EXPECT_TRUE(rows[2].contains(QStringLiteral("refused")));
    EXPECT_TRUE(rows[2].contains(QStringLiteral("The collectee master of these collections is "
                                                "missing")));
    EXPECT_EQ(rows[3].split(u' ', Qt::SkipEmptyParts), QStringList{"AAA01"} + written);
    if (HasFailure()) ADD_FAILURE() << r.out.toStdString();
}

TEST_F(ThreeCompanies, allRunsAsJson) {
    const CliRun e =
        office.cli({QStringLiteral("ereturn"), QStringLiteral("--all"), QStringLiteral("--year"),
                    kYear, QStringLiteral("--quarter"), QStringLiteral("2"),
                    QStringLiteral("--no-validator"), QStringLiteral("--json")});
    EXPECT_EQ(e.exit, 1);
    const QJsonObject doc = e.json();
    EXPECT_EQ(doc[QStringLiteral("command")].toString(), QStringLiteral("ereturn"));
    EXPECT_EQ(doc[QStringLiteral("failed")].toInt(), 1);
    const QJsonArray list = doc[QStringLiteral("companies")].toArray();
    ASSERT_EQ(list.size(), 3);
    const QString order[] = {"CCC03", "BBB02", "AAA01"};
    for (int i = 0; i < 3; ++i) {
        const QJsonObject c = list[i].toObject();
        SCOPED_TRACE(order[i].toStdString());
        EXPECT_EQ(c[QStringLiteral("company")].toString(), order[i]);
        const bool refused = i == 1;
        EXPECT_EQ(c[QStringLiteral("succeeded")].toBool(), !refused);
        EXPECT_EQ(c[QStringLiteral("status")].toString(),
                  refused ? QStringLiteral("refused") : QStringLiteral("written"));
        EXPECT_EQ(c[QStringLiteral("tax")].toString(),
                  refused ? QStringLiteral("0.00") : QStringLiteral("10.00"));
        EXPECT_EQ(c[QStringLiteral("reason")].toString().isEmpty(), !refused);
    }

    // The paper return has no master check: all three, each file named by its company.
    QTemporaryDir papers;
    const CliRun p =
        office.cli({QStringLiteral("paper"), QStringLiteral("--all"), QStringLiteral("--year"),
                    kYear, QStringLiteral("--quarter"), QStringLiteral("2"),
                    QStringLiteral("--out-dir"), papers.path(), QStringLiteral("--json")});
    EXPECT_EQ(p.exit, 0) << p.err.toStdString();
    const QJsonArray paperList = p.json()[QStringLiteral("companies")].toArray();
    ASSERT_EQ(paperList.size(), 3);
    for (int i = 0; i < 3; ++i) {
        const QString file = papers.filePath(order[i] + QStringLiteral("-2026-27-Q2.txt"));
        EXPECT_TRUE(QFileInfo(file).size() > 0) << file.toStdString();
        const QJsonObject c = paperList[i].toObject();
        EXPECT_EQ(QDir::fromNativeSeparators(c[QStringLiteral("file")].toString()), file);
        // The figures of the rows the paper return prints, as the e-return gives them.
        EXPECT_EQ(c[QStringLiteral("collections")].toInt(), 1);
        EXPECT_EQ(c[QStringLiteral("tax")].toString(), QStringLiteral("10.00"));
    }

    const CliRun l = office.cli({QStringLiteral("late"), QStringLiteral("--all"),
                                 QStringLiteral("--year"), kYear, QStringLiteral("--json")});
    const QJsonArray lateList = l.json()[QStringLiteral("companies")].toArray();
    ASSERT_EQ(lateList.size(), 3) << l.err.toStdString();
    EXPECT_EQ(l.exit, 0);
    for (const QJsonValue& v : lateList)
        EXPECT_TRUE(v.toObject()[QStringLiteral("succeeded")].toBool());
}

using Links = QList<std::tuple<QString, QString, qint64>>;

Links linksOf(const store::WorkFolder& work, const QString& ccode) {
    auto db = store::openCompanyDatabase(work, ccode);
    store::Tables t(*db);
    Links out;
    for (const store::Row& r : t.select(QStringLiteral("dep_adj"), {}, {}))
        out.append({r.text(QStringLiteral("ddno")), r.text(QStringLiteral("pdno")),
                    r.money(QStringLiteral("adj_amt")).paise()});
    return out;
}

// Two deposits of quarter 2 and one of quarter 3, with collections that fit in part.
void adjustFixture(Office& o) {
    const QString ccode = QStringLiteral("ADJ01");
    o.company(ccode, QStringLiteral("Adjusted Co"));
    auto db = store::openCompanyDatabase(o.work, ccode);
    store::Tables t(*db);
    Office::deposit(t, ccode, QStringLiteral("D3"), 7, QDate(2025, 10, 7), 500);
    Office::deposit(t, ccode, QStringLiteral("D2"), 5, QDate(2025, 8, 7), 500);
    Office::deposit(t, ccode, QStringLiteral("D4"), 4, QDate(2025, 7, 9), 1500);
    Office::collection(t, ccode, QStringLiteral("P2"), QDate(2025, 7, 3), 1000);
    Office::collection(t, ccode, QStringLiteral("P3"), QDate(2025, 7, 4), 800);
    Office::collection(t, ccode, QStringLiteral("P4"), QDate(2025, 7, 5), 500);
    Office::collection(t, ccode, QStringLiteral("P5"), QDate(2025, 8, 2), 300);
    Office::collection(t, ccode, QStringLiteral("P6"), QDate(2025, 10, 2), 500);
}

// One company's late report printed as its rows are read says what its JSON says.
TEST_F(ThreeCompanies, lateOfOneCompanyPrintsTheLinesItsJsonHolds) {
    const QStringList args = {QStringLiteral("late"),
                              QStringLiteral("--company"),
                              QStringLiteral("AAA01"),
                              QStringLiteral("--year"),
                              kYear,
                              QStringLiteral("--as-of"),
                              QStringLiteral("31/03/2026")};
    const CliRun text = office.cli(args);
    const CliRun json = office.cli(args + QStringList{QStringLiteral("--json")});
    EXPECT_EQ(text.exit, json.exit);
    QStringList lines;
    for (const QJsonValue& v : json.json()[QStringLiteral("lines")].toArray())
        lines << v.toString();
    ASSERT_FALSE(lines.isEmpty());
    EXPECT_EQ(text.out.split(u'\n', Qt::SkipEmptyParts), lines);
}

// The delays are counted to --today, and the dues with them unless --as-of names another
// day; the figures are those of the collections listed and of the dues.
TEST(LateCommand, theDuesFollowTodayAndTheFiguresAreTheListedOnes) {
    Office office;
    const QString ccode = QStringLiteral("LAT01");
    office.company(ccode, QStringLiteral("Late Co"));
    {
        auto db = store::openCompanyDatabase(office.work, ccode);
        store::Tables t(*db);
        // Never deposited: due on 7 September, late from then on.
        t.append(QStringLiteral("payment"), {{"ccode", ccode},
                                             {"year", kYear},
                                             {"dno", QStringLiteral("P7")},
                                             {"ocode", QStringLiteral("A1")},
                                             {"date", QDate(2025, 8, 1)},
                                             {"due_date", QDate(2025, 9, 7)},
                                             {"section", QStringLiteral("E ")},
                                             {"amount", paise(1000000)},
                                             {"total_tds", paise(10000)}});
    }
    const QStringList args{QStringLiteral("late"),
                           QStringLiteral("--company"),
                           ccode,
                           QStringLiteral("--year"),
                           kYear,
                           QStringLiteral("--today"),
                           QStringLiteral("31/10/2025")};
    const CliRun text = office.cli(args);
    EXPECT_EQ(text.exit, 0) << text.err.toStdString();
    EXPECT_TRUE(text.out.contains(QStringLiteral("As of 31/10/2025: ")) &&
                text.out.contains(QStringLiteral(" on 1 late collections ")))
        << text.out.toStdString();
    const QJsonObject doc = office.cli(args + QStringList{QStringLiteral("--json")}).json();
    EXPECT_EQ(doc[QStringLiteral("late")].toInt(), 1);
    EXPECT_EQ(doc[QStringLiteral("tax")].toString(), QStringLiteral("100.00"));
    EXPECT_NE(doc[QStringLiteral("interestToPay")].toString(), QStringLiteral("0.00"));

    // --all prints each company's dues before the table.
    const CliRun all =
        office.cli({QStringLiteral("late"), QStringLiteral("--all"), QStringLiteral("--year"),
                    kYear, QStringLiteral("--today"), QStringLiteral("31/10/2025")});
    EXPECT_TRUE(all.out.startsWith(ccode + QStringLiteral("\tAs of 31/10/2025: ")))
        << all.out.toStdString();
}

// The commands whose facts are their messages give them, and their exit status, as one
// document.
TEST_F(ThreeCompanies, messageCommandsRunAsJson) {
    struct Case {
        QStringList args;
        int exit;
        const char* stream;
        const char* line;
    };
    const Case cases[] = {
        {{QStringLiteral("open"), QStringLiteral("AAA01"), kYear},
         0,
         "output",
         "AAA01\tAlpha Traders\t2026-27"},
        {{QStringLiteral("open"), QStringLiteral("ZZZ99"), kYear},
         2,
         "errors",
         "No Company Exists: ZZZ99 2026-27"},
        {{QStringLiteral("report"), QStringLiteral("masters"), QStringLiteral("--company"),
          QStringLiteral("AAA01"), QStringLiteral("--year"), kYear, QStringLiteral("--pdf"),
          QStringLiteral("x.pdf")},
         1,
         "errors",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = office.cli(c.args + QStringList{QStringLiteral("--json")});
        EXPECT_EQ(r.exit, c.exit);
        const QJsonObject doc = r.json();
        EXPECT_EQ(doc[QStringLiteral("command")].toString(), c.args.first());
        EXPECT_EQ(doc[QStringLiteral("exit")].toInt(), c.exit);
        const QJsonArray lines = doc[QString::fromLatin1(c.stream)].toArray();
        ASSERT_FALSE(lines.isEmpty());
        if (c.line) {
            EXPECT_EQ(lines.first().toString(), QString::fromLatin1(c.line));
        }
        EXPECT_TRUE(r.err.isEmpty()) << r.err.toStdString();
    }
}

TEST(AdjustAuto, linksWhatTheScreensRightClickLinks) {
    Office cli, screen;
    adjustFixture(cli);
    adjustFixture(screen);
    const CliRun r =
        cli.cli({QStringLiteral("adjust"), QStringLiteral("--auto"), QStringLiteral("--company"),
                 QStringLiteral("ADJ01"), QStringLiteral("--year"), kYear,
                 QStringLiteral("--quarter"), QStringLiteral("2"), QStringLiteral("--json")});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    EXPECT_EQ(r.err, QString()); // standard error is no terminal here: no progress
    {
        // The adjustment screen of the code: a right-click on each pending deposit of the
        // quarter, top to bottom.
        auto db = store::openCompanyDatabase(screen.work, QStringLiteral("ADJ01"));
        store::Tables t(*db);
        transactions::Adjustment a(t, QStringLiteral("ADJ01"), kYear,
                                   transactions::AdjustScope::perCode(QStringLiteral("E")));
        for (const transactions::DepositState& d : a.pending())
            if (d.month >= 4 && d.month <= 6) a.autoAdjust(d.dno);
    }
    const Links links = linksOf(cli.work, QStringLiteral("ADJ01"));
    EXPECT_EQ(links, linksOf(screen.work, QStringLiteral("ADJ01")));
    // D4 takes P2 and P4 (P3 no longer fits), D2 takes P5; D3 is of quarter 3.
    EXPECT_EQ(
        links,
        (Links{{"D1", "P1", 1000}, {"D4", "P2", 1000}, {"D4", "P4", 500}, {"D2", "P5", 300}}));

    const QJsonObject doc = r.json();
    EXPECT_EQ(doc[QStringLiteral("linkedDeposits")].toInt(), 2);
    EXPECT_EQ(doc[QStringLiteral("collections")].toInt(), 3);
    EXPECT_EQ(doc[QStringLiteral("linked")].toString(), QStringLiteral("18.00"));
    EXPECT_EQ(doc[QStringLiteral("unadjusted")].toString(), QStringLiteral("2.00"));
    const QJsonArray deposits = doc[QStringLiteral("deposits")].toArray();
    ASSERT_EQ(deposits.size(), 2); // D1 was adjusted in full before
    EXPECT_EQ(deposits[0].toObject()[QStringLiteral("dno")].toString(), QStringLiteral("D4"));
    EXPECT_EQ(deposits[1].toObject()[QStringLiteral("unadjusted")].toString(),
              QStringLiteral("2.00"));
}

int count(const store::WorkFolder& work, const QString& ccode, const QString& table) {
    auto db = store::openCompanyDatabase(work, ccode);
    store::Tables t(*db);
    return t.count(table);
}

TEST_F(ThreeCompanies, backupToAFolderIsWholeAndRestoresWhole) {
    QTemporaryDir target;
    const CliRun b = office.cli({QStringLiteral("backup"), QStringLiteral("--to"), target.path(),
                                 QStringLiteral("--year"), kYear, QStringLiteral("--json")});
    ASSERT_EQ(b.exit, 0) << b.err.toStdString();
    const QJsonObject doc = b.json();
    EXPECT_TRUE(doc[QStringLiteral("succeeded")].toBool());
    const QString archive = doc[QStringLiteral("archive")].toString();
    EXPECT_EQ(QFileInfo(archive).absolutePath(),
              QDir(target.path()).filePath(QStringLiteral("BACKTCS")));

    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-t"), archive});
    ASSERT_TRUE(unzip.waitForFinished(60000));
    EXPECT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardOutput().toStdString();

    // Work done after the backup goes with the restore.
    {
        auto db = store::openCompanyDatabase(office.work, QStringLiteral("AAA01"));
        store::Tables t(*db);
        Office::collection(t, QStringLiteral("AAA01"), QStringLiteral("P9"), QDate(2025, 9, 1),
                           100);
    }
    ASSERT_EQ(count(office.work, QStringLiteral("AAA01"), QStringLiteral("payment")), 2);
    const CliRun r = office.cli({QStringLiteral("restore"), QStringLiteral("--archive"), archive});
    ASSERT_EQ(r.exit, 0) << r.err.toStdString();
    // The next start puts the archive's files in place.
    const CliRun c = office.cli({QStringLiteral("companies"), kYear, QStringLiteral("--json")});
    ASSERT_EQ(c.exit, 0) << c.err.toStdString();
    EXPECT_EQ(c.json()[QStringLiteral("companies")].toArray().size(), 3);
    for (const QString& code : QStringList{"AAA01", "BBB02", "CCC03"}) {
        SCOPED_TRACE(code.toStdString());
        EXPECT_EQ(count(office.work, code, QStringLiteral("payment")), 1);
        EXPECT_EQ(count(office.work, code, QStringLiteral("dep_adj")), 1);
    }
}

TEST_F(ThreeCompanies, upgradeTakesItsBackupCarriesEveryCompanyAndIsThenDone) {
    QTemporaryDir target;
    const QStringList args{QStringLiteral("upgrade"), QStringLiteral("--to"), target.path(),
                           QStringLiteral("--json")};
    const CliRun first = office.cli(args);
    ASSERT_EQ(first.exit, 0) << first.err.toStdString();
    const QJsonObject doc = first.json();
    EXPECT_TRUE(doc[QStringLiteral("due")].toBool());
    EXPECT_TRUE(doc[QStringLiteral("succeeded")].toBool());
    EXPECT_TRUE(QFileInfo::exists(doc[QStringLiteral("archive")].toString()));
    QStringList carried;
    for (const QJsonValue& v : doc[QStringLiteral("carried")].toArray())
        carried << v.toString();
    carried.sort();
    EXPECT_EQ(carried, (QStringList{"AAA01", "BBB02", "CCC03"}));

    const CliRun again = office.cli(args);
    EXPECT_EQ(again.exit, 4);
    EXPECT_FALSE(again.json()[QStringLiteral("due")].toBool());
}

TEST(BackupTo, refusesAFolderInsideTheWorkingFolder) {
    Office office;
    office.company(QStringLiteral("AAA01"), QStringLiteral("Alpha Traders"));
    const CliRun b = office.cli({QStringLiteral("backup"), QStringLiteral("--to"),
                                 office.work.file(QStringLiteral("inside")),
                                 QStringLiteral("--year"), kYear, QStringLiteral("--json")});
    EXPECT_EQ(b.exit, 1);
    const QJsonObject doc = b.json();
    EXPECT_FALSE(doc[QStringLiteral("succeeded")].toBool());
    EXPECT_FALSE(doc[QStringLiteral("reason")].toString().isEmpty());
}

// A year with no company writes no archive: one would take the place of the day's archive.
TEST(BackupTo, aYearWithoutCompaniesWritesNothing) {
    Office office;
    office.company(QStringLiteral("AAA01"), QStringLiteral("Alpha Traders"));
    QTemporaryDir target;
    const CliRun good = office.cli({QStringLiteral("backup"), QStringLiteral("--to"), target.path(),
                                    QStringLiteral("--year"), kYear, QStringLiteral("--json")});
    ASSERT_EQ(good.exit, 0) << good.err.toStdString();
    const QString archive = good.json()[QStringLiteral("archive")].toString();
    const QByteArray before = [&] {
        QFile f(archive);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    ASSERT_FALSE(before.isEmpty());
    const CliRun none = office.cli({QStringLiteral("backup"), QStringLiteral("--to"), target.path(),
                                    QStringLiteral("--year"), QStringLiteral("2031-32")});
    EXPECT_EQ(none.exit, 1);
    EXPECT_EQ(none.err.trimmed(),
              QStringLiteral("There is no company of 2031-32 to back up: nothing was written."));
    QFile f(archive);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), before);
}

TEST(WrongArguments, areRefusedWithTheirReason) {
    Office office;
    const struct {
        QStringList args;
        const char* said;
    } cases[] = {
        {{QStringLiteral("companies"), QStringLiteral("abc")},
         "--year needs an assessment year such as"},
        {{QStringLiteral("backup"), QStringLiteral("--to"), QDir::tempPath(),
          QStringLiteral("--year"), QStringLiteral("27-28")},
         "--year needs an assessment year such as"},
        {{QStringLiteral("ereturn"), QStringLiteral("--company"), QStringLiteral("AAA01"),
          QStringLiteral("--year"), kYear, QStringLiteral("--quarter"), QStringLiteral("2"),
          QStringLiteral("--no-validator"), QStringLiteral("--csi"), QStringLiteral("x.csi")},
         "--csi is for the validator: it is not used with --no-validator"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CliRun r = office.cli(c.args);
        EXPECT_NE(r.exit, 0);
        EXPECT_TRUE(r.err.contains(QString::fromLatin1(c.said))) << r.err.toStdString();
    }
}

} // namespace
} // namespace nimbral
