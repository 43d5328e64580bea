// Two people entering into one company at once, each through a connection of their own.
#include "core/masters/master_book.h"
#include "core/store/company_tables.h"
#include "core/store/global_db.h"
#include "core/store/lock_wait.h"
#include "core/transactions/collection_book.h"
#include "core/transactions/deposit_book.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QThread>
#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <thread>

using namespace nimbral;
using namespace nimbral::transactions;

namespace {

const QString kYear = QStringLiteral("2026-27");
const QString kCcode = QStringLiteral("C0001");

struct Office {
    explicit Office(test::Backend backend) : stores(backend) {
        stores.configure(work);
        store::createCompanyTables(work, kCcode);
    }
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    test::TestStores stores;
    std::unique_ptr<store::Database> connect() const {
        return store::openCompanyDatabase(work, kCcode);
    }
};

CollectionEntry collection(const QString& dno, qint64 rupees = 1000) {
    CollectionEntry e;
    e.dno = dno;
    e.ocode = QStringLiteral("A1");
    e.oname = QStringLiteral("Arun Scrap Co");
    e.date = QDate(2025, 6, 10);
    e.amount = Money::fromRupees(rupees);
    e.amounts.tax = Money::fromRupees(rupees / 100);
    return e;
}

DepositEntry deposit(const QString& dno, qint64 tds = 1000) {
    DepositEntry e;
    e.dno = dno;
    e.month = 3;
    e.dpDate = QDate(2025, 7, 5);
    e.bankcode = QStringLiteral("0510001");
    e.challan = QStringLiteral("12");
    e.amounts.tds = Money::fromRupees(tds);
    return e;
}

// What the lock-wait notice was told, in order.
struct Told {
    std::mutex m;
    QList<store::LockWait> said;
    Told() {
        store::setLockWaitNotice([this](store::LockWait w) {
            const std::lock_guard lock(m);
            if (w != store::LockWait::Still || said.isEmpty() || said.last() != w) said << w;
        });
    }
    ~Told() { store::setLockWaitNotice({}); }
    QList<store::LockWait> list() {
        const std::lock_guard lock(m);
        return said;
    }
};

class SharedEntry : public test::EachBackend {};
INSTANTIATE_TEST_SUITE_P(Backends, SharedEntry, test::kBothBackends, test::backendName);

} // namespace

// Both screens checked the number before either stored it; the store lets exactly one in.
TEST_P(SharedEntry, twoPeopleStoringOneDocumentNumberAtOnceStoreItOnce) {
    Office office(GetParam());
    struct Kind {
        const char* name;
        QString table;
        std::function<void(store::Tables&, const QString&)> add;
        QString refusal;
    };
    const QList<Kind> kinds = {
        {"collection", QStringLiteral("payment"),
         [](store::Tables& t, const QString& dno) {
             CollectionBook(t, kCcode, kYear, QStringLiteral("E")).add(collection(dno));
         },
         kDnoExists},
        {"deposit", QStringLiteral("dp_trans"),
         [](store::Tables& t, const QString& dno) {
             DepositBook(t, kCcode, kYear, QStringLiteral("E")).add(deposit(dno));
         },
         dnoUsedIn(QStringLiteral("E"))},
    };
    constexpr int kRounds = 12;
    for (const Kind& kind : kinds) {
        SCOPED_TRACE(kind.name);
        std::atomic<int> stored{0};
        std::mutex m;
        QStringList refusals, failures;
        auto person = [&](std::latch& start, const QString& dno) {
            try {
                auto db = office.connect();
                store::Tables t(*db);
                start.arrive_and_wait();
                kind.add(t, dno);
                ++stored;
            } catch (const store::TakenMeanwhile& taken) {
                const std::lock_guard lock(m);
                refusals << taken.message();
            } catch (const std::exception& e) {
                const std::lock_guard lock(m);
                failures << QString::fromUtf8(e.what());
            }
        };
        for (int round = 0; round < kRounds; ++round) {
            const QString dno = QStringLiteral("D%1").arg(round);
            std::latch start(2);
            std::thread a(person, std::ref(start), dno);
            std::thread b(person, std::ref(start), dno);
            a.join();
            b.join();
        }
        EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        EXPECT_EQ(stored.load(), kRounds);
        EXPECT_EQ(refusals, QStringList(QList<QString>(kRounds, kind.refusal)));
        auto db = office.connect();
        EXPECT_EQ(store::Tables(*db).count(kind.table), kRounds);
    }
}

