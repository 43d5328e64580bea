#include "core/company/startup.h"
#include "core/platform/fakes.h"

#include "support/company_store.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

using namespace nimbral;

namespace {
// Leaves an empty file at the path; WriteOnly would also empty one that is already there. A failed
// ASSERT_TRUE returns from this helper and not from the test that called it, so the test goes on
// but is marked as failed.
void touch(const QString& path) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
}

struct Start : test::GlobalStore {
    store::Tables& tables = global;
    qint64 addCompany(const char* code, const char* year) {
        return tables.append(QStringLiteral("company"),
                             {{QStringLiteral("ccode"), QString::fromLatin1(code)},
                              {QStringLiteral("year"), QString::fromLatin1(year)}});
    }
};
} // namespace

TEST(StartUp, sessionStartsInTheYearOfTheDayWithTheReleaseNumber) {
    Start s;
    struct Case {
        QDate day;
        const char* year;
    };
    for (const Case& c : {Case{QDate(2026, 4, 30), "2026-27"}, Case{QDate(2026, 5, 1), "2027-28"},
                          Case{QDate(2027, 1, 3), "2027-28"}, Case{QDate(2028, 3, 31), "2027-28"},
                          Case{QDate(2028, 4, 1), "2028-29"}}) {
        const Session session = company::startSession(s.work, s.tables, c.day);
        EXPECT_EQ(session.xyear, QString::fromLatin1(c.year)) << c.day.toString().toStdString();
        EXPECT_EQ(session.ver, QStringLiteral(" 1.10"));
        EXPECT_TRUE(session.xuser.isEmpty());
        EXPECT_TRUE(session.xccode.isEmpty());
        EXPECT_EQ(session.xsecselc, QStringLiteral("PAYMENT"));
        EXPECT_TRUE(session.xwdir.endsWith(QDir::separator()));
    }
}

TEST(StartUp, yearUpgradeIsDueOnlyWhenCompaniesLackTheNextYear) {
    {
        Start s;
        EXPECT_FALSE(company::packCompanyRegister(s.tables)) << "no companies";
    }
    {
        Start s;
        s.addCompany("AB001", "2027-28");
        s.addCompany("AB001", "2028-29");
        EXPECT_FALSE(company::packCompanyRegister(s.tables)) << "next year present";
    }
    {
        // A deleted record of the next year is packed away first and does not count.
        Start s;
        s.addCompany("AB001", "2027-28");
        s.tables.remove(QStringLiteral("company"), s.addCompany("AB001", "2028-29"));
        EXPECT_TRUE(company::packCompanyRegister(s.tables));
        EXPECT_EQ(s.tables.deletedCount(QStringLiteral("company")), 0);
    }
}

TEST(StartUp, theFirstScreenMakesAnAccountUntilOneExists) {
    Start s;
    EXPECT_EQ(company::firstScreen(s.tables), company::FirstScreen::NewUser);
    // A record with just a name is enough to switch to the login screen; no password is looked for
    // here.
    s.tables.append(QStringLiteral("users"), {{QStringLiteral("user"), QStringLiteral("ABC")}});
    EXPECT_EQ(company::firstScreen(s.tables), company::FirstScreen::Login);
}

TEST(StartUp, installersRunOnlyUntilTheValidatorBatchFileExists) {
    struct Case {
        bool batch;
        bool jre;
        bool fvu;
        int started;
    };
    // With no batch file, the count follows the installers present: both give 2, one gives 1, none
    // gives 0. In the last case both are present, but the batch file stops them and the count is
    // 0.
    for (const Case& c : {Case{false, true, true, 2}, Case{false, false, true, 1},
                          Case{false, false, false, 0}, Case{true, true, true, 0}}) {
        Start s;
        // The e-return writes the batch file as TDS_FVU.bat; any letter case counts.
        if (c.batch) touch(s.work.file(QStringLiteral("TDS_FVU.bat")));
        // The position in kInstallers is also the start order checked below: the JRE comes first,
        // the FVU setup second.
        if (c.jre) touch(s.work.file(company::kInstallers[0]));
        if (c.fvu) touch(s.work.file(company::kInstallers[1]));
        platform::RecordingLauncher launcher;
        const QStringList started = company::startInstallers(s.work, launcher);
        // This has to be an ASSERT, because the lines below index into starts and must not run on
        // a shorter list.
        ASSERT_EQ(launcher.starts.size(), c.started);
        EXPECT_EQ(started.size(), c.started);
        if (c.started == 2) {
            EXPECT_TRUE(launcher.starts[0].program.endsWith(
                QStringLiteral("jre-1_5_0_04-windows-i586-p.EXE")));
            EXPECT_TRUE(launcher.starts[1].program.endsWith(QStringLiteral("TDS FVU Setup.EXE")));
        }
        for (const auto& st : launcher.starts) {
            EXPECT_TRUE(st.args.isEmpty());
            EXPECT_EQ(st.workingDir, s.work.root());
        }
    }
}

TEST(StartUp, exitAsksWithTheLastBackupDateUnlessNobackupTxtExists) {
    Start s;
    EXPECT_TRUE(company::backupOffered(s.work));
    // No backup has been recorded yet, which shows as an invalid date and not as an error.
    EXPECT_FALSE(company::lastBackupDate(s.tables).isValid());
    // The day comes first, so 7 March 2026 reads 07/03/2026. The blank after the line break
    // belongs to the text.
    EXPECT_EQ(company::exitQuestion(QDate(2026, 3, 7)),
              QStringLiteral("Last Backup taken on 07/03/2026\n Do you want to take backup ?"));
    // The file is empty: its presence alone turns the offer off.
    touch(s.work.file(QStringLiteral("nobackup.txt")));
    EXPECT_FALSE(company::backupOffered(s.work));
}

