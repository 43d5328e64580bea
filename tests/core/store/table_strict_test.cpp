// Names and values are checked: unknown fields anywhere, other-case names, exact decimals,
// widths with their sign, empty dates, money and rates by the field's decimals.
#include "core/store/fields.h"
#include "core/store/table.h"

#include "support/pg_server.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::store;
using nimbral::test::Backend;

namespace {

// The number fields differ in width and decimals so that each rule has one to fail on: amount
// keeps two decimals, rupees none, rate three and tenths one, while small is narrow enough to
// reach its limit with short numbers.
TableDef sample() {
    return {QStringLiteral("sample"),
            {{QStringLiteral("code"), FieldType::Text, 5, 0},
             {QStringLiteral("amount"), FieldType::Number, 8, 2},
             {QStringLiteral("date"), FieldType::Date, 8, 0},
             {QStringLiteral("rupees"), FieldType::Number, 10, 0},
             {QStringLiteral("rate"), FieldType::Number, 7, 3},
             {QStringLiteral("small"), FieldType::Number, 3, 0},
             {QStringLiteral("tenths"), FieldType::Number, 5, 1}}};
}

struct Fixture {
    test::TestStores stores;
    std::unique_ptr<Database> db = stores.scratch();
    Tables t{*db};
    explicit Fixture(Backend backend) : stores(backend) { t.create(sample()); }
    qint64 add(const QVariantMap& v) { return t.append(QStringLiteral("sample"), v); }
    Row row(qint64 rec) { return *t.get(QStringLiteral("sample"), rec); }
};

const QString kSample = QStringLiteral("sample");

} // namespace

// Every case runs on the embedded store and on a PostgreSQL server.
class TableStrict : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, TableStrict, test::kBothBackends, test::backendName);

TEST_P(TableStrict, unknownFieldsInFiltersOrdersAndReadsAreNamedErrors) {
    Fixture f(GetParam());
    f.add({{QStringLiteral("code"), QStringLiteral("A")}});
    const Where misspelt(QStringLiteral("\"cdoe\" = ?"), {QStringLiteral("A")});
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"select", [&] { f.t.select(kSample, misspelt); }},
        {"count", [&] { f.t.count(kSample, misspelt); }},
        {"sum", [&] { f.t.sum(kSample, QStringLiteral("amount"), misspelt); }},
        {"removeWhere", [&] { f.t.removeWhere(kSample, misspelt); }},
        {"forEach", [&] { f.t.forEach(kSample, misspelt, {}, [](const Row&) {}); }},
        {"equals",
         [&] {
             f.t.count(kSample, Where::equals({{QStringLiteral("cdoe"), 1}}));
         }},
        {"order", [&] { f.t.select(kSample, {}, {QStringLiteral("cdoe")}); }},
        {"sum field", [&] { f.t.sum(kSample, QStringLiteral("cdoe")); }},
        {"group field", [&] { f.t.groupSum(kSample, {QStringLiteral("cdoe")}, {}); }},
        {"read", [&] { f.t.select(kSample)[0].text(QStringLiteral("cdoe")); }},
        {"read money", [&] { f.t.select(kSample)[0].money(QStringLiteral("cdoe")); }},
        {"cursor read",
         [&] {
             f.t.forEach(kSample, {}, {}, [](const Row& r) { r.number(QStringLiteral("cdoe")); });
         }},
        {"update",
         [&] {
             f.t.update(kSample, 1, {{QStringLiteral("cdoe"), 1}});
         }},
    };
    for (const auto& [what, run] : cases) {
        SCOPED_TRACE(what);
        try {
            run();
            ADD_FAILURE() << "a misspelt field was accepted";
        } catch (const StoreError& e) {
            EXPECT_EQ(e.message(), QStringLiteral("Table sample has no field cdoe"));
        }
    }
    EXPECT_EQ(f.t.count(kSample), 1);
}

TEST_P(TableStrict, namesInAnotherCaseMeanTheCataloguesField) {
    test::TestStores stores(GetParam());
    auto db = stores.scratch();
    Tables t(*db);
    t.create(catalogue::company());
    const qint64 rec =
        t.append(QStringLiteral("company"), {{QStringLiteral("p26q1"), QStringLiteral("RCPT1")},
                                             {QStringLiteral("CCODE"), QStringLiteral("ABC")}});
    const Row r = *t.get(QStringLiteral("COMPANY"), rec);
    EXPECT_EQ(r.text(fld::company::P26Q1), QStringLiteral("RCPT1"));
    EXPECT_EQ(r.text(QStringLiteral("p26q1")), QStringLiteral("RCPT1"));
    EXPECT_EQ(r.text(fld::company::ccode), QStringLiteral("ABC"));
    t.update(QStringLiteral("company"), rec, {{QStringLiteral("P26q1"), QStringLiteral("RCPT2")}});
    EXPECT_EQ(t.count(QStringLiteral("company"),
                      Where::equals({{QStringLiteral("P26Q1"), QStringLiteral("RCPT2")}})),
              1);
    EXPECT_THROW(
        t.append(QStringLiteral("company"), {{QStringLiteral("ccode"), QStringLiteral("A")},
                                             {QStringLiteral("CCODE"), QStringLiteral("B")}}),
        StoreError);
}

