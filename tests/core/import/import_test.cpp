#include "core/import/import_plan.h"
#include "core/import/import_writer.h"

#include "core/store/fields.h"
#include "core/store/upgrade.h"
#include "import_lines.h"
#include "support/company_store.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::import;

namespace {
const QString kYear = QStringLiteral("2025-26");
const QString kCcode = QStringLiteral("C0001");

constexpr auto coll = test::collectionLine;
constexpr auto dep = test::depositLine;
const QByteArray& kHeading = test::kImportHeading;

struct Company : test::CompanyStore {
    Company() : CompanyStore(kCcode) {}
    FinancialYear year{kYear};
    QString path = QDir(work.sampleDir()).filePath(QStringLiteral("SALSHE.CDX"));

    void file(const QByteArray& bytes) { ASSERT_TRUE(test::writeFile(path, bytes)); }
    ImportPlan plan(const QByteArray& bytes) {
        file(bytes);
        return planImportFile(t, year, path);
    }
    WriteResult import(const QByteArray& bytes, WriteOptions o = {}) {
        const ImportPlan p = plan(bytes);
        EXPECT_TRUE(p.ok()) << (p.failure ? p.failure->text().toStdString() : "");
        o.deleteAfter = path;
        return writeImport(t, p, kCcode, year, o);
    }
    QList<store::Row> rows(const QString& table) { return t.select(table); }
    // Every live row of the tables an import writes, as text, to compare before and after.
    QStringList dump() {
        QStringList out;
        for (const char* table : {"payment", "ot_mast", "dp_trans", "imp_file"})
            for (const store::Row& r : t.select(QLatin1String(table))) {
                QStringList v;
                for (const QVariant& x : r.values())
                    v << x.toString();
                out << QLatin1String(table) + u':' + v.join(u'|');
            }
        return out;
    }
};

namespace P = fld::payment;
namespace M = fld::ot_mast;
namespace D = fld::dp_trans;

TEST(Import, periodCheckTakesTheYearsFirstAndLastDayOnly) {
    struct Case {
        const char* name;
        QByteArray rows;
        bool within;
    };
    const QList<Case> cases = {
        {"1 April and 31 March",
         coll("R", "C1", "", "A", "01/04/2024", "100", "1", "1") +
             coll("R", "C1", "", "A", "31/03/2025", "100", "1", "1"),
         true},
        {"31 March of the next year", coll("R", "C1", "", "A", "31/03/2026", "100", "1", "1"),
         false},
        {"31 March before the year", coll("R", "C1", "", "A", "31/03/2024", "100", "1", "1"),
         false},
        {"deposits are not checked",
         dep("R", "MAY", "07/05/2029", "10") +
             coll("R", "C1", "", "A", "01/05/2024", "1", "1", "1"),
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        const ImportPlan p = co.plan(kHeading + c.rows);
        ASSERT_TRUE(p.ok());
        EXPECT_EQ(p.withinYear(co.year), c.within);
    }
    Company co;
    const ImportPlan p = co.plan(coll("R", "C1", "", "A", "01/04/2024", "100", "1", "1") +
                                 coll("E", "C1", "", "A", "31/03/2025", "100", "1", "1"));
    EXPECT_EQ(datesMessage(p), QStringLiteral("STARTING DATE      01/04/2024\r\n"
                                              "ENDING DATE         31/03/2025\r\n"));
    EXPECT_TRUE(co.rows("payment").isEmpty());
}

TEST(Import, writesMastersCollectionsAndDepositsAsTheRulesSay) {
    Company co;
    const WriteResult r = co.import(
        kHeading + dep("R", "APRIL", "07/05/2024", "1234.50") + dep("  E ", "JUNK", "", "10") +
        coll("R", "C1", "AAAPL1234C", "ram  shah", "15/12/2024", "1000", "1", "10") +
        coll("R", "C1", "AAACB1234D", "Other Name", "31/03/2025", "2000", "0.1", "2") +
        coll("E", "", "ABCPK1234L", "Kiran", "01/05/2024", "1000", "0", "10") +
        coll("E", "", "ABCPK1234L", "Kiran Two", "02/05/2024", "500", "1", "5") +
        coll("R", "", "ABCPK1234L", "Kiran", "03/05/2024", "500", "1", "5") +
        coll("O", "", "", "No Pan", "04/05/2024", "100", "5", "5") +
        coll("O", "", "", "No Pan Again", "05/05/2024", "100", "5", "5"));
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(r.deposits, 2);
    EXPECT_EQ(r.collections, 7);
    EXPECT_FALSE(QFile::exists(co.path));

    const QList<store::Row> d = co.rows("dp_trans");
    ASSERT_EQ(d.size(), 2);
    EXPECT_EQ(d[0].text(D::dno), QStringLiteral("ER1"));
    EXPECT_EQ(d[0].number(D::month), 1);
    EXPECT_EQ(d[0].date(D::dp_date), QDate(2024, 5, 7));
    EXPECT_EQ(d[0].money(D::tds), Money::fromRupees(1235));
    EXPECT_EQ(d[0].money(D::amount), Money::fromRupees(1235));
    EXPECT_EQ(d[0].text(D::challan), QStringLiteral("00042"));
    EXPECT_EQ(d[1].text(D::dno), QStringLiteral("EE2"));
    EXPECT_EQ(d[1].text(D::section), QStringLiteral("E"));
    EXPECT_EQ(d[1].number(D::month), 0);
    EXPECT_TRUE(d[1].date(D::dp_date).isNull());

    struct Want {
        QString dno, ocode, section;
        Rate rate;
        QDate due;
    };
    const QList<Want> want = {
        {"ER1", "C1", "R", Rate::fromPercent(1), QDate(2025, 1, 7)},
        // A collection on the year's last day is due on 7 April, as one entered by hand.
        {"ER2", "C1", "R", Rate::fromThousandths(100), QDate(2025, 4, 7)},
        // Rate 0 with amount 1000 and tax 10 is stored as 1.000.
        {"EE3", "E_ABCPK1234L", "E", Rate::fromPercent(1), QDate(2024, 6, 7)},
        {"EE4", "E_ABCPK1234L", "E", Rate::fromPercent(1), QDate(2024, 6, 7)},
        {"ER5", "R_ABCPK1234L", "R", Rate::fromPercent(1), QDate(2024, 6, 7)},
        {"EO6", "O_", "O", Rate::fromPercent(5), QDate(2024, 6, 7)},
        {"EO7", "O_", "O", Rate::fromPercent(5), QDate(2024, 6, 7)},
    };
    const QList<store::Row> p = co.rows("payment");
    ASSERT_EQ(p.size(), want.size());
    for (int i = 0; i < want.size(); ++i) {
        SCOPED_TRACE(want[i].dno.toStdString());
        EXPECT_EQ(p[i].text(P::dno), want[i].dno);
        EXPECT_EQ(p[i].text(P::ocode), want[i].ocode);
        EXPECT_EQ(p[i].text(P::section), want[i].section);
        EXPECT_EQ(p[i].rate(P::trate), want[i].rate);
        EXPECT_EQ(p[i].rate(P::total_rat), want[i].rate);
        EXPECT_EQ(p[i].date(P::due_date), want[i].due);
        EXPECT_EQ(p[i].money(P::total_tds), p[i].money(P::tax));
        // Not filled in: the company's own database says whose rows they are.
        EXPECT_TRUE(p[i].text(P::ccode).isEmpty());
    }
    EXPECT_EQ(p[0].text(P::oname), QStringLiteral("ram  shah"));
    EXPECT_EQ(p[0].money(P::amount), Money::fromRupees(1000));

    // One master per code: the first row's name; letter + "_" + PAN per code letter; rows
    // without a PAN share one placeholder master.
    const QList<store::Row> m = co.rows("ot_mast");
    ASSERT_EQ(m.size(), 4);
    EXPECT_EQ(r.masters, 4);
    EXPECT_EQ(m[0].text(M::ocode), QStringLiteral("C1"));
    EXPECT_TRUE(m[0].text(M::ccode).isEmpty());
    EXPECT_TRUE(d[0].text(D::ccode).isEmpty());
    EXPECT_EQ(m[0].text(M::name), QStringLiteral("Ram  Shah"));
    EXPECT_EQ(m[0].text(M::panno), QStringLiteral("AAAPL1234C"));
    EXPECT_EQ(m[0].number(M::status), 2);
    EXPECT_EQ(m[0].number(M::s_status), 1);
    EXPECT_EQ(m[0].number(M::tds_r_at), 1);
    EXPECT_EQ(m[0].rate(M::trate), Rate::fromPercent(1));
    EXPECT_EQ(m[0].text(M::bac), QStringLiteral("N"));
    EXPECT_EQ(m[0].text(M::nri), QStringLiteral("N"));
    EXPECT_EQ(m[1].text(M::ocode), QStringLiteral("E_ABCPK1234L"));
    EXPECT_EQ(m[1].rate(M::trate), Rate()); // the master keeps the file's rate
    EXPECT_EQ(m[2].text(M::ocode), QStringLiteral("R_ABCPK1234L"));
    EXPECT_EQ(m[3].text(M::ocode), QStringLiteral("O_"));
    EXPECT_EQ(m[3].text(M::panno), QStringLiteral("PANNOTAVBL"));
    EXPECT_EQ(m[3].number(M::status), 10);

    // A second import numbers on and finds the masters it made.
    const WriteResult again =
        co.import(dep("R", "MAY", "07/06/2024", "5") +
                  coll("E", "", "ABCPK1234L", "Kiran", "01/06/2024", "100", "1", "1"));
    ASSERT_TRUE(again.ok);
    EXPECT_EQ(again.masters, 0);
    EXPECT_EQ(co.rows("dp_trans").last().text(D::dno), QStringLiteral("ER3"));
    EXPECT_EQ(co.rows("payment").last().text(P::dno), QStringLiteral("EE8"));
}

TEST(Import, runningNumbersFollowTheLastImportedDocument) {
    const QList<std::pair<QString, int>> cases = {{"", 1}, {"ER0", 1}, {"EE41", 42}, {"ER9X", 10}};
    for (const auto& [last, next] : cases) {
        SCOPED_TRACE(last.toStdString());
        Company co;
        co.t.append("payment", {{"year", kYear}, {"dno", "EO3"}, {"section", "O"}});
        if (!last.isEmpty())
            co.t.append("payment", {{"year", kYear}, {"dno", last}, {"section", "R"}});
        co.t.append("payment", {{"year", kYear}, {"dno", "P100"}, {"section", "R"}});
        co.t.append("payment", {{"year", "2024-25"}, {"dno", "ER900"}, {"section", "R"}});
        EXPECT_EQ(nextImportNumber(co.t, "payment", kYear), last.isEmpty() ? 4 : next);
    }
}

TEST(Import, summariesTellTheTotalsPerCode) {
    Company co;
    co.t.append("payment", {{"year", kYear},
                            {"dno", "P1"},
                            {"date", QDate(2024, 5, 1)},
                            {"section", "R"},
                            {"total_tds", QVariant::fromValue(Money::fromPaise(123450))}});
    co.t.append("payment", {{"year", kYear},
                            {"dno", "P2"},
                            {"date", QDate(2024, 7, 1)}, // after the file's last date
                            {"section", "E"},
                            {"total_tds", QVariant::fromValue(Money::fromRupees(9))}});
    const ImportPlan p = co.plan(coll("R", "C1", "", "A", "01/04/2024", "1000", "1", "10.50") +
                                 coll("A", "C2", "", "B", "02/06/2024", "1000", "1", "1234567") +
                                 coll("X", "C3", "", "B", "02/06/2024", "1000", "1", "99") +
                                 dep("R", "APRIL", "07/05/2024", "77"));
    ASSERT_TRUE(p.ok());
    EXPECT_TRUE(p.existingData());
    EXPECT_EQ(existingDataMessage(p.existingTotals),
              QStringLiteral("Data EXITS for the Period in Software\r\n"
                             "Sale of Goods      1235\r\n"));
    EXPECT_EQ(fileTotalsMessage(p.fileTotals), QStringLiteral("Data to Import from EXCEL\r\n"
                                                              "Sale of Goods        11\r\n"
                                                              "Alcohal   1234567\r\n"));
    EXPECT_EQ(existingDataMessage({}), QString());
    EXPECT_EQ(proceedQuestion(4), QStringLiteral("Quarter selected to Import JAN - MAR Proceed "));
    EXPECT_EQ(kOutsideYearMessage,
              QStringLiteral("Date is not within Financial Year, Cant'Proceed "));
    EXPECT_EQ(kContinueQuestion, QStringLiteral(" Continue Data Import in Software"));
    EXPECT_EQ(kImportedMessage, QStringLiteral("DATA import successfully !"));
}

// Numbers keep their leading digits and anything unreadable counts as 0; rows without a
// readable date are left out after their tax is counted in the file's totals. Each change is
// listed with its line and column.
TEST(Import, readsValuesAsTheWorkbookDoesAndListsEachChange) {
    struct Case {
        const char* name;
        QByteArray file;
        QList<std::pair<Money, Money>> collections; // amount and tax of each row that goes in
        CodeTotals totals;
        QString notes;
    };
    const Money zero;
    const QList<Case> cases = {
        {"trailing text and words",
         coll("E", "C1", "", "A", "01/05/2024", "25000/-", "1", "NIL"),
         {{Money::fromRupees(25000), zero}},
         {},
         "Line 1, column I (tax collected): \"NIL\" read as 0.00\n"
         "Line 1, column G (amount): \"25000/-\" read as 25000.00\n"
         "Line 1: no PAN; master C1 gets PANNOTAVBL"},
        {"grouping commas, a percent sign, decimals beyond paise, blanks",
         coll("E", "C1", "ABCPK1234L", "A", "01/05/2024", "\"1,00,000\"", "1%", "10.005") +
             coll("E", "C1", "ABCPK1234L", "A", "02/05/2024", "", "1", ""),
         {{Money::fromRupees(100000), Money::fromPaise(1001)}, {zero, zero}},
         {zero, Money::fromPaise(1001)},
         "Line 1, column I (tax collected): \"10.005\" read as 10.01\n"
         "Line 2, column I (tax collected) is empty: read as 0\n"
         "Line 2, column G (amount) is empty: read as 0"},
        {"rows without a readable date go, after their tax is counted",
         coll("E", "C1", "ABCPK1234L", "A", "01/05/2024", "100", "1", "1") +
             coll("E", "C1", "ABCPK1234L", "A", "31/09/2024", "100", "1", "5") +
             coll("L", "C1", "ABCPK1234L", "A", "", "100", "1", "3"),
         {{Money::fromRupees(100), Money::fromRupees(1)}},
         {zero, Money::fromRupees(6), Money::fromRupees(3)},
         "Line 2, column F (date of collection): \"31/09/2024\" is not a date: the row is left "
         "out\n"
         "Line 3, column F (date of collection) is empty: the row is left out"},
        {"a deposit's unreadable date is left empty",
         dep("E", "MAY", "31/09/2024", "10") +
             coll("E", "C1", "ABCPK1234L", "A", "01/05/2024", "100", "1", "1"),
         {{Money::fromRupees(100), Money::fromRupees(1)}},
         {zero, Money::fromRupees(1)},
         "Line 1, column E (date of deposit): \"31/09/2024\" is not a date: left empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        const ImportPlan p = co.plan(c.file);
        ASSERT_TRUE(p.ok()) << p.failure->text().toStdString();
        EXPECT_EQ(p.fileTotals, c.totals);
        EXPECT_EQ(notesText(p).toStdString(), c.notes.toStdString());
        ASSERT_TRUE(writeImport(co.t, p, kCcode, co.year).ok);
        QList<std::pair<Money, Money>> stored;
        for (const store::Row& r : co.rows("payment"))
            stored.append({r.money(P::amount), r.money(P::tax)});
        EXPECT_EQ(stored, c.collections);
    }
}

// What would plant wrong figures is refused, naming line and column; nothing is written.
TEST(Import, refusesWhatWouldPlantWrongFigures) {
    struct Case {
        const char* name;
        QByteArray file;
        QString failure;
        QString year = kYear;
    };
    const QByteArray row = coll("E", "C1", "", "A", "01/05/2024", "100", "1", "1");
    const QList<Case> cases = {
        {"a heading without the tax column", "^MAST^CODE^PAN^NAME^DATE^AMOUNT^RATE\r\n" + row,
         "Line 1, column I (tax collected): the heading row lacks this column; the file does not "
         "have the workbook's layout"},
        {"a deposit heading without the tax column",
         "^TRAN DEPS^CODE^MONTH^DATE^BANK^ADDRESS^BSR^CHALLAN\r\n" + row,
         "Line 1, column J (tax deposited): the heading row lacks this column; the file does not "
         "have the workbook's layout"},
        {"the tax column empty on every collection row",
         kHeading + coll("E", "C1", "", "A", "01/05/2024", "100", "1", "") +
             coll("E", "C2", "", "B", "02/05/2024", "100", "1", ""),
         "Line 2, column I (tax collected): the tax column is empty on every collection row; the "
         "file does not have the workbook's layout"},
        {"a code the year has closed",
         kHeading + coll("R", "C1", "", "A", "01/05/2025", "100", "1", "1"),
         "Line 2, column B (collection code): R is not a collection code of 2026-27", "2026-27"},
        {"P closed too", coll("P", "C1", "", "A", "01/05/2025", "100", "1", "1"),
         "Line 1, column B (collection code): P is not a collection code of 2026-27", "2026-27"},
        {"a deposit of a closed code", dep("R", "MAY", "07/05/2025", "5"),
         "Line 1, column C (collection code): R is not a collection code of 2026-27", "2026-27"},
        {"a negative amount", coll("E", "C1", "", "A", "01/05/2024", "-100", "1", "1"),
         "Line 1, column G (amount): \"-100\" is negative: amounts below 0 are not imported"},
        {"a negative tax", coll("E", "C1", "", "A", "01/05/2024", "100", "1", "-1"),
         "Line 1, column I (tax collected): \"-1\" is negative: amounts below 0 are not imported"},
        {"a negative deposit", dep("E", "MAY", "07/05/2024", "-5"),
         "Line 1, column J (tax deposited): \"-5\" is negative: amounts below 0 are not imported"},
        {"a quote that does not close on its line", "^E^C1^^\"Ram^01/05/2024^100^1^1\r\n" + row,
         "Line 1, column E: a quote opens and does not close on its line"},
        {"an amount too wide", coll("E", "C1", "", "A", "01/05/2024", "12345678901234", "1", "1"),
         "Line 1, column G (amount): 12345678901234.00 is too large"},
        {"a rate worked out too wide", coll("E", "C1", "", "A", "01/05/2024", "1", "0", "100"),
         "Line 1, column H (rate): the rate worked out from tax and amount (10000.000) is too "
         "large"},
        {"a deposit without a code", dep("", "MAY", "07/05/2024", "1"),
         "Line 1, column C (collection code): it is empty"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        co.year = FinancialYear(c.year);
        const ImportPlan p = co.plan(c.file);
        ASSERT_FALSE(p.ok());
        EXPECT_EQ(p.failure->text(), c.failure);
        EXPECT_TRUE(co.dump().isEmpty());
    }
}

// The summary tells per code what goes in and names the new masters.
TEST(Import, theSummaryCountsPerCodeAndNamesTheNewMasters) {
    Company co;
    co.t.append("ot_mast", {{"year", kYear}, {"ocode", "OLD"}, {"section", "E"}});
    const ImportPlan p =
        co.plan(dep("E", "MAY", "07/06/2024", "5") + dep("L", "MAY", "07/06/2024", "5") +
                coll("E", "OLD", "", "Known", "01/05/2024", "100", "1", "1") +
                coll("E", "N1", "ABCPK1234L", "new one", "01/05/2024", "100", "1", "1") +
                coll("L", "", "ABCPK1234L", "By Pan", "02/05/2024", "100", "1", "1") +
                coll("L", "", "ABCPK1234L", "By Pan", "03/05/2024", "100", "1", "1"));
    ASSERT_TRUE(p.ok());
    EXPECT_EQ(summaryMessage(p), QStringLiteral("To be imported:\r\n"
                                                "E: 2 collections, 1 deposits, 1 new masters\r\n"
                                                "L: 2 collections, 1 deposits, 1 new masters\r\n"
                                                "New masters:\r\n"
                                                "E  N1  New One\r\n"
                                                "L  L_ABCPK1234L  By Pan\r\n"));
    EXPECT_TRUE(
        summaryMessage(p, 1).endsWith(QStringLiteral("E  N1  New One\r\n... and 1 more\r\n")));
}

TEST(Import, valuesTooWideAreCutAndListed) {
    Company co;
    const QByteArray longName(80, 'n');
    const ImportPlan p = co.plan(coll("R", "CODE-OF-EIGHTEEN-X", "ABCPK1234LXX",
                                      longName.constData(), "01/05/2024", "1", "1", "1") +
                                 coll("R", "", "ABC12", "Short Pan", "01/05/2024", "1", "1", "1"));
    ASSERT_TRUE(p.ok());
    const QString notes = notesText(p.notes);
    EXPECT_TRUE(
        notes.contains("Line 1: collectee code cut to 16 characters: \"CODE-OF-EIGHTEEN\""));
    EXPECT_TRUE(notes.contains("Line 1: PAN cut to 10 characters: \"ABCPK1234L\""));
    EXPECT_TRUE(notes.contains("Line 1: collectee name cut to 75 characters"));
    EXPECT_TRUE(notes.contains("Line 2: PAN \"ABC12\": "));
    EXPECT_TRUE(notes.contains("; master R_ABC12 gets PANNOTAVBL"));
    const WriteResult r = writeImport(co.t, p, kCcode, co.year);
    ASSERT_TRUE(r.ok) << r.message.toStdString();
    EXPECT_EQ(co.rows("ot_mast")[0].text(M::ocode), QStringLiteral("CODE-OF-EIGHTEEN"));
    EXPECT_EQ(co.rows("payment")[0].text(P::oname).size(), 75);
    EXPECT_EQ(notesText(p.notes, 1).split(u'\n').last(), QStringLiteral("... and 3 more"));
}

// The writer reads the file again: one changed since it was checked writes nothing.
TEST(Import, aFileChangedAfterItWasCheckedWritesNothing) {
    const QByteArray first = coll("E", "C1", "", "A", "01/05/2024", "100", "1", "1");
    for (const QByteArray& changed :
         {first + coll("E", "C2", "", "B", "02/05/2024", "100", "1", "1"),
          coll("E", "C1", "", "A", "01/05/2024", "900", "1", "9")}) {
        Company co;
        const ImportPlan p = co.plan(first);
        co.file(changed);
        const WriteResult r = writeImport(co.t, p, kCcode, co.year);
        EXPECT_FALSE(r.ok);
        EXPECT_EQ(r.message, QStringLiteral("Nothing was imported. %1 changed after it was "
                                            "checked: import it again")
                                 .arg(QDir::toNativeSeparators(co.path)));
        EXPECT_TRUE(co.dump().isEmpty());
    }
}

// All or nothing: a failure after the 500th row leaves every table as it was and the file
// where it was.
TEST(Import, aFailureHalfwayWritesNothing) {
    Company co;
    co.import(dep("R", "APRIL", "07/05/2024", "1") +
              coll("R", "OLD", "ABCPK1234L", "Old", "01/05/2024", "1", "1", "1"));
    const QStringList before = co.dump();
    QByteArray bytes;
    for (int i = 0; i < 300; ++i)
        bytes += dep("E", "MAY", "07/06/2024", "5");
    for (int i = 0; i < 700; ++i)
        bytes += coll("E", QByteArray("N" + QByteArray::number(i)).constData(), "", "New",
                      "02/05/2024", "100", "1", "1");
    WriteOptions o;
    o.afterRow = [](int written) {
        if (written == 501) throw store::StoreError(QStringLiteral("disk full"));
    };
    const WriteResult r = co.import(bytes, o);
    EXPECT_FALSE(r.ok);
    EXPECT_EQ(r.message, QStringLiteral("Nothing was imported. Line 501: disk full"));
    EXPECT_EQ(co.dump(), before);
    EXPECT_TRUE(QFile::exists(co.path));
    // Stopped from the progress dialog: the same.
    o.afterRow = {};
    o.progress = [](int done, int) { return done < 1000; };
    const WriteResult stopped = co.import(bytes, o);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.message, kCancelledMessage);
    EXPECT_EQ(co.dump(), before);
    EXPECT_TRUE(QFile::exists(co.path));
}

namespace F = fld::imp_file;

const QByteArray kQuarter = dep("R", "MAY", "07/06/2024", "20") +
                            coll("R", "C1", "ABCPK1234L", "Ram", "01/05/2024", "1000", "1", "10") +
                            coll("E", "C2", "", "Sham", "02/05/2024", "500", "1", "5");

// A crash (or a failed delete) between the commit and the delete leaves the file in place:
// it is known again by its digest, and importing it again takes a decision.
TEST(Import, aFileImportedBeforeIsKnownAndNotDoubledUnasked) {
    Company co;
    const ImportPlan early = co.plan(kQuarter); // planned before the first import lands
    EXPECT_FALSE(early.earlier);
    WriteOptions kept;
    kept.today = QDate(2024, 6, 10);
    const WriteResult first = co.import(kQuarter, kept);
    ASSERT_TRUE(first.ok) << first.message.toStdString();
    co.file(kQuarter); // the file the crash left

    const QList<store::Row> records = co.rows("imp_file");
    ASSERT_EQ(records.size(), 1);
    EXPECT_EQ(records[0].text(F::digest),
              QString::fromLatin1(
                  QCryptographicHash::hash(kQuarter, QCryptographicHash::Sha256).toHex()));
    EXPECT_EQ(records[0].text(F::file_name), QStringLiteral("SALSHE.CDX"));
    EXPECT_EQ(records[0].text(F::year), kYear);
    EXPECT_EQ(records[0].date(F::date), QDate(2024, 6, 10));
    EXPECT_EQ(records[0].number(F::deposits), 1);
    EXPECT_EQ(records[0].number(F::collects), 2);
    EXPECT_EQ(records[0].number(F::masters), 2);

    const ImportPlan again = co.plan(kQuarter);
    ASSERT_TRUE(again.ok());
    ASSERT_TRUE(again.earlier);
    EXPECT_EQ(reimportMessage(*again.earlier),
              QStringLiteral("This file was imported on 10/06/2024 (2 collections, 1 deposits); "
                             "importing it again adds them a second time."));

    // Refused without the user's word, also for a plan made before the first import landed.
    const QStringList before = co.dump();
    for (const ImportPlan* p : {&again, &early}) {
        const WriteResult r = writeImport(co.t, *p, kCcode, co.year, {.deleteAfter = co.path});
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.importedBefore);
        EXPECT_EQ(r.message,
                  QStringLiteral("Nothing was imported. ") + reimportMessage(*again.earlier));
        EXPECT_EQ(co.dump(), before);
        EXPECT_TRUE(QFile::exists(co.path));
    }

    // A changed file is another file.
    const QByteArray changed = kQuarter + coll("R", "C1", "", "Ram", "03/05/2024", "1", "1", "1");
    EXPECT_FALSE(co.plan(changed).earlier);
    const WriteResult other = co.import(changed);
    ASSERT_TRUE(other.ok) << other.message.toStdString();
    EXPECT_EQ(co.rows("payment").size(), 5);

    // Imported a second time when the user says so, and recorded again.
    co.file(kQuarter);
    WriteOptions yes;
    yes.again = true;
    yes.today = QDate(2024, 6, 12);
    ASSERT_TRUE(co.import(kQuarter, yes).ok);
    EXPECT_EQ(co.rows("payment").size(), 7);
    EXPECT_EQ(co.plan(kQuarter).earlier->date, QDate(2024, 6, 12));
    EXPECT_EQ(co.rows("imp_file").size(), 3);
}

// The record is part of the import's unit of work: a failure after the last row or after the
// record itself leaves neither rows nor record.
TEST(Import, theRecordIsWrittenInTheImportsUnitOfWork) {
    struct Case {
        const char* name;
        WriteOptions options;
    };
    const auto fail = [] { throw store::StoreError(QStringLiteral("disk full")); };
    const QList<Case> cases = {
        {"after the last row",
         {.afterRow =
              [&](int written) {
                  if (written == 3) fail();
              }}},
        {"after the record", {.beforeCommit = fail}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Company co;
        const WriteResult r = co.import(kQuarter, c.options);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.message.endsWith(QStringLiteral("disk full")));
        EXPECT_TRUE(co.dump().isEmpty());
        EXPECT_TRUE(QFile::exists(co.path));
        EXPECT_FALSE(co.plan(kQuarter).earlier);
    }
}

// A company made before the table existed gets it on opening; until then the import copes.
TEST(Import, anOlderCompanyLacksTheRecordsUntilOpened) {
    for (const bool opened : {false, true}) {
        SCOPED_TRACE(opened ? "opened" : "not opened");
        Company co;
        co.t.drop(QStringLiteral("imp_file"));
        if (opened) {
            store::upgradeCompanyTables(co.t);
            EXPECT_TRUE(co.t.exists(QStringLiteral("imp_file")));
        }
        EXPECT_FALSE(co.plan(kQuarter).earlier);
        ASSERT_TRUE(co.import(kQuarter).ok);
        co.file(kQuarter);
        EXPECT_TRUE(co.plan(kQuarter).earlier);
    }
}

} // namespace

TEST(Import, aCollectionCodeIsALetterOrItsFourDigitCodeAndTheLetterIsStored) {
    Company co;
    // Codes of the 2025 Act, offered from the first year of Form 143.
    co.year = FinancialYear(QStringLiteral("2027-28"));
    const masters::CollectionCodes codes = masters::CollectionCodes::load(co.global);
    const QByteArray bytes =
        kHeading + coll("1073", "C1", "", "By Form Code", "01/05/2026", "100", "1", "1") +
        coll("e", "C2", "", "By Letter", "02/05/2026", "100", "1", "1") +
        coll("QE", "C3", "", "Two Letters", "03/05/2026", "100", "2", "2") +
        coll("1076", "C4", "", "Watch", "04/05/2026", "100", "1", "1") +
        dep("1087", "MAY", "07/05/2026", "5") + dep("QE", "MAY", "07/05/2026", "2");
    co.file(bytes);
    const ImportPlan p = planImportFile(co.t, co.year, co.path, &codes);
    ASSERT_TRUE(p.ok()) << p.failure->text().toStdString();

    WriteOptions o;
    o.deleteAfter = co.path;
    const WriteResult written = writeImport(co.t, p, kCcode, co.year, o);
    ASSERT_TRUE(written.ok) << written.message.toStdString();
    QStringList deposits;
    for (const store::Row& r : co.rows(QStringLiteral("dp_trans")))
        deposits << r.text(D::section);
    EXPECT_EQ(deposits, (QStringList{"Q", "QE"}));
    // A two-letter code is no longer cut to its first letter.
    QStringList stored;
    for (const store::Row& r : co.rows(QStringLiteral("payment")))
        stored << r.text(P::section);
    EXPECT_EQ(stored, (QStringList{"E", "E", "QE", "MA"}));
    for (const store::Row& r : co.rows(QStringLiteral("ot_mast")))
        EXPECT_EQ(r.text(M::pe), QStringLiteral("N"));

    // A four-digit code the table does not have stops the import at its row.
    struct Case {
        QByteArray row;
        QString failure;
    };
    for (const Case& c :
         {Case{coll("1099", "C1", "", "A", "01/05/2026", "1", "1", "1"),
               "Line 2, column B (collection code): \"1099\" is not a collection code"},
          Case{dep("9999", "MAY", "07/05/2026", "1"),
               "Line 2, column C (collection code): \"9999\" is not a collection code"}}) {
        Company bad;
        bad.year = co.year;
        bad.file(kHeading + c.row);
        const ImportPlan refused = planImportFile(bad.t, bad.year, bad.path, &codes);
        ASSERT_FALSE(refused.ok());
        EXPECT_EQ(refused.failure->text(), c.failure);
    }
}