TEST(MenuPreChecks, eReturnNeedsTodaysCsiFileExceptForTheGovernments) {
    Start s;
    const QDate today(2026, 7, 9);
    Session session;
    // The trailing blank is deliberate: the file name expected below has none, so the path must be
    // built from the trimmed value.
    session.xtanno = QStringLiteral("PNEA12345B ");
    struct Case {
        bool proceed;
        int xcat;
        bool csi;
        company::EReturnStep step;
    };
    // Without proceed the answer is the paper return, even though the csi file exists. With it,
    // categories 1 and 2 pass without the file, and category 3 passes only when the file is there.
    const Case cases[] = {
        {false, 3, true, company::EReturnStep::PaperReturn},
        {true, 1, false, company::EReturnStep::EReturn},
        {true, 2, false, company::EReturnStep::EReturn},
        {true, 3, false, company::EReturnStep::CsiMissing},
        {true, 3, true, company::EReturnStep::EReturn},
    };
    QDir().mkpath(s.work.csiDir());
    const QString csi = company::csiFilePath(s.work, session.xtanno, today);
    // The name is the trimmed number followed by day, month and two-digit year: 9 July 2026 gives
    // 090726.
    EXPECT_EQ(QFileInfo(csi).fileName(), QStringLiteral("PNEA12345B090726.csi"));
    for (const Case& c : cases) {
        // The first case creates the file and the next ones need it gone, so each case starts by
        // removing it.
        QFile::remove(csi);
        if (c.csi) touch(csi);
        session.xcat = c.xcat;
        EXPECT_EQ(company::eReturnStep(c.proceed, session, s.work, today), c.step)
            << c.xcat << c.csi;
    }
}

TEST(MenuPreChecks, depositsImportAndTheSpreadsheetLaunch) {
    Start s;
    EXPECT_FALSE(company::depositNeedsBankCodes(s.tables, 1));
    EXPECT_FALSE(company::depositNeedsBankCodes(s.tables, 2));
    // With an empty bank table only category 3 is held up, and one bank record is enough to
    // release it.
    EXPECT_TRUE(company::depositNeedsBankCodes(s.tables, 3));
    s.tables.append(QStringLiteral("bankmast"),
                    {{QStringLiteral("bankcode"), QStringLiteral("0510001")}});
    EXPECT_FALSE(company::depositNeedsBankCodes(s.tables, 3));

    EXPECT_FALSE(company::importFilesPresent(s.work));
    QDir().mkpath(s.work.sampleDir());
    touch(QDir(s.work.sampleDir()).filePath(QStringLiteral("TDS.CDX")));
    EXPECT_TRUE(company::importFilesPresent(s.work));

    touch(s.work.file(QStringLiteral("RUNFILE24.BAT")));
    platform::RecordingLauncher launcher;
    // The batch file is there, but 2026-27 does not start it, and nothing may reach the launcher.
    EXPECT_FALSE(company::startSpreadsheet(s.work, QStringLiteral("2026-27"), launcher));
    EXPECT_TRUE(launcher.starts.isEmpty());
    EXPECT_FALSE(company::startSpreadsheet(s.work, QStringLiteral("2024-25"), launcher))
        << "its file is not there";
    EXPECT_TRUE(company::startSpreadsheet(s.work, QStringLiteral("2025-26"), launcher));
    ASSERT_EQ(launcher.starts.size(), 1);
    // Which side holds depends on the host: the batch file is either the program itself or the
    // last argument to cmd.exe. The arguments are looked at only if the program does not match, as
    // they may be empty.
    EXPECT_TRUE(launcher.starts[0].program.endsWith(QStringLiteral("RUNFILE24.BAT")) ||
                launcher.starts[0].args.last().endsWith(QStringLiteral("RUNFILE24.BAT")));
}

TEST(MenuPreChecks, theSpreadsheetBatchFileStartsByItsNameInTheWorkingFolder) {
    // cmd splits a command line at "&", so no path may reach it.
    test::TempWorkFolder outer;
    ASSERT_TRUE(QDir(outer.path()).mkpath(QStringLiteral("R&D/NIMBRAL")));
    const store::WorkFolder work(outer.file(QStringLiteral("R&D/NIMBRAL")));
    touch(work.file(QStringLiteral("runfile24.bat")));
    // The host is passed in, so both forms are checked on any machine. Windows gets the bare file
    // name as an argument to cmd.exe, which keeps the "&" of R&D off the command line; Unix gets
    // the full path as the program and no arguments.
    const struct {
        platform::HostKind host;
        QString program;
        QStringList args;
    } cases[] = {
        {platform::HostKind::Windows,
         QStringLiteral("cmd.exe"),
         {QStringLiteral("/c"), QStringLiteral("runfile24.bat")}},
        {platform::HostKind::Unix, work.file(QStringLiteral("runfile24.bat")), {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.host));
        platform::RecordingLauncher launcher;
        ASSERT_TRUE(company::startSpreadsheet(work, QStringLiteral("2025-26"), launcher, c.host));
        ASSERT_EQ(launcher.starts.size(), 1);
        EXPECT_EQ(launcher.starts[0].program, c.program);
        EXPECT_EQ(launcher.starts[0].args, c.args);
        // The bare name used for Windows can be found only if the program starts in the working
        // folder.
        EXPECT_EQ(launcher.starts[0].workingDir, work.root());
    }
}