TEST_P(TableStrict, numbersAreStoredExactlyByTheFieldsDecimalsOrRefused) {
    Fixture f(GetParam());
    struct Case {
        const char* field;
        QVariant in;
        std::optional<qint64> stored; // nullopt: refused
    };
    const Case cases[] = {
        {"amount", QStringLiteral("12"), 1200},
        {"amount", QStringLiteral("12.5"), 1250},
        {"amount", QStringLiteral(" -0.07 "), -7},
        {"amount", QStringLiteral("12.500"), 1250},
        {"amount", QStringLiteral("12.345"), std::nullopt},
        {"amount", QStringLiteral("abc"), std::nullopt},
        {"amount", QStringLiteral("1.2.3"), std::nullopt},
        {"amount", QStringLiteral(""), std::nullopt},
        {"amount", 12.5, 1250},
        {"amount", 0.1, 10},
        {"amount", 12.345, std::nullopt},
        {"amount", qint64(1234), 1234}, // integers are already scaled
        {"amount", QVariant::fromValue(Money::fromPaise(1234)), 1234},
        {"rupees", QVariant::fromValue(Money::fromRupees(1500)), 1500},
        {"rupees", QVariant::fromValue(Money::fromPaise(150050)), std::nullopt},
        {"rupees", QStringLiteral("1500.00"), 1500},
        {"rate", QVariant::fromValue(Rate::fromThousandths(1075)), 1075},
        {"rate", QStringLiteral("0.075"), 75},
        {"amount", QVariant::fromValue(Rate::fromThousandths(1075)), std::nullopt},
        // The width counts the sign: three places hold -99..999.
        {"small", qint64(999), 999},
        {"small", qint64(-99), -99},
        {"small", qint64(-100), std::nullopt},
        {"small", qint64(1000), std::nullopt},
        {"tenths", QStringLiteral("999.9"), 9999},
        {"tenths", QStringLiteral("-99.9"), -999},
        {"tenths", QStringLiteral("-100.0"), std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.field) + " <- " + c.in.toString().toStdString());
        const QString field = QString::fromLatin1(c.field);
        if (!c.stored) {
            EXPECT_THROW(f.add({{field, c.in}}), StoreError);
            continue;
        }
        const qint64 rec = f.add({{field, c.in}});
        EXPECT_EQ(f.row(rec).number(field), *c.stored);
    }
}

TEST_P(TableStrict, moneyAndRatesReadByTheFieldsDecimals) {
    Fixture f(GetParam());
    const qint64 rec = f.add({{QStringLiteral("amount"), qint64(150050)},
                              {QStringLiteral("rupees"), qint64(1500)},
                              {QStringLiteral("rate"), qint64(1075)},
                              {QStringLiteral("tenths"), qint64(25)}});
    const Row r = f.row(rec);
    EXPECT_EQ(r.money(QStringLiteral("amount")), Money::fromPaise(150050));
    EXPECT_EQ(r.money(QStringLiteral("rupees")), Money::fromRupees(1500));
    EXPECT_EQ(r.rate(QStringLiteral("rate")), Rate::fromThousandths(1075));
    EXPECT_EQ(r.rate(QStringLiteral("tenths")), Rate::fromThousandths(2500));
    EXPECT_THROW(r.money(QStringLiteral("code")), StoreError);

    const FieldDef whole{QStringLiteral("tds"), FieldType::Number, 10, 0};
    EXPECT_EQ(storedValue(whole, Money::fromRupees(1500)), 1500);
    EXPECT_EQ(storedValue(whole, Money::fromPaise(150050)), std::nullopt);
    EXPECT_EQ(moneyOf(whole, 1500), Money::fromPaise(150000));
}

TEST_P(TableStrict, anEmptyDateFilterFindsEmptyDates) {
    Fixture f(GetParam());
    f.add({{QStringLiteral("code"), QStringLiteral("E")}});
    f.add({{QStringLiteral("code"), QStringLiteral("D")},
           {QStringLiteral("date"), QDate(2025, 4, 1)}});
    for (const QVariant& empty : {QVariant(QDate()), QVariant()}) {
        const auto rows = f.t.select(kSample, Where::equals({{QStringLiteral("date"), empty}}));
        ASSERT_EQ(rows.size(), 1);
        EXPECT_EQ(rows[0].text(QStringLiteral("code")), QStringLiteral("E"));
    }
    EXPECT_EQ(f.t.count(kSample, Where::equals({{QStringLiteral("date"), QDate(2025, 4, 1)}})), 1);
}
