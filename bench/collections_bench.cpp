// A large collector's year: 200,000 collections, 190,000 of them under the code the
// collection screen shows, over 5,000 collectees. What the screen asks of core: opening
// (the collectee copy, the last number, the list), the list in each order, the search by
// name, the previous payments and one Add.
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/rebuild.h"
#include "core/transactions/collectees.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/collection_list.h"

#include "bench_company.h"
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <cstdio>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

// With 5,000 collectees each one gets 40 collections. Every twentieth collectee is under "L", so
// 250 × 40 = 10,000 rows fall outside the shown code and 190,000 inside.
constexpr int kCollections = 200000;
constexpr int kCollectees = 5000;
const QString kCode = QStringLiteral("BENCH");
const QString kYear = QStringLiteral("2026-27");
const QString kShown = QStringLiteral("E");

// Zero padding to five digits, as in C00007, makes text order the same as number order.
QString codeOf(int i) {
    return QStringLiteral("C%1").arg(i, 5, 10, QChar(u'0'));
}
// 7919 shares no factor with 5000, so the 5,000 numbers are all different but scattered: collectee
// 1 becomes "Party 2919 Traders". Name order therefore differs from code order and a sort by name
// has real work to do.
QString nameOf(int i) {
    static const QStringList words = {QStringLiteral("Metals"), QStringLiteral("Traders"),
                                      QStringLiteral("Scrap Co"), QStringLiteral("Steels")};
    return QStringLiteral("Party %1 ").arg(i * 7919 % kCollectees) + words[i % words.size()];
}

struct Company : bench::BenchCompany {
    // Counts the rows BM_AddOne has stored. It lives with the shared company because the benchmark
    // function can be called several times and its rows stay, so a count restarted in the function
    // would repeat numbers.
    int added = 0;

    Company() : BenchCompany(kCode, kYear) {
        store::Transaction tx(*db);
        store::Inserter masters(*t, QStringLiteral("ot_mast"));
        store::Inserter payments(*t, QStringLiteral("payment"));
        for (int i = 0; i < kCollectees; ++i)
            masters.append(QVariantMap{{QStringLiteral("ccode"), kCode},
                                       {QStringLiteral("year"), kYear},
                                       {QStringLiteral("ocode"), codeOf(i)},
                                       {QStringLiteral("name"), nameOf(i)},
                                       {QStringLiteral("section"), i % 20 ? kShown : "L"},
                                       {QStringLiteral("status"), 2},
                                       {QStringLiteral("tds_r_at"), 1},
                                       {QStringLiteral("trate"), 1000}});
        for (int i = 0; i < kCollections; ++i) {
            // The collectee decides code, name and section, so a collection agrees with its
            // master. Dates step 37 days from row to row and wrap at 365, which keeps stored order
            // from being date order.
            const int who = i % kCollectees;
            payments.append(
                QVariantMap{{QStringLiteral("ccode"), kCode},
                            {QStringLiteral("year"), kYear},
                            {QStringLiteral("dno"), QStringLiteral("D%1").arg(i)},
                            {QStringLiteral("ocode"), codeOf(who)},
                            {QStringLiteral("oname"), nameOf(who)},
                            {QStringLiteral("section"), who % 20 ? kShown : "L"},
                            {QStringLiteral("date"), QDate(2025, 4, 1).addDays(i * 37 % 365)},
                            {QStringLiteral("amount"), 10000000 + i},
                            {QStringLiteral("tax"), 100000},
                            {QStringLiteral("total_tds"), 100000},
                            {QStringLiteral("trate"), 1000}});
        }
        // Committed before the index calls, which work on the finished rows.
        tx.commit();
        store::trindex(*global, *t, kCode, kYear);
        store::ncindex(*global, *t);
        printPlans();
    }

    CollectionBook book() { return CollectionBook(*t, kCode, kYear, kShown); }

    // Runs once, from the constructor. The first two conditions come from the book itself and
    // follow any change in core; the last two are written out here and do not.
    void printPlans() {
        CollectionBook b = book();
        auto plan = [this](const char* what, const store::Where& w, const QString& key) {
            store::Statement st =
                db->prepare(QStringLiteral("EXPLAIN QUERY PLAN SELECT * FROM \"payment\" WHERE %1 "
                                           "ORDER BY %2")
                                .arg(w.condition, key),
                            w.params);
            QStringList steps;
            while (st.step())
                steps << st.text(3);
            std::printf("plan %-22s %s\n", what, qPrintable(steps.join(QStringLiteral("; "))));
        };
        // Lists are read in stored order and sorted in memory.
        plan("list of the code", b.listWhere(), QStringLiteral("recno"));
        // Collectee 7 is not a multiple of 20, so it is under the shown code and has 40 rows to
        // find.
        plan("list of one collectee", b.listWhere(codeOf(7)), QStringLiteral("recno"));
        plan("number in the year", store::Where::equals({{"year", kYear}, {"dno", "D7"}}),
             QStringLiteral("recno"));
        plan("previous payments", store::Where::equals({{"year", kYear}, {"ocode", codeOf(7)}}),
             QStringLiteral("recno"));
    }
};

// Built on the first call, which each benchmark makes before its loop, and then shared until the
// program ends. What one benchmark stores is seen by those after it, so BM_AddOne, the one that
// writes, is registered last.
Company& company() {
    static Company c;
    return c;
}

