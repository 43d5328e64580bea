/*
 * Finds programs the user supplies, starts programs detached, lists places for backups and keeps
 * the portal key in a file. existingKey reads that file and turns each failure into a state;
 * existingOrNewKey builds on its answer and makes a key just for Missing or Damaged. Off Windows
 * the file holds the raw key and is guarded by its permissions, while on Windows dataProtection
 * seals the key before writeWhole stores it and opens it again after reading.
 */
#include "core/platform/host.h"

#include "core/platform/durable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSaveFile>
#include <QStandardPaths>
#include <sodium.h>

#ifdef Q_OS_WIN
#include <windows.h>
// After windows.h: the data protection calls.
#include <wincrypt.h>
#endif

namespace nimbral::platform {

std::optional<QString> findSuppliedProgram(const QString& workDir, const QString& relativePath) {
    const QString full = QDir(workDir).filePath(relativePath);
    if (QFileInfo(full).isFile()) return full;
#ifndef Q_OS_WIN
    // A name such as tool.exe also matches a file called tool: the last 4 characters are cut off.
    // The name as given is tried first, so it wins when both exist.
    if (full.endsWith(QStringLiteral(".exe"), Qt::CaseInsensitive)) {
        const QString bare = full.left(full.size() - 4);
        if (QFileInfo(bare).isFile()) return bare;
    }
#endif
    return std::nullopt;
}

bool ProcessLauncher::start(const QString& program, const QStringList& args,
                            const QString& workingDir) {
    return QProcess::startDetached(program, args, workingDir);
}

QStringList HostDrives::backupRoots() const {
    QStringList roots;
#ifdef Q_OS_WIN
    for (char d = 'D'; d <= 'G'; ++d) {
        const QString root = QStringLiteral("%1:\\").arg(QChar(d));
        if (GetDriveTypeW(reinterpret_cast<LPCWSTR>(root.utf16())) == DRIVE_FIXED) roots << root;
    }
#else
    const QStringList candidates =
        configured_.isEmpty() ? QStringList{QDir::homePath()} : configured_;
    for (const QString& c : candidates)
        if (QFileInfo(c).isDir()) roots << QDir(c).absolutePath();
#endif
    return roots;
}

namespace {

constexpr qsizetype kKeySize = 32;
using State = KeyLookup::State;

QString shown(const QString& path) {
    return QDir::toNativeSeparators(path);
}

#ifdef Q_OS_WIN
// The key sealed to (or opened for) the user's account; empty when the system refuses.
QByteArray dataProtection(const QByteArray& in, bool seal) {
    DATA_BLOB input{DWORD(in.size()), reinterpret_cast<BYTE*>(const_cast<char*>(in.constData()))};
    DATA_BLOB output{0, nullptr};
    const BOOL done = seal ? CryptProtectData(&input, L"NIMBRAL portal key", nullptr, nullptr,
                                              nullptr, CRYPTPROTECT_UI_FORBIDDEN, &output)
                           : CryptUnprotectData(&input, nullptr, nullptr, nullptr, nullptr,
                                                CRYPTPROTECT_UI_FORBIDDEN, &output);
    if (!done) return {};
    // The system allocated the output block, so it is copied out first, then wiped, as it may hold
    // the bare key, and given back with LocalFree.
    QByteArray out(reinterpret_cast<const char*>(output.pbData), qsizetype(output.cbData));
    SecureZeroMemory(output.pbData, output.cbData);
    LocalFree(output.pbData);
    return out;
}
#else
constexpr auto kOwnerOnly = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
constexpr auto kOthers = QFileDevice::ReadGroup | QFileDevice::WriteGroup | QFileDevice::ExeGroup |
                         QFileDevice::ReadOther | QFileDevice::WriteOther | QFileDevice::ExeOther;

// A key that other users could read is made private again; they may have copied it, so
// the user is told. A notice with a failed state when it cannot be done.
std::optional<KeyLookup> repairPermissions(const QString& path) {
    if (!(QFileInfo(path).permissions() & kOthers)) return std::nullopt;
    if (!QFile::setPermissions(path, kOwnerOnly))
        return KeyLookup{State::Unreadable,
                         {},
                         QStringLiteral("The key file %1 can be read by other users of this "
                                        "computer and cannot be made private: it is not used.")
                             .arg(shown(path))};
    // The key stays empty here: existingKey takes just the notice from this answer and reads the
    // key itself afterwards.
    return KeyLookup{State::Found,
                     {},
                     QStringLiteral("The key file %1 could be read by other users of this "
                                    "computer; it is now readable by you alone. If another user "
                                    "may have copied it, change the portal passwords.")
                         .arg(shown(path))};
}
#endif

// Replaces the file in one step: a cut-off write leaves the old file or none, never half
// a key. The bytes go in only once the file is private.
bool writeWhole(const QString& path, const QByteArray& bytes) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly)) return false;
#ifndef Q_OS_WIN
    if (!f.setPermissions(kOwnerOnly)) return false;
