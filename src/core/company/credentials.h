#pragma once
// Portal passwords (company.password, company.itpassword) are kept encrypted in the
// tables under a key that lives outside them (platform::KeyStore). The clear text lives
// only in the Session and in the company form's masked boxes.
#include "core/platform/platform.h"

#include <QString>
#include <QStringList>
#include <optional>
#include <stdexcept>

namespace nimbral::company {

class CredentialError : public std::runtime_error {
public:
    explicit CredentialError(const QString& message)
        : std::runtime_error(message.toStdString()), message_(message) {}
    const QString& message() const { return message_; }

private:
    QString message_;
};

class Credentials {
public:
    explicit Credentials(platform::KeyStore& keys);

    // The stored form: the prefix, then base64 of nonce + secretbox. Empty stays empty.
    // Makes the key when none is usable. Throws CredentialError when no key can be had.
    QString protect(const QString& clear);
    // The clear text of a stored value. A value without the prefix was written by an
    // earlier release in the clear and is returned as it is. Nothing when the value
    // cannot be opened (another key, damaged text, the key lost or damaged): the
    // passwords are entered again. Never makes a key. Throws CredentialError when the
    // key exists but cannot be read.
    std::optional<QString> reveal(const QString& stored);
    // As reveal, but a key that cannot be read also gives nothing: reading a record
    // must not fail because its portal passwords are out of reach.
    std::optional<QString> tryReveal(const QString& stored);

    // What the key store had to tell the user since the last call (a key file made
    // private again, why a key cannot be read), for the caller to show once.
    QStringList takeNotices();

    static bool isProtected(const QString& stored);
    static const QString& prefix();

private:
    // The key, or nothing when reading and none is usable; throws when storing and none
    // can be had, or when the key exists but cannot be read.
    std::optional<QByteArray> key(bool forStoring);
    platform::KeyStore& keys_;
    QStringList notices_;
};

} // namespace nimbral::company
