#pragma once
// Application accounts: passwords kept only as a salted one-way hash (Argon2id), the
// login check, and the earlier release's reversible form, which logs in once and is
// then replaced by the hash. A clear password is never stored or logged.
#include "core/base/clock.h"
#include "core/store/table.h"

#include <QString>
#include <QStringList>

namespace nimbral::company {

// The protected form of a password: libsodium's Argon2id string, salt included.
// Throws store::StoreError when the hash cannot be made (out of memory).
QString hashPassword(const QString& password);
bool isHashedForm(const QString& stored);
// True when the password is the one the hashed form was made from.
bool verifyPassword(const QString& stored, const QString& password);
// The earlier release's form: every character code raised by offset.
QString legacyPasswordForm(const QString& password, int offset);

// The accounts of table `users`. Names are compared exactly after trimming;
// passwords are trimmed before they are hashed or checked.
class Users {
public:
    Users(store::Tables& global, int legacyOffset) : global_(global), legacyOffset_(legacyOffset) {}

    int count();
    bool any() { return count() > 0; }
    // User names in record order.
    QStringList names();
    bool exists(const QString& user);
    // Adds an account; false when one of that name exists.
    bool add(const QString& user, const QString& password);
    // Stores a new password; false when no account has that name.
    bool changePassword(const QString& user, const QString& password);
    // True when the password is the account's. Stamps the login time and replaces an
    // old-form password by its hash. Wrong name or password changes nothing.
    bool login(const QString& user, const QString& password, const Clock& clock);

private:
    std::optional<store::Row> account(const QString& user);
    store::Tables& global_;
    int legacyOffset_;
};

} // namespace nimbral::company
