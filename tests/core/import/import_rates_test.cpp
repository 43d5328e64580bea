// The import keeps the file's rate and tax, and tells of each row whose rate is not the rate
// in force on its date.
#include "core/import/import_plan.h"
#include "core/import/import_rates.h"
#include "core/import/import_writer.h"

#include "core/masters/master_rules.h"
#include "core/store/fields.h"
#include "core/transactions/collectees.h"
#include "support/rated_master.h"

#include "import_lines.h"
#include "support/company_store.h"

#include <QDir>
#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::import;

namespace {

constexpr auto coll = test::collectionLine;
const QByteArray& kHeading = test::kImportHeading;

struct Company : test::CompanyStore {
    explicit Company(QString y = QStringLiteral("2024-25")) : year(std::move(y)) {}
    QString year;
    QString path = QDir(work.sampleDir()).filePath(QStringLiteral("SALSHE.CDX"));

    void master(const QString& code, const QString& pan, int sno, masters::RateChoice choice,
                const QString& section = QStringLiteral("Q")) {
        test::addRatedMaster(*this, year, code, pan, sno, choice, section);
    }
    ImportPlan plan(const QByteArray& rows, bool withRates = true) {
        EXPECT_TRUE(test::writeFile(path, kHeading + rows));
        const YearRates rates = YearRates::load(global, year);
        ImportPlan p =
            planImportFile(t, FinancialYear(year), path, nullptr, withRates ? &rates : nullptr);
        EXPECT_TRUE(p.ok()) << (p.failure ? p.failure->text().toStdString() : "");
        return p;
    }
};

// A new master of the row's code and a valid PAN, at the first category (resident), or
// without a PAN; and masters already kept.
TEST(ImportRates, aRateThatDiffersFromTheRateInForceOnTheRowsDateIsNoticed) {
    const struct {
        const char* what;
        const char* year;
        QByteArray row;
        const char* expected; // the notice's line, or empty for none
    } cases[] = {
        {"code Q at 5% on 30/09/2023", "2024-25",
         coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "30/09/2023", "100000", "5", "5000"), ""},
        {"code Q at 20% on 30/09/2023", "2024-25",
         coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "30/09/2023", "100000", "20", "20000"),
         "Line 2: Q1 Ravi Kumar, 30/09/2023: 20% in the file, 5% in force"},
        {"code Q at 5% on 01/10/2023", "2024-25",
         coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "100000", "5", "5000"),
         "Line 2: Q1 Ravi Kumar, 01/10/2023: 5% in the file, 20% in force"},
        {"code Q at 20% on 01/10/2023", "2024-25",
         coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "100000", "20", "20000"), ""},
        {"no PAN at 5% on 30/09/2023: twice the rate", "2024-25",
         coll("Q", "Q2", "", "No Pan", "30/09/2023", "100000", "5", "5000"),
         "Line 2: Q2 No Pan, 30/09/2023: 5% in the file, 10% in force"},
        {"no PAN at 10% on 30/09/2023", "2024-25",
         coll("Q", "Q2", "", "No Pan", "30/09/2023", "100000", "10", "10000"), ""},
        {"no PAN at 10% on 01/10/2023: at most 20", "2024-25",
         coll("Q", "Q2", "", "No Pan", "01/10/2023", "100000", "10", "10000"),
         "Line 2: Q2 No Pan, 01/10/2023: 10% in the file, 20% in force"},
        {"no rate column: tax and amount at the rate in force", "2024-25",
         coll("Q", "Q3", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "333", "", "67"), ""},
        {"no rate column: tax and amount at the old rate", "2024-25",
         coll("Q", "Q3", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "1000", "", "50"),
         "Line 2: Q3 Ravi Kumar, 01/10/2023: 5% in the file, 20% in force"},
        {"a certificate at 1%, the file at 5%", "2024-25",
         coll("Q", "L1", "ABCPK1234P", "Party L1", "01/10/2023", "100000", "5", "5000"),
         "Line 2: L1 Party L1, 01/10/2023: 5% in the file, 1% in force"},
        {"a kept firm of the non-resident category on 01/10/2023", "2024-25",
         coll("Q", "N1", "ABCFK1234M", "Party N1", "01/10/2023", "100000", "20.8", "20800"), ""},
        {"a kept master without a PAN on 01/10/2023", "2024-25",
         coll("Q", "X1", "", "Party X1", "01/10/2023", "100000", "10", "10000"),
         "Line 2: X1 Party X1, 01/10/2023: 10% in the file, 20% in force"},
        {"2020-21: a resident's rate cut to three quarters", "2021-22",
         coll("E", "E1", "ABCPK1234L", "Scrap Buyer", "01/06/2020", "100000", "1", "1000"),
         "Line 2: E1 Scrap Buyer, 01/06/2020: 1% in the file, 0.75% in force"},
        {"2020-21: the cut rate", "2021-22",
         coll("E", "E1", "ABCPK1234L", "Scrap Buyer", "01/06/2020", "100000", "0.75", "750"), ""},
        {"2020-21: the no-PAN rate is not cut", "2021-22",
         coll("E", "E2", "", "Scrap Buyer", "01/06/2020", "100000", "3.75", "3750"),
         "Line 2: E2 Scrap Buyer, 01/06/2020: 3.75% in the file, 5% in force"},
        {"2020-21: before the cut", "2021-22",
         coll("E", "E1", "ABCPK1234L", "Scrap Buyer", "13/05/2020", "100000", "1", "1000"), ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        Company co(QString::fromLatin1(c.year));
        if (co.year == u"2024-25") {
            co.master(QStringLiteral("L1"), QStringLiteral("ABCPK1234P"), 1,
                      masters::RateChoice::Lower);
            co.master(QStringLiteral("N1"), QStringLiteral("ABCFK1234M"), 2,
                      masters::RateChoice::Full);
            co.master(QStringLiteral("X1"), masters::kPanNotAvailable, 1,
                      masters::RateChoice::Full);
        }
        const ImportPlan p = co.plan(c.row);
        EXPECT_EQ(rateNoticesText(p).toStdString(), c.expected);
    }
}

