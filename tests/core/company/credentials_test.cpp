/*
 * Checks the round trip of a password through Credentials: protect seals it under a key from the
 * key store and reveal opens it again. The sb1: prefix decides the path. Text without it passes
 * through reveal unchanged, while prefixed text that will not open gives an empty optional. A
 * refusal to seal comes as an exception, and its reason also waits as a notice.
 */
#include "core/company/credentials.h"

#include "core/platform/fakes.h"

#include <gtest/gtest.h>

using namespace nimbral;
using namespace nimbral::company;

TEST(Credentials, protectedFormOpensBackAndNeverShowsTheClearText) {
    platform::MemoryKeyStore keys;
    Credentials c(keys);
    // The samples cover plain ASCII, letters that take two or three bytes in UTF-8, and a password
    // of 18 characters.
    const QStringList clears = {QStringLiteral("Cpc#Secret1"), QStringLiteral("pässwörd-१२३"),
                                QStringLiteral("MaxWidthPassword18")};
    for (const QString& clear : clears) {
        const QString stored = c.protect(clear);
        EXPECT_TRUE(stored.startsWith(QStringLiteral("sb1:")));
        EXPECT_FALSE(stored.contains(clear));
        EXPECT_LE(stored.size(), 200); // the width of the password fields
        EXPECT_EQ(c.reveal(stored), clear);
        // A fresh nonce every time: equal passwords do not look equal.
        EXPECT_NE(c.protect(clear), stored);
    }
    EXPECT_EQ(c.protect(QString()), QString());
    EXPECT_EQ(c.reveal(QString()), QString());
}

TEST(Credentials, clearTextOfAnEarlierReleaseIsReadAsItIs) {
    platform::MemoryKeyStore keys;
    Credentials c(keys);
    EXPECT_EQ(c.reveal(QStringLiteral("OldPlain1")), QStringLiteral("OldPlain1"));
    EXPECT_FALSE(Credentials::isProtected(QStringLiteral("OldPlain1")));
}

TEST(Credentials, anotherKeyOrDamagedTextOpensNothing) {
    platform::MemoryKeyStore keys;
    Credentials c(keys);
    const QString stored = c.protect(QStringLiteral("Secret"));
    platform::MemoryKeyStore otherKeys;
    otherKeys.key_ = QByteArray(32, '\x11');
    Credentials other(otherKeys);
    EXPECT_FALSE(other.reveal(stored).has_value());
    QString damaged = stored;
    const qsizetype mid = damaged.size() / 2; // a character that carries whole bits
    // The new character must differ from the old one, or nothing would be damaged: an A becomes B,
    // whatever else stands there becomes A.
    damaged[mid] = damaged[mid] == u'A' ? u'B' : u'A';
    EXPECT_FALSE(c.reveal(damaged).has_value());
    EXPECT_FALSE(c.reveal(QStringLiteral("sb1:not*base64")).has_value());
    // Well-formed base64, unlike the line above, but it decodes to just three bytes.
    EXPECT_FALSE(c.reveal(QStringLiteral("sb1:AAAA")).has_value());
}

TEST(Credentials, aKeyThatCannotBeHadRefusesToStoreAndSaysWhy) {
    struct NoKey final : platform::KeyStore {
        using S = platform::KeyLookup::State;
        platform::KeyLookup existingKey() override { return {S::Missing, {}, {}}; }
        platform::KeyLookup existingOrNewKey() override {
            // The test expects this text, so protect has to ask through existingOrNewKey;
            // existingKey gives no message.
            return {S::Unreadable, {}, QStringLiteral("The key file cannot be written")};
        }
    } none;
    Credentials c(none);
    try {
        c.protect(QStringLiteral("Secret"));
        ADD_FAILURE() << "stored without a key";
    } catch (const CredentialError& e) {
        EXPECT_EQ(e.message(), QStringLiteral("The key file cannot be written"));
    }
    EXPECT_EQ(c.takeNotices(), QStringList{QStringLiteral("The key file cannot be written")});
    // Taking the notices empties the list, so the same reason is not reported twice.
    EXPECT_TRUE(c.takeNotices().isEmpty());
    EXPECT_EQ(c.reveal(QStringLiteral("plain")), QStringLiteral("plain"));
    EXPECT_EQ(c.reveal(QStringLiteral("sb1:AAAA")), std::nullopt);
}
