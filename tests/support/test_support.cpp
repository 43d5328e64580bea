#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace nimbral::test {

TempWorkFolder::TempWorkFolder() {
    dir_.setAutoRemove(true);
}

bool writeFile(const QString& path, const QByteArray& bytes, bool executable) {
    if (!QDir().mkpath(QFileInfo(path).absolutePath())) return false;
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size()) return false;
    f.close();
    return !executable || f.setPermissions(f.permissions() | QFileDevice::ExeOwner);
}

PathOverride::PathOverride(const QString& dir) : old_(qgetenv("PATH")) {
    qputenv("PATH", QFile::encodeName(dir));
}

PathOverride::~PathOverride() {
    qputenv("PATH", old_);
}

} // namespace nimbral::test
