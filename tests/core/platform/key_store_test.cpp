/*
 * Exercises the key file behind stored passwords through Credentials: protect() makes a key when
 * there is no usable one, while tryReveal() works with the key that exists and gives nullopt when
 * it cannot. The tests lose, damage or expose the file between those calls. The permission tests
 * are built only off Windows, as they rest on Unix file modes.
 */
#include "core/company/credentials.h"
#include "core/platform/host.h"

#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

using namespace nimbral;

namespace {
void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    // ASSERT_TRUE returns from this helper alone, so a caller carries on after a failure here,
    // with the test already marked as failed.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

// Each member is built from the one before it, so the declaration order has to stay: folder, path,
// key store, credentials.
struct KeyFolder {
    test::TempWorkFolder folder;
    QString path = folder.file(QStringLiteral("conf/portal.key"));
    platform::FileKeyStore keys{path};
    company::Credentials credentials{keys};
};
} // namespace

TEST(FileKeyStore, aLostKeyIsNeverReplacedByReadingOnlyByStoring) {
    KeyFolder k;
    const QString stored = k.credentials.protect(QStringLiteral("Secret1"));
    ASSERT_TRUE(QFileInfo::exists(k.path));
    EXPECT_EQ(k.credentials.tryReveal(stored), QStringLiteral("Secret1"));

    QFile::remove(k.path);
    EXPECT_EQ(k.credentials.tryReveal(stored), std::nullopt);
    EXPECT_FALSE(QFileInfo::exists(k.path)) << "reading made a key";
    // Entering the passwords again stores them under a new key.
    const QString again = k.credentials.protect(QStringLiteral("Secret2"));
    EXPECT_EQ(k.credentials.tryReveal(again), QStringLiteral("Secret2"));
    // A new key does not bring old values back: what was protected under the lost key stays
    // unreadable.
    EXPECT_EQ(k.credentials.tryReveal(stored), std::nullopt);
}

TEST(FileKeyStore, aDamagedKeyAsksForThePasswordsAgainAndIsReplacedOnSaving) {
    // An empty file, one too short and one a byte too long: none has the 32 bytes of a proper key.
    const QByteArray damaged[] = {QByteArray(), QByteArray(16, 'k'), QByteArray(33, 'k')};
    for (const QByteArray& bytes : damaged) {
        SCOPED_TRACE(bytes.size());
        KeyFolder k;
        const QString stored = k.credentials.protect(QStringLiteral("Secret1"));
        writeFile(k.path, bytes);
        EXPECT_EQ(k.credentials.tryReveal(stored), std::nullopt);
        QString again;
        EXPECT_NO_THROW(again = k.credentials.protect(QStringLiteral("Secret2")));
        EXPECT_EQ(k.credentials.tryReveal(again), QStringLiteral("Secret2"));
        EXPECT_EQ(QFileInfo(k.path).size(), 32);
    }
}

#ifndef Q_OS_WIN // there the system's data protection seals the key
TEST(FileKeyStore, aNewKeyIsTheUsersAloneWhateverTheUmask) {
    KeyFolder k;
    // With the mask cleared, nothing but the mode the key store itself asks for can keep others
    // out. The old mask is put back before the checks, since it applies to the whole process.
    const mode_t old = umask(0);
    k.credentials.protect(QStringLiteral("Secret1"));
    umask(old);
    // Qt keeps one hex digit for each class of user, so 0x0077 picks out the group and other bits
    // and leaves the owner's alone.
    EXPECT_EQ(QFileInfo(k.path).permissions() & 0x0077, 0);
    // Written whole under its own name: no temporary file stays beside it.
    EXPECT_EQ(QDir(QFileInfo(k.path).path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("portal.key")});
}

TEST(FileKeyStore, aKeyOthersCouldReadIsMadePrivateAndTheUserTold) {
    KeyFolder k;
    const QString stored = k.credentials.protect(QStringLiteral("Secret1"));
    ASSERT_TRUE(QFile::setPermissions(k.path, QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                  QFileDevice::ReadGroup | QFileDevice::ReadOther));
    // Loose permissions do not make the key unusable. The password is still revealed, and the same
    // read tightens the file and leaves one notice.
    EXPECT_EQ(k.credentials.tryReveal(stored), QStringLiteral("Secret1"));
    EXPECT_EQ(QFileInfo(k.path).permissions() & 0x0077, 0);
    const QStringList notices = k.credentials.takeNotices();
    ASSERT_EQ(notices.size(), 1);
    EXPECT_TRUE(notices[0].contains(k.path)) << notices[0].toStdString();
    EXPECT_TRUE(notices[0].contains(QStringLiteral("other users"))) << notices[0].toStdString();
    // Taking the notices empties the list, so the user is told once.
    EXPECT_TRUE(k.credentials.takeNotices().isEmpty());

    // Read again as it is now: nothing more to tell.
    platform::FileKeyStore again(k.path);
    const platform::KeyLookup found = again.existingKey();
    EXPECT_EQ(found.state, platform::KeyLookup::State::Found);
    EXPECT_TRUE(found.notice.isEmpty());
}
#endif
