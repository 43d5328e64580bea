/*
 * Checks the user accounts: adding, logging in, changing a password and moving old stored
 * passwords to hashes. Most tests use an in-memory database and a fixed clock, call Users, and
 * then read the stored record back to see what the call changed or left alone. The last test uses
 * a database on disk, because it searches the raw bytes of the files for passwords.
 */
#include "core/company/users.h"
#include "core/store/global_db.h"

#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;
using company::Users;

namespace {
const QString kUsers = QStringLiteral("users");

// Users is built before the constructor body creates its table, so building it must not need the
// table. The 10 given to it is the same number the old password form is made with below.
struct Accounts {
    std::unique_ptr<store::Database> db = store::Database::openMemory();
    store::Tables tables{*db};
    Users users{tables, 10};
    FixedClock clock{QDateTime(QDate(2026, 5, 4), QTime(9, 30))};
    Accounts() { tables.create(store::catalogue::users()); }
    // The result of first is dereferenced unchecked, so the name must be on record.
    store::Row row(const QString& user) {
        return *tables.first(kUsers, store::Where::equals({{QStringLiteral("user"), user}}));
    }
};
} // namespace

TEST(Users, loginNeedsTheExactTrimmedNameAndThatAccountsPassword) {
    Accounts a;
    ASSERT_TRUE(a.users.add(QStringLiteral("ABC"), QStringLiteral("PWABC")));
    ASSERT_TRUE(a.users.add(QStringLiteral("ABCD"), QStringLiteral("PWABCD")));
    struct Case {
        const char* user;
        const char* password;
        bool ok;
    };
    // ABC and ABCD share a beginning, so a comparison by prefix would show up here, as would a
    // password accepted for the wrong account. Letter case counts in both fields, while blanks
    // around either are dropped.
    const Case cases[] = {
        {"ABC", "PWABCD", false}, {"ABCD", "PWABC", false},   {"abc", "PWABC", false},
        {"AB", "PWABC", false},   {"ZZZ", "PWABC", false},    {"ABC", "pwabc", false},
        {"ABC", "", false},       {" ABC ", " PWABC ", true}, {"ABCD", "PWABCD", true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(
            a.users.login(QString::fromLatin1(c.user), QString::fromLatin1(c.password), a.clock),
            c.ok)
            << c.user << " / " << c.password;
}

TEST(Users, onlyASuccessfulLoginStampsTheTime) {
    Accounts a;
    a.users.add(QStringLiteral("ABC"), QStringLiteral("PWABC"));
    EXPECT_FALSE(a.users.login(QStringLiteral("ABC"), QStringLiteral("WRONG"), a.clock));
    // A refused login leaves the date unset; after a good one it equals the clock's time exactly.
    EXPECT_FALSE(a.row(QStringLiteral("ABC")).dateTime(QStringLiteral("date")).isValid());
    EXPECT_TRUE(a.users.login(QStringLiteral("ABC"), QStringLiteral("PWABC"), a.clock));
    EXPECT_EQ(a.row(QStringLiteral("ABC")).dateTime(QStringLiteral("date")), a.clock.now());
}

TEST(Users, oldFormPasswordLogsInOnceAndIsReplacedByItsHash) {
    Accounts a;
    // The old form moves each character up by the given number: with 10, P becomes Z, A becomes K,
    // S becomes ] and 9 becomes C.
    const QString old = company::legacyPasswordForm(QStringLiteral("PASS9"), 10);
    EXPECT_EQ(old, QStringLiteral("ZK]]C"));
    a.tables.append(kUsers, {{QStringLiteral("user"), QStringLiteral("OLD")},
                             {QStringLiteral("password"), old}});

    // The old form itself is not a password, nor is a wrong one; neither changes the record.
    EXPECT_FALSE(a.users.login(QStringLiteral("OLD"), old, a.clock));
    EXPECT_FALSE(a.users.login(QStringLiteral("OLD"), QStringLiteral("PASS8"), a.clock));
    EXPECT_EQ(a.row(QStringLiteral("OLD")).text(QStringLiteral("password")), old);

    // The first good login does two things: it accepts the old form and overwrites it with a hash
    // of the typed password.
    EXPECT_TRUE(a.users.login(QStringLiteral("OLD"), QStringLiteral("PASS9"), a.clock));
    const QString stored = a.row(QStringLiteral("OLD")).text(QStringLiteral("password"));
    EXPECT_TRUE(company::isHashedForm(stored));
    EXPECT_TRUE(company::verifyPassword(stored, QStringLiteral("PASS9")));
    // Still one record, so the password was replaced in place and no second account was added.
    EXPECT_EQ(a.tables.count(kUsers), 1);
    // From now on the hash decides.
    EXPECT_TRUE(a.users.login(QStringLiteral("OLD"), QStringLiteral("PASS9"), a.clock));
    EXPECT_FALSE(a.users.login(QStringLiteral("OLD"), QStringLiteral("PASS8"), a.clock));
}

TEST(Users, anOldFormAccountWithABlankPasswordNeverLogsIn) {
    Accounts a;
    // The length of the stored text goes into the name: the empty one belongs to OLD0, the three
    // blanks to OLD3.
    for (const char* stored : {"", "   "})
        a.tables.append(kUsers,
                        {{QStringLiteral("user"), QStringLiteral("OLD%1").arg(qstrlen(stored))},
                         {QStringLiteral("password"), QString::fromLatin1(stored)}});
    // Both accounts are tried with nothing and with blanks. A plain comparison after trimming
    // could find these equal, so a blank password has to be refused outright. The refusal must
    // neither stamp the date nor turn the field into a hash.
    for (const char* user : {"OLD0", "OLD3"})
        for (const char* typed : {"", "  "}) {
            SCOPED_TRACE(std::string(user) + " typed \"" + typed + "\"");
            EXPECT_FALSE(
                a.users.login(QString::fromLatin1(user), QString::fromLatin1(typed), a.clock));
            EXPECT_FALSE(
                a.row(QString::fromLatin1(user)).dateTime(QStringLiteral("date")).isValid());
            EXPECT_FALSE(company::isHashedForm(
                a.row(QString::fromLatin1(user)).text(QStringLiteral("password"))));
        }
}

TEST(Users, addRefusesAnExistingNameAndChangingThePasswordReplacesIt) {
    Accounts a;
    EXPECT_TRUE(a.users.add(QStringLiteral("ZED"), QStringLiteral("ONE")));
    EXPECT_TRUE(a.users.add(QStringLiteral("ABC"), QStringLiteral("ONE")));
    // The trailing blank is trimmed before the name is looked up, so this is the existing ABC. The
    // next line is refused because nothing is left after trimming.
    EXPECT_FALSE(a.users.add(QStringLiteral("ABC "), QStringLiteral("TWO")));
    EXPECT_FALSE(a.users.add(QStringLiteral("  "), QStringLiteral("TWO")));
    // Names come in the order they were added, not sorted, and the two refused calls left no
    // entry.
    EXPECT_EQ(a.users.names(), (QStringList{"ZED", "ABC"}));
    // The same password twice gives two different hashes: each has its own salt.
    EXPECT_NE(a.row(QStringLiteral("ZED")).text(QStringLiteral("password")),
              a.row(QStringLiteral("ABC")).text(QStringLiteral("password")));

    EXPECT_TRUE(a.users.changePassword(QStringLiteral("ABC"), QStringLiteral("NEW")));
    EXPECT_FALSE(a.users.changePassword(QStringLiteral("NOBODY"), QStringLiteral("NEW")));
    EXPECT_FALSE(a.users.login(QStringLiteral("ABC"), QStringLiteral("ONE"), a.clock));
    EXPECT_TRUE(a.users.login(QStringLiteral("ABC"), QStringLiteral("NEW"), a.clock));
    // ZED had the same password as ABC and keeps it: the change touched one account only.
    EXPECT_TRUE(a.users.login(QStringLiteral("ZED"), QStringLiteral("ONE"), a.clock));
}

TEST(Users, theDatabaseFilesHoldNoClearPassword) {
    test::TempWorkFolder folder;
    const store::WorkFolder work(folder.path());
    const QByteArray secret("SECRET42");
    {
        auto db = store::openGlobalDatabase(work);
        store::Tables tables(*db);
        Users users(tables, 10);
        users.add(QStringLiteral("ABC"), QString::fromLatin1(secret));
        // Both the first password and its replacement are searched for below, so an overwritten
        // one must not linger in clear either.
        users.changePassword(QStringLiteral("ABC"), QStringLiteral("OTHER77"));
        const FixedClock clock(QDate(2026, 5, 4));
        ASSERT_TRUE(users.login(QStringLiteral("ABC"), QStringLiteral("OTHER77"), clock));
        QByteArray bytes;
        // SQLite may keep recent writes in the -wal file until they are moved into the main one,
        // so both are read while the database is still open. A missing -wal file is skipped.
        for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
            QFile f(work.globalDatabase() + suffix);
            if (f.open(QIODevice::ReadOnly)) bytes += f.readAll();
        }
        // Without this, files that could not be read would let the searches below pass on nothing.
        ASSERT_FALSE(bytes.isEmpty());
        for (const QByteArray& clear : {secret, QByteArray("OTHER77")}) {
            EXPECT_FALSE(bytes.contains(clear)) << clear.constData();
            // Looks for the same text as UTF-16, two bytes to a character: the 8 characters of
            // SECRET42 make 16 bytes.
            EXPECT_FALSE(bytes.contains(
                QByteArray(reinterpret_cast<const char*>(QString::fromLatin1(clear).utf16()),
                           clear.size() * 2)))
                << clear.constData();
        }
    }
}
