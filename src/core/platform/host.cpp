#include "core/platform/host.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <sodium.h>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace nimbral::platform {

std::optional<QString> findSuppliedProgram(const QString& workDir, const QString& relativePath) {
    const QString full = QDir(workDir).filePath(relativePath);
    if (QFileInfo(full).isFile()) return full;
#ifndef Q_OS_WIN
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

FileKeyStore::FileKeyStore(QString path) : path_(std::move(path)) {
    if (path_.isEmpty())
        path_ = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                    .filePath(QStringLiteral("nimbral/portal.key"));
}

QByteArray FileKeyStore::key() {
    if (sodium_init() < 0) return {};
    QFile f(path_);
    if (f.exists()) {
        if (!f.open(QIODevice::ReadOnly)) return {};
        const QByteArray k = f.readAll();
        return k.size() == 32 ? k : QByteArray();
    }
    QDir().mkpath(QFileInfo(path_).absolutePath());
    QByteArray k(32, '\0');
    randombytes_buf(k.data(), size_t(k.size()));
    if (!f.open(QIODevice::WriteOnly | QIODevice::NewOnly)) return {};
    f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    if (f.write(k) != k.size() || !f.flush()) return {};
    return k;
}

} // namespace nimbral::platform
