/*
 * Asks SQLite how it would run typical lookups and checks that each goes through the expected
 * index. A company database is created and filled with enough rows to resemble real use, trindex
 * and ncindex then run over it, and the plans are read last. The queries themselves are never run
 * for their rows, so the test depends on the indexes and the planner's choice, not on what the
 * lookups would return.
 */
#include "core/store/company_tables.h"
#include "core/store/rebuild.h"

#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral::store;

namespace {

// The plan SQLite would follow for a read of the table under the condition.
QString planOf(Database& db, const QString& table, const QString& condition,
               const QVariantList& params) {
    // Table and condition are pasted into the statement text, while the values stay bound as
    // parameters, one for each question mark in the condition.
    Statement st = db.prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM %1 WHERE %2")
                                  .arg(quoted(table), condition),
                              params);
    QStringList steps;
    while (st.step())
        steps << st.text(3);
    return steps.join(QStringLiteral("; "));
}

} // namespace

// After both rebuilds the lookups the screens make go through the index that fits them,
// not through whichever index the planner meets first.
TEST(QueryPlans, lookupsAfterTheRebuildsUseTheirIndexes) {
    nimbral::test::TempWorkFolder folder;
    const WorkFolder work(folder.path());
    // The global side needs no file here: an in-memory database with three of its tables is enough
    // for the two rebuilds.
    auto globalDb = Database::openMemory();
    Tables global(*globalDb);
    for (const auto& def : {catalogue::company(), catalogue::company2(), catalogue::trate()})
        global.create(def);
    createCompanyTables(work, QStringLiteral("AB001"));
    auto db = Database::open(work.companyDatabase(QStringLiteral("AB001")));
    Tables company(*db);

    const QStringList years = {QStringLiteral("2025-26"), QStringLiteral("2026-27")};
    const QStringList sections = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C"),
                                  QStringLiteral("F"), QStringLiteral("G"), QStringLiteral("H")};
    {
        // One transaction around all 9300 inserts saves a commit for each row. It has to be
        // committed before the rebuilds below.
        Transaction tx(*db);
        Inserter masters(company, QStringLiteral("ot_mast"));
        Inserter payments(company, QStringLiteral("payment"));
        Inserter deposits(company, QStringLiteral("dp_trans"));
        for (int i = 0; i < 3000; ++i) {
            const QString year = years[i % 2];
            // Halving i gives each code one master in each year: 20 and 21 both make C00010, the
            // first for 2025-26 and the second for 2026-27. The year alone therefore matches half
            // the table, while year and code together match one row.
            const QString code = QStringLiteral("C%1").arg(i / 2, 5, 10, QChar(u'0'));
            const QString section = sections[i % sections.size()];
            masters.append(QVariantMap{{QStringLiteral("year"), year},
                                       {QStringLiteral("ocode"), code},
                                       {QStringLiteral("section"), section},
                                       {QStringLiteral("name"), QStringLiteral("NAME %1").arg(i)}});
            // Two payments for each master, 13 days apart except where the remainder by 365 wraps
            // round to the start of the year.
            for (int k = 0; k < 2; ++k)
                payments.append(QVariantMap{
                    {QStringLiteral("year"), year},
                    {QStringLiteral("ocode"), code},
                    {QStringLiteral("section"), section},
                    {QStringLiteral("date"), QDate(2025, 4, 1).addDays((i * 7 + k * 13) % 365)},
                    {QStringLiteral("amount"), 100000}});
        }
        for (int i = 0; i < 300; ++i)
            deposits.append(
                QVariantMap{{QStringLiteral("year"), years[i % 2]},
                            {QStringLiteral("section"), sections[i % sections.size()]},
                            {QStringLiteral("month"), 1 + i % 12},
                            {QStringLiteral("dp_date"), QDate(2025, 4, 7).addDays(i % 365)}});
        tx.commit();
    }
    // Both run after the rows are in, so the plans below are made for filled tables, and the year
    // passed is the one that most of the cases ask for.
    trindex(global, company, QStringLiteral("AB001"), years[1]);
    ncindex(global, company);

    struct Case {
        const char* what;
        QString table;
        QString condition;
        QVariantList params;
        QString index;
    };
    const QDate d(2025, 6, 1);
    // Conditions that share columns are listed together on purpose. For dp_trans, year with month
    // should use dp_trans_year, while year with a range of dates should use dp_trans_yeardate,
    // although both indexes could serve the year part.
    const Case cases[] = {
        {"master by year, collection code and code",
         QStringLiteral("ot_mast"),
         QStringLiteral("\"year\" = ? AND \"section\" = ? AND \"ocode\" = ?"),
         {years[1], QStringLiteral("A"), QStringLiteral("C00010")},
         QStringLiteral("ot_mast_yearocod")},
        {"master by year and code",
         QStringLiteral("ot_mast"),
         QStringLiteral("\"year\" = ? AND \"ocode\" = ?"),
         {years[1], QStringLiteral("C00010")},
         QStringLiteral("ot_mast_yearocod")},
        {"collections by year, collection code and code",
         QStringLiteral("payment"),
         QStringLiteral("\"year\" = ? AND \"section\" = ? AND \"ocode\" = ?"),
         {years[1], QStringLiteral("A"), QStringLiteral("C00010")},
         QStringLiteral("payment_yearocod")},
        {"collections of a day",
         QStringLiteral("payment"),
         QStringLiteral("\"date\" = ?"),
         {d},
         QStringLiteral("payment_date")},
        {"deposits of a year's month",
         QStringLiteral("dp_trans"),
         QStringLiteral("\"year\" = ? AND \"month\" = ?"),
         {years[1], 3},
         QStringLiteral("dp_trans_year")},
        {"deposits of a year's quarter",
         QStringLiteral("dp_trans"),
         QStringLiteral("\"year\" = ? AND \"dp_date\" BETWEEN ? AND ?"),
         {years[1], d, d.addMonths(3)},
         QStringLiteral("dp_trans_yeardate")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString plan = planOf(*db, c.table, c.condition, c.params);
        // The space after the name matters: without it dp_trans_year would also be found inside
        // dp_trans_yeardate, and the wrong index would pass.
        EXPECT_TRUE(plan.contains(QStringLiteral("INDEX ") + c.index + u' ')) << plan.toStdString();
    }
}
