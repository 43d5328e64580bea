#include "core/company/server_credentials.h"

#include "core/company/credentials.h"
#include "core/store/server_password.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QStandardPaths>

namespace nimbral::company {

namespace {
// The entry's name: the connection string hashed, so the file names no host or user.
QString entryOf(const QString& connection) {
    return QStringLiteral("servers/") +
           QString::fromLatin1(
               QCryptographicHash::hash(connection.trimmed().toUtf8(), QCryptographicHash::Sha256)
                   .toHex());
}
} // namespace

ServerPasswords::ServerPasswords(platform::KeyStore& keys, QString file)
    : keys_(keys), file_(std::move(file)) {
    if (file_.isEmpty())
        file_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("nimbral/server-passwords.ini"));
}

void ServerPasswords::save(const QString& connection, const QString& password) {
    QDir().mkpath(QFileInfo(file_).absolutePath());
    QSettings s(file_, QSettings::IniFormat);
    if (password.isEmpty())
        s.remove(entryOf(connection));
    else
        s.setValue(entryOf(connection), Credentials(keys_).protect(password));
    s.sync();
    QFile::setPermissions(file_, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    store::setServerPassword(connection, password);
}

bool ServerPasswords::load(const QString& connection) {
    if (!QFileInfo::exists(file_)) return false;
    const QString sealed =
        QSettings(file_, QSettings::IniFormat).value(entryOf(connection)).toString();
    // Only a sealed value counts: a clear one here was not written by this program.
    if (!Credentials::isProtected(sealed)) return false;
    const auto clear = Credentials(keys_).tryReveal(sealed);
    if (!clear || clear->isEmpty()) return false;
    store::setServerPassword(connection, *clear);
    return true;
}

} // namespace nimbral::company
