#include "core/migrate/sealing.h"

#include "core/company/credentials.h"
#include "core/platform/fakes.h"
#include "core/store/global_db.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

namespace nimbral::migrate {
namespace {

QByteArray bytesOf(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// A register an earlier release left: one company with both portal passwords in the clear,
// one sealed already, one with none.
struct Register {
    test::TempWorkFolder folder;
    store::WorkFolder work{folder.path()};
    platform::MemoryKeyStore keys;
    QString sealedBefore;

    Register() {
        sealedBefore = company::Credentials(keys).protect(QStringLiteral("Kept#Sealed2"));
        auto db = store::openGlobalDatabase(work);
        store::Tables t(*db);
        t.append(
            QStringLiteral("company"),
            {{"ccode", "A0001"}, {"password", "Clear#Portal1"}, {"itpassword", "Clear#Income3"}});
        t.append(QStringLiteral("company"), {{"ccode", "B0002"}, {"password", sealedBefore}});
        t.append(QStringLiteral("company"), {{"ccode", "C0003"}});
    }
    QMap<QString, std::pair<QString, QString>> stored() const {
        auto db = store::openGlobalDatabase(work);
        QMap<QString, std::pair<QString, QString>> out;
        for (const store::Row& r : store::Tables(*db).select(QStringLiteral("company")))
            out.insert(r.text(QStringLiteral("ccode")),
                       {r.text(QStringLiteral("password")), r.text(QStringLiteral("itpassword"))});
        return out;
    }
};

TEST(SealClearPasswords, sealsTheClearOnesOnceAndLeavesNoClearBytes) {
    Register reg;
    {
        auto db = store::openGlobalDatabase(reg.work);
        store::Tables t(*db);
        const SealResult first = sealClearPasswords(t, reg.keys);
        EXPECT_TRUE(first.problem.isEmpty()) << first.problem.toStdString();
        EXPECT_EQ(first.sealed, 2);
        // The next opening finds nothing left to seal.
        EXPECT_EQ(sealClearPasswords(t, reg.keys).sealed, 0);
    }
    const auto s = reg.stored();
    company::Credentials credentials(reg.keys);
    EXPECT_TRUE(company::Credentials::isProtected(s["A0001"].first));
    EXPECT_EQ(credentials.reveal(s["A0001"].first), QStringLiteral("Clear#Portal1"));
    EXPECT_EQ(credentials.reveal(s["A0001"].second), QStringLiteral("Clear#Income3"));
    EXPECT_EQ(s["B0002"].first, reg.sealedBefore);
    EXPECT_TRUE(s["C0003"].first.isEmpty() && s["C0003"].second.isEmpty());
    for (const QString& suffix : {QString(), QStringLiteral("-wal")}) {
        const QByteArray bytes = bytesOf(reg.work.globalDatabase() + suffix);
        EXPECT_FALSE(bytes.contains("Clear#Portal1") || bytes.contains("Clear#Income3"));
    }
}

// A key that exists and cannot be read is never replaced: the values stay as they are and
// the caller is told.
TEST(SealClearPasswords, aKeyThatCannotBeReadChangesNothing) {
    Register reg;
    class BrokenKeys final : public platform::KeyStore {
    public:
        platform::KeyLookup existingKey() override {
            return {platform::KeyLookup::State::Unreadable, {}, QStringLiteral("key unreadable")};
        }
        platform::KeyLookup existingOrNewKey() override { return existingKey(); }
    } broken;
    const auto before = reg.stored();
    auto db = store::openGlobalDatabase(reg.work);
    store::Tables t(*db);
    const SealResult r = sealClearPasswords(t, broken);
    EXPECT_EQ(r.sealed, 0);
    EXPECT_FALSE(r.problem.isEmpty());
    db.reset();
    EXPECT_EQ(reg.stored(), before);
}

} // namespace
} // namespace nimbral::migrate
