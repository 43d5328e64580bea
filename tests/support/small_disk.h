#pragma once
// A small tmpfs mounted for one test (a full disk, or a read-only folder once remounted);
// tests skip where mounting is not allowed (no root, no mount namespace).
#include <QDir>
#include <QProcess>
#include <QTemporaryDir>

namespace nimbral::test {

class SmallDisk {
public:
    // `options` as for mount -o, e.g. "size=64k".
    explicit SmallDisk(const char* options) {
        path_ = dir_.path() + QStringLiteral("/disk");
        QDir().mkpath(path_);
        mounted_ =
            QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QString::fromLatin1(options), QStringLiteral("tmpfs"), path_}) == 0;
    }
    ~SmallDisk() {
        if (mounted_) QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), path_});
    }
    SmallDisk(const SmallDisk&) = delete;
    SmallDisk& operator=(const SmallDisk&) = delete;

    bool mounted() const { return mounted_; }
    const QString& path() const { return path_; }
    void readOnly() {
        QProcess::execute(QStringLiteral("mount"),
                          {QStringLiteral("-o"), QStringLiteral("remount,ro"), path_});
    }

private:
    QTemporaryDir dir_;
    QString path_;
    bool mounted_ = false;
};

} // namespace nimbral::test
