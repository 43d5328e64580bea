#include "core/migrate/sealing.h"

#include "core/company/credentials.h"

namespace nimbral::migrate {

namespace {
const QString kCompany = QStringLiteral("company");
const QStringList kSecretFields = {QStringLiteral("password"), QStringLiteral("itpassword")};
} // namespace

SealResult sealClearPasswords(store::Tables& global, platform::KeyStore& keys) {
    SealResult out;
    if (!global.exists(kCompany)) return out;
    const store::TableDef def = global.layout(kCompany);
    QStringList fields;
    for (const QString& f : kSecretFields)
        if (def.field(f)) fields << f;
    if (fields.isEmpty()) return out;
    try {
        company::Credentials credentials(keys);
        store::Transaction tx(global.db());
        // The clear ones are few and all are changed, so the register is read once, whole.
        for (const store::Row& r : global.select(kCompany)) {
            QVariantMap values;
            for (const QString& f : fields) {
                const QString stored = r.text(f);
                if (stored.isEmpty() || company::Credentials::isProtected(stored)) continue;
                values.insert(f, credentials.protect(stored));
            }
            if (values.isEmpty()) continue;
            global.update(kCompany, r.recno(), values);
            out.sealed += int(values.size());
        }
        tx.commit();
    } catch (const company::CredentialError& e) {
        out.sealed = 0;
        out.problem = QStringLiteral("The portal passwords kept in the clear cannot be sealed: ") +
                      e.message();
    }
    return out;
}

} // namespace nimbral::migrate
