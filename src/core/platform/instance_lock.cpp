#include "core/platform/instance_lock.h"

#include <QDir>

namespace nimbral::platform {

InstanceLock::InstanceLock(const QString& folder)
    : path_(QDir(folder).filePath(fileName())), lock_(path_) {
    // Only a dead holder makes a lock stale: a copy left open for days still holds it.
    lock_.setStaleLockTime(0);
}

bool takeLockFile(QLockFile& lock) {
    if (lock.tryLock(0)) return true;
    // tryLock itself takes over a lock whose process on this computer is gone. One that no
    // process holds open any more (left by a copy on another computer that stopped, or empty)
    // goes too; a lock still held cannot be removed.
    return lock.error() == QLockFile::LockFailedError && lock.removeStaleLockFile() &&
           lock.tryLock(0);
}

InstanceLock::Outcome InstanceLock::tryLock() {
    if (lock_.isLocked()) return last_ = Outcome::Taken;
    if (takeLockFile(lock_)) return last_ = Outcome::Taken;
    return last_ = lock_.error() == QLockFile::LockFailedError ? Outcome::AlreadyRunning
                                                               : Outcome::NotPossible;
}

QString InstanceLock::message() const {
    switch (last_) {
    case Outcome::Taken:
        return {};
    case Outcome::AlreadyRunning:
        return alreadyRunningMessage();
    case Outcome::NotPossible:
        break;
    }
    return QStringLiteral("The lock file %1 cannot be made, so another copy of NIMBRAL "
                          "in this folder would not be noticed")
        .arg(QDir::toNativeSeparators(path_));
}

const QString& InstanceLock::fileName() {
    static const QString name = QStringLiteral("nimbral.lock");
    return name;
}

const QString& InstanceLock::alreadyRunningMessage() {
    static const QString text = QStringLiteral("NIMBRAL is already running in this folder");
    return text;
}

} // namespace nimbral::platform
