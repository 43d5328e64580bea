#include "core/company/server_credentials.h"

#include "core/platform/fakes.h"
#include "core/store/backend.h"
#include "core/store/server_password.h"

#include "support/pg_server.h"
#include "support/test_support.h"

#include <QFile>
#include <gtest/gtest.h>

using namespace nimbral;

TEST(ServerPasswords, keepsThePasswordSealedPerConnectionAndOnlyTheSameKeyOpensIt) {
    test::TempWorkFolder dir;
    const QString file = dir.file(QStringLiteral("server-passwords.ini"));
    const QString office = QStringLiteral("host=office-pc port=5432 dbname=nimbral user=clerk");
    const QString other = QStringLiteral("host=other-pc dbname=nimbral user=clerk");
    platform::MemoryKeyStore keys;
    company::ServerPasswords(keys, file).save(office, QStringLiteral("S3cret-pass"));
    store::setServerPassword(office, {});

    QFile in(file);
    ASSERT_TRUE(in.open(QIODevice::ReadOnly));
    const QByteArray text = in.readAll();
    EXPECT_FALSE(text.contains("S3cret-pass"));
    EXPECT_FALSE(text.contains("office-pc")) << "the file names no server";
    EXPECT_EQ(QFile::permissions(file) & (QFileDevice::ReadOther | QFileDevice::ReadGroup), 0);

    EXPECT_TRUE(company::ServerPasswords(keys, file).load(office));
    EXPECT_TRUE(store::hasServerPassword(office));
    EXPECT_FALSE(company::ServerPasswords(keys, file).load(other));
    store::setServerPassword(office, {});

    platform::MemoryKeyStore otherKey;
    otherKey.key_ = QByteArray(32, '\x11');
    EXPECT_FALSE(company::ServerPasswords(otherKey, file).load(office));
    EXPECT_FALSE(store::hasServerPassword(office));

    company::ServerPasswords(keys, file).save(office, {}); // forgotten
    EXPECT_FALSE(company::ServerPasswords(keys, file).load(office));
}

TEST(ServerPasswords, aConnectionWithAPasswordGivenApartStillReachesTheServer) {
    NIMBRAL_NEED_BACKEND(test::Backend::Postgres);
    test::TestStores server(test::Backend::Postgres);
    store::setServerPassword(server.connection(), QStringLiteral("not used by a trusting server"));
    auto db = store::Database::openServer(server.connection(), store::kGlobalSchema);
    store::setServerPassword(server.connection(), {});
    store::Statement st = db->prepare(QStringLiteral("SELECT current_user"));
    ASSERT_TRUE(st.step());
    EXPECT_EQ(st.text(0), QStringLiteral("nimbral"));
}