#endif
    // Until commit the bytes sit in a temporary file, which QSaveFile drops on an early return, so
    // a short write leaves the file at path as it was.
    if (f.write(bytes) != bytes.size() || !f.commit()) return false;
    // The rename itself must reach the disk before the key counts as stored, or a power cut could
    // lose a key that values are already stored under.
    return syncFolder(QFileInfo(path).absolutePath());
}

} // namespace

FileKeyStore::FileKeyStore(QString path) : path_(std::move(path)) {
    if (path_.isEmpty())
        path_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("nimbral/portal.key"));
}

KeyLookup FileKeyStore::existingKey() {
    // sodium_init returns 1 when the library was already started, so just a negative result is a
    // failure. It has to run before randombytes_buf in existingOrNewKey, which calls this method
    // first.
    if (sodium_init() < 0)
        return {State::Unreadable, {}, QStringLiteral("The encryption library cannot be started")};
    const QFileInfo info(path_);
    // exists() follows a link, so a link whose target is gone would look like no key at all. The
    // second test keeps it out of Missing; the open below then fails and the state is Unreadable,
    // which existingOrNewKey does not replace.
    if (!info.exists() && !info.isSymLink()) return {State::Missing, {}, {}};
    KeyLookup found{State::Found, {}, {}};
#ifndef Q_OS_WIN
    if (auto repaired = repairPermissions(path_)) {
        if (!repaired->ok()) return *repaired;
        found.notice = repaired->notice;
    }
#endif
    QFile f(path_);
    if (!f.open(QIODevice::ReadOnly))
        return {State::Unreadable,
                {},
                QStringLiteral("The key file %1 cannot be read: %2")
                    .arg(shown(path_), f.errorString())};
    const QByteArray stored = f.readAll();
#ifdef Q_OS_WIN
    found.key = dataProtection(stored, false);
#else
    found.key = stored;
#endif
    // When data protection refuses, the key is empty and fails this size test like a file cut
    // short. The notice goes along, since a repaired permission concerns the user either way.
    if (found.key.size() != kKeySize) return {State::Damaged, {}, found.notice};
    return found;
}

KeyLookup FileKeyStore::existingOrNewKey() {
    KeyLookup k = existingKey();
    // Unreadable goes back as it is: the key may still be good, and a new one in its place would
    // lose what was stored under it.
    if (k.state != State::Missing && k.state != State::Damaged) return k;
    QByteArray fresh(kKeySize, '\0');
    randombytes_buf(fresh.data(), size_t(fresh.size()));
#ifdef Q_OS_WIN
    const QByteArray stored = dataProtection(fresh, true);
#else
    const QByteArray& stored = fresh;
#endif
    if (stored.isEmpty() || !writeWhole(path_, stored))
        return {State::Unreadable,
                {},
                QStringLiteral("The key file %1 cannot be written").arg(shown(path_))};
    return {State::Made, fresh, k.notice};
}

} // namespace nimbral::platform
