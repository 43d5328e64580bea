/*
 * Keeps application accounts in a table of the global database and checks passwords against it.
 * Adding an account, changing a password and logging in find the row through one trimmed-name
 * lookup, and new passwords are hashed before they are written. Login picks its check by the form
 * of the stored text, then writes the login time, together with a fresh hash if the old form was
 * found. Hashing and verifying start libsodium themselves, so callers need no set-up call.
 */
#include "core/company/users.h"

#include <sodium.h>

namespace nimbral::company {

namespace {

const QString kUsers = QStringLiteral("users");
const QString kUser = QStringLiteral("user");
const QString kPassword = QStringLiteral("password");
const QString kDate = QStringLiteral("date");

// The bytes of a password, wiped when they go.
class SecretBytes {
public:
    explicit SecretBytes(const QString& text) : bytes_(text.trimmed().toUtf8()) {}
    ~SecretBytes() { sodium_memzero(bytes_.data(), size_t(bytes_.size())); }
    // A copy would share the buffer, and the destructor's non-const data() would then detach and
    // wipe only its own duplicate.
    SecretBytes(const SecretBytes&) = delete;
    const char* data() const { return bytes_.constData(); }
    unsigned long long size() const { return static_cast<unsigned long long>(bytes_.size()); }

private:
    QByteArray bytes_;
};

// Repeated calls are harmless: sodium_init returns 1 when the library is already running, and only
// a negative result is a failure.
void initSodium() {
    if (sodium_init() < 0)
        throw store::StoreError(QStringLiteral("The password library cannot start"));
}

} // namespace

QString hashPassword(const QString& password) {
    initSodium();
    const SecretBytes secret(password);
    char out[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(out, secret.data(), secret.size(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw store::StoreError(
            QStringLiteral("The password cannot be protected (not enough memory)"));
    return QString::fromLatin1(out);
}

bool isHashedForm(const QString& stored) {
    return stored.startsWith(QStringLiteral(crypto_pwhash_argon2id_STRPREFIX));
}

bool verifyPassword(const QString& stored, const QString& password) {
    // An old-form value is refused here rather than compared, so login has to test the form itself
    // before it calls this.
    if (!isHashedForm(stored)) return false;
    initSodium();
    const QByteArray hash = stored.toLatin1();
    const SecretBytes secret(password);
    return crypto_pwhash_str_verify(hash.constData(), secret.data(), secret.size()) == 0;
}

// With offset 3, "Ab1" becomes "De4". The cast keeps 16 bits, so a sum past 65535 wraps round.
// Nothing is trimmed here; login does that first.
QString legacyPasswordForm(const QString& password, int offset) {
    QString out;
    out.reserve(password.size());
    for (QChar c : password)
        out.append(QChar(char16_t(c.unicode() + offset)));
    return out;
}

std::optional<store::Row> Users::account(const QString& user) {
    const QString name = user.trimmed();
    if (name.isEmpty()) return std::nullopt;
    return global_.first(kUsers, store::Where::equals({{kUser, name}}));
}

int Users::count() {
    return global_.count(kUsers);
}

QStringList Users::names() {
    QStringList out;
    for (const store::Row& r : global_.select(kUsers))
        out << r.text(kUser);
    return out;
}

bool Users::exists(const QString& user) {
    return account(user).has_value();
}

bool Users::add(const QString& user, const QString& password) {
    const QString name = user.trimmed();
    // A blank name is refused too, since account() could never find it again.
    if (name.isEmpty() || exists(name)) return false;
    global_.append(kUsers, {{kUser, name}, {kPassword, hashPassword(password)}});
    return true;
}

bool Users::changePassword(const QString& user, const QString& password) {
    const auto row = account(user);
    if (!row) return false;
    global_.update(kUsers, row->recno(), {{kPassword, hashPassword(password)}});
    return true;
}

bool Users::login(const QString& user, const QString& password, const Clock& clock) {
    const auto row = account(user);
    if (!row) return false;
    const QString stored = row->text(kPassword);
    QVariantMap changes{{kDate, clock.now()}};
    if (isHashedForm(stored)) {
        if (!verifyPassword(stored, password)) return false;
    } else {
        // An account of the earlier release: its reversible form, stored trimmed. A blank
        // one would let anybody in with a blank password.
        if (stored.trimmed().isEmpty() ||
            legacyPasswordForm(password.trimmed(), legacyOffset_) != stored.trimmed())
            return false;
        // The clear password is at hand only now, after it has matched. If hashing throws, the
        // update below is not reached and the old form still logs in.
        changes.insert(kPassword, hashPassword(password));
    }
    // Time and new hash go in one update, and every refusal has returned before it.
    global_.update(kUsers, row->recno(), changes);
    return true;
}

} // namespace nimbral::company
