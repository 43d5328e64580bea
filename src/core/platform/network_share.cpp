#include "core/platform/network_share.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringList>

#ifdef Q_OS_WIN
#include <windows.h>
#endif

namespace nimbral::platform {

namespace {

// mountinfo writes a space, tab, newline and backslash in a path as \040, \011, \012, \134.
QString unescapeMountPath(const QString& field) {
    QString out;
    out.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        if (field[i] == u'\\' && i + 3 < field.size()) {
            bool ok = false;
            const int code = field.mid(i + 1, 3).toInt(&ok, 8);
            if (ok) {
                out += QChar(code);
                i += 3;
                continue;
            }
        }
        out += field[i];
    }
    return out;
}

bool isUnder(const QString& path, const QString& mountPoint) {
    if (mountPoint == u"/") return path.startsWith(u'/');
    return path == mountPoint || path.startsWith(mountPoint + u'/');
}

} // namespace

bool isNetworkFileSystemType(const QString& type) {
    static const QStringList kNetwork = {QStringLiteral("cifs"),
                                         QStringLiteral("smb3"),
                                         QStringLiteral("smbfs"),
                                         QStringLiteral("smb2"),
                                         QStringLiteral("nfs"),
                                         QStringLiteral("nfs4"),
                                         QStringLiteral("9p"),
                                         QStringLiteral("afs"),
                                         QStringLiteral("ncpfs"),
                                         QStringLiteral("coda"),
                                         QStringLiteral("ceph"),
                                         QStringLiteral("davfs"),
                                         QStringLiteral("fuse.sshfs"),
                                         QStringLiteral("fuse.glusterfs"),
                                         QStringLiteral("fuse.smbnetfs"),
                                         QStringLiteral("fuse.rclone"),
                                         QStringLiteral("fuse.gvfsd-fuse")};
    return kNetwork.contains(type.trimmed().toLower());
}

QString mountTypeOf(const QString& mountinfo, const QString& path) {
    const QString target = QDir::cleanPath(path);
    QString best;
    qsizetype bestLength = -1;
    for (const QString& line : mountinfo.split(u'\n', Qt::SkipEmptyParts)) {
        const QStringList f = line.split(u' ', Qt::SkipEmptyParts);
        // id parent major:minor root mount-point options [optional...] - type source options
        const qsizetype dash = f.indexOf(QStringLiteral("-"), 6);
        if (f.size() < 5 || dash < 0 || dash + 1 >= f.size()) continue;
        const QString point = QDir::cleanPath(unescapeMountPath(f[4]));
        if (!isUnder(target, point) || point.size() < bestLength) continue;
        bestLength = point.size(); // equal length: the later mount hides the earlier
        best = f[dash + 1];
    }
    return best;
}

bool isUncPath(const QString& path) {
    return (path.startsWith(QStringLiteral("\\\\")) || path.startsWith(QStringLiteral("//"))) &&
           path.size() > 2 && path[2] != u'?' && path[2] != u'.';
}

bool onNetworkShare(const QString& folder) {
    const QFileInfo fi(folder);
    const QString path =
        fi.canonicalFilePath().isEmpty() ? fi.absoluteFilePath() : fi.canonicalFilePath();
#ifdef Q_OS_WIN
    if (isUncPath(folder) || isUncPath(path)) return true;
    if (path.size() < 2 || path[1] != u':') return false;
    const std::wstring root = path.left(2).toStdWString() + L"\\";
    return GetDriveTypeW(root.c_str()) == DRIVE_REMOTE;
#elif defined(Q_OS_LINUX)
    QFile in(QStringLiteral("/proc/self/mountinfo"));
    if (!in.open(QIODevice::ReadOnly)) return false;
    return isNetworkFileSystemType(mountTypeOf(QString::fromUtf8(in.readAll()), path));
#else
    return isUncPath(path);
#endif
}

QString networkShareWarning(const QString& folder) {
    return QStringLiteral(
               "The working folder %1 is on a network share. Used from several computers at "
               "once, its data can be damaged. For an office where several people work on the "
               "same data, keep the data on a PostgreSQL server: in the working folder's "
               "nimbral.ini set \"backend = postgres\" and the server's connection under "
               "[store] (nimbral-cli copy moves the present data there).")
        .arg(QDir::toNativeSeparators(folder));
}

} // namespace nimbral::platform