// One person loads a row, another changes or deletes it; the first one's change is refused and
// the row stays as the second left it.
TEST_P(SharedEntry, aRowChangedOrDeletedByAnotherIsNotOverwritten) {
    Office office(GetParam());
    auto mine = office.connect();
    auto theirs = office.connect();
    store::Tables me(*mine), they(*theirs);
    CollectionBook myBook(me, kCcode, kYear, QStringLiteral("E"));
    CollectionBook theirBook(they, kCcode, kYear, QStringLiteral("E"));

    const qint64 recno = myBook.add(collection(QStringLiteral("C1")));
    const auto loaded = myBook.get(recno);
    ASSERT_TRUE(loaded);
    EXPECT_EQ(myBook.modify(recno, collection(QStringLiteral("C1"), 2000), &loaded->row),
              Refusal::None)
        << "nobody else touched it";
    const auto reloaded = myBook.get(recno);
    EXPECT_EQ(theirBook.modify(recno, collection(QStringLiteral("C1"), 3000)), Refusal::None);

    EXPECT_EQ(myBook.modify(recno, collection(QStringLiteral("C1"), 4000), &reloaded->row),
              Refusal::Changed);
    EXPECT_EQ(myBook.remove(recno, &reloaded->row), Refusal::Changed);
    EXPECT_EQ(myBook.get(recno)->entry.amount, Money::fromRupees(3000));

    EXPECT_EQ(theirBook.remove(recno), Refusal::None);
    EXPECT_EQ(myBook.modify(recno, collection(QStringLiteral("C1")), &reloaded->row),
              Refusal::Gone);
    EXPECT_FALSE(myBook.get(recno));

    DepositBook myDeposits(me, kCcode, kYear, QStringLiteral("E"));
    DepositBook theirDeposits(they, kCcode, kYear, QStringLiteral("E"));
    const qint64 d = myDeposits.add(deposit(QStringLiteral("CH1")));
    const auto deposited = myDeposits.get(d);
    EXPECT_EQ(theirDeposits.modify(d, deposit(QStringLiteral("CH1"), 1500)), DepositRefusal::None);
    EXPECT_EQ(myDeposits.modify(d, deposit(QStringLiteral("CH1"), 1200), &deposited->row),
              DepositRefusal::Changed);
    EXPECT_EQ(myDeposits.remove(d, &deposited->row), DepositRefusal::Changed);
    EXPECT_EQ(myDeposits.get(d)->entry.amounts.tds, Money::fromRupees(1500));

    masters::MasterBook myMasters(me, kCcode, kYear), theirMasters(they, kCcode, kYear);
    masters::MasterEntry m;
    m.ocode = QStringLiteral("A1");
    m.name = QStringLiteral("Arun Scrap Co");
    m.section = QStringLiteral("E");
    const qint64 mr = myMasters.add(m);
    const auto master = me.get(QStringLiteral("ot_mast"), mr);
    m.name = QStringLiteral("Arun Scrap Company");
    EXPECT_EQ(theirMasters.modify(mr, m), Refusal::None);
    m.name = QStringLiteral("Arun & Sons");
    EXPECT_EQ(myMasters.modify(mr, m, &*master), Refusal::Changed);
    EXPECT_EQ(myMasters.remove(QStringLiteral("A1"), &*master), Refusal::Changed);
    EXPECT_EQ(me.get(QStringLiteral("ot_mast"), mr)->text(QStringLiteral("name")),
              QStringLiteral("Arun Scrap Company"));
}

// A write that finds another person's unit under way tells the notice while it waits, and
// once it has the lock, or once it gives up with the data-in-use message.
TEST_P(SharedEntry, aWriteWaitingForAnotherIsToldAndEnds) {
    using W = store::LockWait;
    Office office(GetParam());
    auto first = office.connect();
    auto second = office.connect();
    second->setBusyTimeout(5000);
    {
        Told told;
        std::optional<store::Transaction> held(std::in_place, *first);
        std::atomic<bool> done{false};
        std::thread waiter([&] {
            store::Transaction tx(*second);
            tx.commit();
            done = true;
        });
        while (told.list().size() < 2)
            QThread::msleep(5);
        EXPECT_FALSE(done.load());
        held.reset();
        waiter.join();
        EXPECT_EQ(told.list(), (QList<W>{W::Started, W::Still, W::Ended}));
    }
    {
        Told told;
        store::Transaction held(*first);
        second->setBusyTimeout(200);
        try {
            store::Transaction tx(*second);
            ADD_FAILURE() << "the second unit began while the first held the lock";
        } catch (const store::StoreError& e) {
            EXPECT_EQ(QString::fromUtf8(e.what()), store::kDataInUseMessage);
        }
        EXPECT_EQ(told.list(), (QList<W>{W::Started, W::Still, W::Ended}));
    }
}