// The file's figures go in as they are; the notice is only told.
TEST(ImportRates, theFilesRateAndTaxAreStoredAndEveryRowOfANewMasterIsChecked) {
    Company co;
    // Planned without the year's rates, nothing is compared.
    EXPECT_TRUE(co.plan(coll("Q", "Q1", "ABCPK1234L", "R", "01/10/2023", "100", "5", "5"), false)
                    .rateNotices.isEmpty());
    const ImportPlan p =
        co.plan(coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "30/09/2023", "100000", "5", "5000") +
                coll("Q", "Q1", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "100000", "5", "5000") +
                coll("Q", "", "ABCPK1234M", "By Pan", "02/10/2023", "1000", "5", "50") +
                coll("Q", "", "ABCPK1234M", "By Pan", "03/10/2023", "1000", "20", "200"));
    EXPECT_EQ(rateNoticesText(p),
              "Line 3: Q1 Ravi Kumar, 01/10/2023: 5% in the file, 20% in force\n"
              "Line 4: Q_ABCPK1234M By Pan, 02/10/2023: 5% in the file, 20% in force");

    const WriteResult w = writeImport(co.t, p, co.ccode, FinancialYear(co.year));
    ASSERT_TRUE(w.ok) << w.message.toStdString();
    namespace P = fld::payment;
    QStringList stored;
    for (const store::Row& r : co.t.select(QStringLiteral("payment"), {}, {P::date}))
        stored << r.rate(P::trate).toString() + u' ' + r.money(P::total_tds).toString();
    EXPECT_EQ(stored,
              (QStringList{"5.000 5000.00", "5.000 5000.00", "5.000 50.00", "20.000 200.00"}));
}

// A kept master's rate in force is the collection screen's, whatever its kind.
TEST(ImportRates, keptMastersTakeTheRateTheCollectionScreenGives) {
    Company co;
    co.master(QStringLiteral("R1"), QStringLiteral("ABCPK1234L"), 1, masters::RateChoice::Full);
    co.master(QStringLiteral("N1"), QStringLiteral("ABCFK1234M"), 2, masters::RateChoice::Full);
    co.master(QStringLiteral("E1"), QStringLiteral("ABCPK1234N"), 3, masters::RateChoice::Full);
    co.master(QStringLiteral("X1"), masters::kPanNotAvailable, 1, masters::RateChoice::Full);
    co.master(QStringLiteral("L1"), QStringLiteral("ABCPK1234P"), 1, masters::RateChoice::Lower);
    co.master(QStringLiteral("Z1"), QStringLiteral("ABCPK1234Q"), 1,
              masters::RateChoice::NoCollection);
    const transactions::Totmast screen =
        transactions::Totmast::build(co.t, *co.globalDb, co.year, QStringLiteral("Q"));
    const YearRates rates = YearRates::load(co.global, co.year);
    RatesInForce inForce(co.t, rates, co.year);
    for (const char* code : {"R1", "N1", "E1", "X1", "L1", "Z1"})
        for (const QDate d : {QDate(2023, 4, 1), QDate(2023, 9, 30), QDate(2023, 10, 1)}) {
            SCOPED_TRACE(std::string(code) + " " + d.toString(Qt::ISODate).toStdString());
            CollectionRow row;
            row.date = d;
            const auto got = inForce.on(row, {QString::fromLatin1(code), std::nullopt});
            ASSERT_TRUE(got);
            EXPECT_EQ(*got,
                      transactions::ratesFor(screen.byCode(QString::fromLatin1(code))->rates, d));
        }
}

TEST(ImportRates, noticesPastTheKeptOnesAreCounted) {
    Company co;
    QByteArray rows;
    for (int i = 0; i < kKeptNotes + 3; ++i)
        rows += coll("Q", "", "ABCPK1234L", "Ravi Kumar", "01/10/2023", "100", "5", "5");
    const ImportPlan p = co.plan(rows);
    EXPECT_EQ(p.rateNotices.size(), kKeptNotes);
    EXPECT_EQ(p.rateNoticesLeftOut, 3);
    EXPECT_EQ(rateNoticesText(p, 1),
              QStringLiteral("Line 2: Q_ABCPK1234L Ravi Kumar, 01/10/2023: 5% in the file, 20% in "
                             "force\n... and %1 more")
                  .arg(kKeptNotes + 2));
}

} // namespace
