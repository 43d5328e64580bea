/*
 * Forces a file's or folder's written data out to disk and returns false on failure, through
 * FlushFileBuffers on Windows and fsync elsewhere.
 */
#include "core/platform/durable.h"

#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace nimbral::platform {

#ifdef Q_OS_WIN

bool syncFile(const QString& path) {
    QFile f(path);
    // FlushFileBuffers needs a handle with write access; ExistingOnly keeps a missing file from
    // being created.
    if (!f.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) return false;
    const auto h = reinterpret_cast<HANDLE>(_get_osfhandle(f.handle()));
    return h != INVALID_HANDLE_VALUE && FlushFileBuffers(h);
}

bool syncFolder(const QString& path) {
    // Only checks that the folder exists; nothing is flushed.
    return QFileInfo(path).isDir();
}

#else

namespace {
bool syncPath(const QString& path, int flags) {
    const int fd = ::open(QFile::encodeName(path).constData(), flags | O_CLOEXEC);
    if (fd < 0) return false;
    const bool ok = ::fsync(fd) == 0;
    // Close comes first so the descriptor is released even when fsync failed.
    return ::close(fd) == 0 && ok;
}
} // namespace

bool syncFile(const QString& path) {
    return syncPath(path, O_RDONLY);
}

bool syncFolder(const QString& path) {
    return syncPath(path, O_RDONLY | O_DIRECTORY);
}

#endif

} // namespace nimbral::platform
