#pragma once
// One copy of the program per working folder: a second copy would write the same tables
// and one of the two would fail part-way. The lock is a file in the folder that names the
// process holding it; a lock left by a process that no longer runs is taken over.
#include <QLockFile>
#include <QString>

namespace nimbral::platform {

// Takes a lock file without waiting. A file whose holder is gone is taken over, also one left
// empty by a holder killed before it could write its process number into it (no live holder
// keeps the file's system lock then).
bool takeLockFile(QLockFile& lock);

class InstanceLock {
public:
    enum class Outcome {
        Taken,          // this copy holds the folder until the object goes
        AlreadyRunning, // another running copy holds it
        NotPossible,    // the lock file cannot be made (read-only folder, no locking)
    };

    explicit InstanceLock(const QString& folder);
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    // Takes the lock without waiting. Taking it again while held is Taken.
    Outcome tryLock();
    bool isLocked() const { return lock_.isLocked(); }
    // For the user, after a tryLock that did not take it.
    QString message() const;
    QString path() const { return path_; }

    static const QString& fileName();
    static const QString& alreadyRunningMessage();

private:
    QString path_;
    QLockFile lock_;
    Outcome last_ = Outcome::NotPossible;
};

} // namespace nimbral::platform
