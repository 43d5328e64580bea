// The hand-written SQL fragments give the same rows on both backends.
#include "core/store/sql_dialect.h"

#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

class SqlDialect : public testing::TestWithParam<Backend> {
protected:
    void SetUp() override { NIMBRAL_NEED_BACKEND(GetParam()); }
};
INSTANTIATE_TEST_SUITE_P(Backends, SqlDialect, test::kBothBackends, test::backendName);

TEST_P(SqlDialect, monthsAndIndexNeutralColumnsReadTheSameRows) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    Tables t(*db);
    t.create({QStringLiteral("sample"),
              {{QStringLiteral("year"), FieldType::Text, 7, 0},
               {QStringLiteral("date"), FieldType::Date, 8, 0}}});
    t.makeTag({QStringLiteral("sample"),
               QStringLiteral("year"),
               QStringLiteral("year"),
               {QStringLiteral("year")}});
    for (const QDate d : {QDate(2025, 12, 31), QDate(2026, 1, 1), QDate(2026, 3, 9)})
        t.append(QStringLiteral("sample"), {{QStringLiteral("year"), QStringLiteral("2026-27")},
                                            {QStringLiteral("date"), d}});
    t.append(QStringLiteral("sample"), {{QStringLiteral("year"), QStringLiteral("2025-26")}});

    const QString sql = QStringLiteral("SELECT %1 FROM \"sample\" WHERE %2 = ? ORDER BY recno")
                            .arg(sql::monthOf(*db, quoted(QStringLiteral("date"))),
                                 sql::indexNeutral(*db, quoted(QStringLiteral("year"))));
    Statement st = db->prepare(sql, {QStringLiteral("2026-27")});
    QList<qint64> months;
    while (st.step())
        months << st.integer(0);
    EXPECT_EQ(months, (QList<qint64>{12, 1, 3}));
    EXPECT_FALSE(sql::queryPlan(*db, sql, {QStringLiteral("2026-27")}).isEmpty());
}
