#pragma once
// The PostgreSQL password of a server-backed working folder, kept per user: sealed with the
// key of the portal passwords (Credentials) in a file beside that key, one entry per
// connection. Never in nimbral.ini, which the office shares, and never in clear on the disk.
#include "core/platform/platform.h"

#include <QString>

namespace nimbral::company {

class ServerPasswords {
public:
    // file empty: server-passwords.ini beside the key file in the user's configuration folder.
    explicit ServerPasswords(platform::KeyStore& keys, QString file = {});
    // Seals and keeps the password of the connection (empty forgets it). Throws
    // CredentialError when no key can be had.
    void save(const QString& connection, const QString& password);
    // Hands the kept password of the connection to the store for this run. False when none is
    // kept or it cannot be opened (another key): libpq's own sources are then used.
    bool load(const QString& connection);
    const QString& file() const { return file_; }

private:
    platform::KeyStore& keys_;
    QString file_;
};

} // namespace nimbral::company
