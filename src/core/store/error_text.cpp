#include "core/store/error_text.h"

#include <QDir>
#include <QFileInfo>
#include <QStorageInfo>
#include <sqlite3.h>

namespace nimbral::store {

namespace {
QString folderOf(const QString& file) {
    if (file.isEmpty()) return {};
    return QDir::toNativeSeparators(QFileInfo(file).absolutePath());
}
} // namespace

QString diskFullText(const QString& folder) {
    const QString text = QStringLiteral("The disk is full: nothing was written.");
    return folder.isEmpty() ? text
                            : text + QStringLiteral(" (%1)").arg(QDir::toNativeSeparators(folder));
}

QString readOnlyText(const QString& folder) {
    return QStringLiteral("The folder %1 cannot be written: nothing was written.")
        .arg(QDir::toNativeSeparators(folder));
}

QString connectionLostText() {
    return QStringLiteral("The connection to the database server was lost: nothing was written.");
}

QString damagedText(const QString& file) {
    return QStringLiteral("The data file %1 is damaged or is not a data file of this program.")
        .arg(QDir::toNativeSeparators(file));
}

QString failedText(const QString& file) {
    if (file.isEmpty()) return QStringLiteral("The data could not be read or written.");
    return QStringLiteral("The data in %1 could not be read or written.")
        .arg(QDir::toNativeSeparators(file));
}

QString sqliteFailureText(int code, const QString& file) {
    switch (code & 0xff) {
    case SQLITE_FULL:
        return diskFullText(folderOf(file));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        return readOnlyText(folderOf(file));
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        return damagedText(file);
    case SQLITE_IOERR:
        // A write that found no room is reported as an I/O error by some file systems.
        if (!file.isEmpty() && diskFull(folderOf(file))) return diskFullText(folderOf(file));
        return failedText(file);
    default:
        return failedText(file);
    }
}

QString fileFailureText(QFileDevice::FileError error, const QString& path) {
    const QString folder = folderOf(path);
    if (diskFull(folder)) return diskFullText(folder);
    switch (error) {
    case QFileDevice::PermissionsError:
    case QFileDevice::OpenError:
        if (!QFileInfo(folder).isWritable()) return readOnlyText(folder);
        break;
    default:
        break;
    }
    return QStringLiteral("%1 could not be written: nothing was written.")
        .arg(QDir::toNativeSeparators(path));
}

bool diskFull(const QString& folder, qint64 bytes) {
    if (folder.isEmpty()) return false;
    const QStorageInfo info(folder);
    return info.isValid() && info.bytesAvailable() >= 0 && info.bytesAvailable() < bytes;
}

} // namespace nimbral::store
