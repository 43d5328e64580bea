// The hand-written SQL fragments give the same rows on both backends.
#include "core/store/database.h"
#include "core/store/table.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <tuple>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

class SqlDialect : public test::EachBackend {};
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
                            .arg(db->monthOf(quoted(QStringLiteral("date"))),
                                 db->indexNeutral(quoted(QStringLiteral("year"))));
    Statement st = db->prepare(sql, {QStringLiteral("2026-27")});
    QList<qint64> months;
    while (st.step())
        months << st.integer(0);
    EXPECT_EQ(months, (QList<qint64>{12, 1, 3}));
    EXPECT_FALSE(db->queryPlan(sql, {QStringLiteral("2026-27")}).isEmpty());
}

// The first row of each key, whichever way the backend joins it; none for a missing key.
TEST_P(SqlDialect, firstRowJoinTakesTheLowestRecordOfTheKey) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    Tables t(*db);
    const FieldDef code{QStringLiteral("code"), FieldType::Text, 4, 0};
    const FieldDef year{QStringLiteral("year"), FieldType::Text, 7, 0};
    t.create({QStringLiteral("wants"), {code}});
    t.create(
        {QStringLiteral("names"), {year, code, {QStringLiteral("name"), FieldType::Text, 10, 0}}});
    for (const char* c : {"A", "C", "B"})
        t.append(QStringLiteral("wants"), {{code.name, QString::fromLatin1(c)}});
    for (const auto& [y, c, n] :
         QList<std::tuple<const char*, const char*, const char*>>{{"2026-27", "A", "first"},
                                                                  {"2025-26", "B", "old"},
                                                                  {"2026-27", "A", "second"},
                                                                  {"2026-27", "B", "only"}})
        t.append(QStringLiteral("names"), {{year.name, QString::fromLatin1(y)},
                                           {code.name, QString::fromLatin1(c)},
                                           {QStringLiteral("name"), QString::fromLatin1(n)}});
    const auto names = [&](const QString& join) {
        const QString sql =
            QStringLiteral("SELECT w.\"code\", n.\"name\" FROM \"wants\" w ") +
            db->firstRowJoin(join, QStringLiteral("names"), QStringLiteral("n"),
                             {{QStringLiteral("year"), QStringLiteral("?")},
                              {QStringLiteral("code"), QStringLiteral("w.\"code\"")}}) +
            QStringLiteral(" WHERE w.\"code\" <> ? ORDER BY w.recno");
        Statement st = db->prepare(sql, {QStringLiteral("2026-27"), QStringLiteral("Z")});
        QStringList out;
        while (st.step())
            out << st.text(0) + u'=' + (st.isNull(1) ? QStringLiteral("-") : st.text(1));
        return out;
    };
    EXPECT_EQ(names(QStringLiteral("LEFT JOIN")), (QStringList{"A=first", "C=-", "B=only"}));
    EXPECT_EQ(names(QStringLiteral("JOIN")), (QStringList{"A=first", "B=only"}));
}
