#include "core/store/lock_wait.h"

#include <mutex>

namespace nimbral::store {

namespace {
std::mutex noticeMutex;
std::function<void(LockWait)>& notice() {
    static std::function<void(LockWait)> n;
    return n;
}

void tell(LockWait w) {
    std::function<void(LockWait)> n;
    {
        const std::lock_guard lock(noticeMutex);
        n = notice();
    }
    if (n) n(w);
}
} // namespace

void setLockWaitNotice(std::function<void(LockWait)> n) {
    const std::lock_guard lock(noticeMutex);
    notice() = std::move(n);
}

LockWaitTold::~LockWaitTold() {
    if (started_) tell(LockWait::Ended);
}

void LockWaitTold::waiting() {
    tell(started_ ? LockWait::Still : LockWait::Started);
    started_ = true;
}

} // namespace nimbral::store
