/*
 * Turns portal passwords into storable text and back with libsodium's secretbox, asking the key
 * store for the key on each protected value. Storing and reading both go through key(), which
 * decides whether an unusable key is replaced, reported as nothing or thrown. What the key store
 * says on the way gathers in notices_, without repeats, until takeNotices empties it.
 */
#include "core/company/credentials.h"

#include <sodium.h>
#include <utility>

namespace nimbral::company {

namespace {
const QString kPrefix = QStringLiteral("sb1:");
} // namespace

Credentials::Credentials(platform::KeyStore& keys) : keys_(keys) {
    // sodium_init gives 1 when the library is already running, so only a negative result is a
    // failure and further Credentials objects can be made.
    if (sodium_init() < 0)
        throw CredentialError(QStringLiteral("The encryption library cannot be started"));
}

const QString& Credentials::prefix() {
    return kPrefix;
}

bool Credentials::isProtected(const QString& stored) {
    return stored.startsWith(kPrefix);
}

std::optional<QByteArray> Credentials::key(bool forStoring) {
    using State = platform::KeyLookup::State;
    const platform::KeyLookup k = forStoring ? keys_.existingOrNewKey() : keys_.existingKey();
    if (!k.notice.isEmpty() && !notices_.contains(k.notice)) notices_ << k.notice;
    if (k.ok() && k.key.size() == crypto_secretbox_KEYBYTES) return k.key;
    // Only a missing or damaged key may end quietly, and only when reading. Any other failure, or
    // storing without a usable key, reaches the throw.
    if (!forStoring && (k.state == State::Missing || k.state == State::Damaged))
        return std::nullopt;
    throw CredentialError(
        k.notice.isEmpty()
            ? QStringLiteral("The key that protects the stored portal passwords cannot be read")
            : k.notice);
}

QStringList Credentials::takeNotices() {
    return std::exchange(notices_, {});
}

QString Credentials::protect(const QString& clear) {
    if (clear.isEmpty()) return {};
    // Dereferenced unchecked because key(true) either returns a key or throws.
    const QByteArray k = *key(true);
    QByteArray plain = clear.toUtf8();
    // Nonce (24 bytes), tag (16), then the text: 8 bytes of password give 48 bytes, 64 characters
    // of base64 and 68 with the prefix.
    QByteArray out(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES + plain.size(), '\0');
    auto* nonce = reinterpret_cast<unsigned char*>(out.data());
    // The nonce must be new for every call, since repeating one under the same key breaks
    // secretbox's secrecy.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char*>(plain.constData()),
                          static_cast<unsigned long long>(plain.size()), nonce,
                          reinterpret_cast<const unsigned char*>(k.constData()));
    sodium_memzero(plain.data(), size_t(plain.size()));
    return kPrefix + QString::fromLatin1(out.toBase64());
}

std::optional<QString> Credentials::reveal(const QString& stored) {
    if (!isProtected(stored)) return stored;
    const auto k = key(false);
    if (!k) return std::nullopt;
    // Strict decoding makes damaged text give nothing instead of skipping the bad characters.
    const auto decoded = QByteArray::fromBase64Encoding(stored.mid(kPrefix.size()).toLatin1(),
                                                        QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded) return std::nullopt;
    const QByteArray& box = *decoded;
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Keeps the size of plain below from going negative. Exactly 40 bytes passes and can open to
    // an empty text.
    if (box.size() < overhead) return std::nullopt;
    QByteArray plain(box.size() - overhead, '\0');
    const auto* nonce = reinterpret_cast<const unsigned char*>(box.constData());
    // The tag is verified first, so another key or one changed byte ends here.
    if (crypto_secretbox_open_easy(
            reinterpret_cast<unsigned char*>(plain.data()), nonce + crypto_secretbox_NONCEBYTES,
            static_cast<unsigned long long>(box.size() - crypto_secretbox_NONCEBYTES), nonce,
            reinterpret_cast<const unsigned char*>(k->constData())) != 0)
        return std::nullopt;
    const QString clear = QString::fromUtf8(plain);
    sodium_memzero(plain.data(), size_t(plain.size()));
    return clear;
}

std::optional<QString> Credentials::tryReveal(const QString& stored) {
    try {
        return reveal(stored);
    } catch (const CredentialError&) {
        return std::nullopt;
    }
}

} // namespace nimbral::company
