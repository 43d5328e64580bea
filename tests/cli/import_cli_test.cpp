// nimbral-cli import run as a program: what it tells before anything is written.
#include "cli/cli_run.h"
#include "core/store/company_tables.h"
#include "core/store/database.h"
#include "core/store/global_db.h"
#include "core/store/table.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace nimbral {
namespace {

TEST(ImportCli, listsTheRowsWhoseRateIsNotTheRateInForce) {
    test::TempWorkFolder folder;
    QTemporaryDir home;
    const store::WorkFolder work(folder.path());
    const QString year = QStringLiteral("2024-25"); // code Q: 5%, then 20% from 01/10/2023
    {
        auto globalDb = store::openGlobalDatabase(work);
        store::Tables global(*globalDb);
        global.append(QStringLiteral("company"), {{"ccode", QStringLiteral("ACME1")},
                                                  {"year", year},
                                                  {"cname", QStringLiteral("Acme Traders")},
                                                  {"tan_no", QStringLiteral("CALA12345B")}});
        global.append(QStringLiteral("company2"),
                      {{"ccode", QStringLiteral("ACME1")}, {"year", year}});
        store::createCompanyTables(work, QStringLiteral("ACME1"));
    }
    const QString file = QDir(folder.path()).filePath(QStringLiteral("TDS3.csv"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE^TAX\r\n"
                "^Q^Q1^ABCPK1234L^\"Ravi Kumar\"^30/09/2023^100000^5^5000\r\n"
                "^Q^Q1^ABCPK1234L^\"Ravi Kumar\"^01/10/2023^100000^5^5000\r\n");
    }
    const test::CliRun run = test::runCli(home.path(), work.root(),
                                          {QStringLiteral("import"), QStringLiteral("--company"),
                                           QStringLiteral("ACME1"), QStringLiteral("--year"), year,
                                           QStringLiteral("--file"), file});
    const QString& out = run.out;
    EXPECT_EQ(run.exit, 0) << run.err.toStdString();
    EXPECT_TRUE(out.contains(
        QStringLiteral("These rates differ from the rate in force on the collection's date; the "
                       "file's rate and tax are imported as they are:\n"
                       "Line 3: Q1 Ravi Kumar, 01/10/2023: 5% in the file, 20% in force\n"
                       "Nothing written: run again with --yes to import\n")))
        << out.toStdString();
}

} // namespace
} // namespace nimbral
