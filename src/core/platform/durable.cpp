#include "core/platform/durable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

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

void removeUnfinishedSaves(const QString& path) {
    const QFileInfo target(path);
    const QDir dir = target.absoluteDir();
    // QSaveFile writes into "<name>.XXXXXX" beside the file until it commits.
    const QRegularExpression copy(u'^' + QRegularExpression::escape(target.fileName()) +
                                  QStringLiteral("\\.[A-Za-z0-9]{6}$"));
    for (const QString& name :
         dir.entryList({target.fileName() + QStringLiteral(".*")}, QDir::Files | QDir::Hidden))
        if (copy.match(name).hasMatch()) QFile::remove(dir.filePath(name));
}

} // namespace nimbral::platform