// Opening: the collectee copy, the last number stored and the list in date order.
void BM_OpenScreen(benchmark::State& state) {
    Company& c = company();
    for (auto _ : state) {
        // Built again in every pass, because copying the collectees is part of the cost of opening
        // the screen.
        const Totmast masters = Totmast::build(*c.t, kYear, kShown);
        CollectionBook b = c.book();
        const QString last = b.lastDno();
        CollectionList list;
        list.load(b, CollectionOrder::Date);
        benchmark::DoNotOptimize(masters.size());
        benchmark::DoNotOptimize(last);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_OpenScreen)->Unit(benchmark::kMillisecond);

// Reading the list in an order, and ordering the lines held again (a change of "Sort  By").
void BM_ListInOrder(benchmark::State& state) {
    Company& c = company();
    // The argument is the numeric value of a CollectionOrder, so only values cast from that enum
    // may be registered.
    const auto order = CollectionOrder(state.range(0));
    CollectionBook b = c.book();
    CollectionList list;
    for (auto _ : state)
        list.load(b, order);
    // Should show 190000 as long as nothing has been added; another figure means the loaded data
    // or the list condition has changed.
    state.counters["rows"] = double(list.size());
}
BENCHMARK(BM_ListInOrder)
    ->ArgName("order")
    ->Arg(int(CollectionOrder::DocumentNo))
    ->Arg(int(CollectionOrder::Date))
    ->Arg(int(CollectionOrder::PartyName))
    ->Unit(benchmark::kMillisecond);

void BM_SortAgain(benchmark::State& state) {
    Company& c = company();
    CollectionBook b = c.book();
    CollectionList list;
    list.load(b, CollectionOrder::Date);
    const auto order = CollectionOrder(state.range(0));
    for (auto _ : state) {
        // Puts the lines back in date order first. Without it, every pass after the first would
        // sort a list already in the wanted order. The time shown therefore covers two sorts.
        list.sortBy(CollectionOrder::Date);
        list.sortBy(order);
    }
}
BENCHMARK(BM_SortAgain)
    ->ArgName("order")
    ->Arg(int(CollectionOrder::DocumentNo))
    ->Arg(int(CollectionOrder::PartyName))
    ->Unit(benchmark::kMillisecond);

// "Searh by Payee Name": the matches as letters are typed, then one collectee's list.
void BM_SearchByName(benchmark::State& state) {
    Company& c = company();
    const Totmast masters = Totmast::build(*c.t, kYear, kShown);
    for (auto _ : state) {
        QList<int> found;
        // All three searches are timed, but only the matches of "ste" are kept for the list.
        for (const QString& typed :
             {QStringLiteral("s"), QStringLiteral("st"), QStringLiteral("ste")})
            found = masters.matching(typed);
        CollectionBook b = c.book();
        CollectionList list;
        // first() needs at least one match. "Steels" goes to collectees 3, 7, 11 and so on; none
        // of these is a multiple of 20, so they are all under the shown code.
        list.load(b, CollectionOrder::Date, masters.at(found.first()).ocode);
        benchmark::DoNotOptimize(list.size());
    }
}
BENCHMARK(BM_SearchByName)->Unit(benchmark::kMillisecond);

void BM_PreviousPayments(benchmark::State& state) {
    Company& c = company();
    CollectionBook b = c.book();
    int i = 0;
    // Moves to another collectee in each pass, starting at C00001 and wrapping after 5,000, so no
    // single collectee's rows are read over and over.
    for (auto _ : state)
        benchmark::DoNotOptimize(b.previousPayments(codeOf(++i % kCollectees)));
}
BENCHMARK(BM_PreviousPayments)->Unit(benchmark::kMillisecond);

// One Add as the screen makes it: the number and collectee checks, the row, its place in
// the list held, the collectee's new previous payments.
void BM_AddOne(benchmark::State& state) {
    Company& c = company();
    const Totmast masters = Totmast::build(*c.t, kYear, kShown);
    // A reference into the collectee copy, which must stay alive and unchanged while the loop
    // runs.
    const Collectee& who = masters.at(1);
    CollectionBook b = c.book();
    CollectionList list;
    list.load(b, CollectionOrder::Date);
    // Nothing is rolled back here: each pass leaves one more row in the table and in the list, and
    // one more previous payment for this collectee.
    for (auto _ : state) {
        CollectionEntry e;
        // Loaded numbers begin with D, so an N number cannot clash with them, and the counter
        // keeps the N numbers apart from each other.
        e.dno = QStringLiteral("N%1").arg(++c.added);
        e.ocode = who.ocode;
        e.oname = who.name;
        e.date = QDate(2025, 9, 1);
        e.amount = Money::fromRupees(50000);
        // The rates must be settled for the entry's date before the amounts, which are worked out
        // from them.
        e.rates = ratesFor(who.rates, e.date);
        e.amounts = amountsOnAmount(e.amount, e.rates, true, who.rates.status).amounts;
        const Checks checks =
            checkAdd(e, b.dnoExists(e.dno), masters.holds(e.ocode, e.oname), b.year());
        if (!checks.ok()) state.SkipWithError("the collection was refused");
        const qint64 recno = b.add(e);
        // The stored row is read back by its record number, so the list receives what the table
        // holds and not the entry as typed.
        const auto line = b.line(recno);
        // placeFor finds the position in the current order, so the list stays sorted by date
        // without loading it again.
        list.insertAt(list.placeFor(*line), *line);
        benchmark::DoNotOptimize(b.previousPayments(e.ocode));
    }
}
BENCHMARK(BM_AddOne)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
