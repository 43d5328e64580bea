#pragma once
// Telling the person at the screen that a write waits for another user. A write unit that
// finds the write lock held tells the notice once when it starts waiting, again every few
// milliseconds while it waits (so the program can keep its windows painted), and when the wait
// is over, whether the lock was had or the wait gave up.
#include <QString>
#include <functional>

namespace nimbral::store {

enum class LockWait { Started, Still, Ended };
inline const QString kWaitingForAnotherUser = QStringLiteral("Waiting for another user ...");

// One notice for the whole program (the screen's status line); empty tells nobody.
void setLockWaitNotice(std::function<void(LockWait)> notice);

// One wait for the write lock, told to the notice.
class LockWaitTold {
public:
    LockWaitTold() = default;
    ~LockWaitTold();
    LockWaitTold(const LockWaitTold&) = delete;
    LockWaitTold& operator=(const LockWaitTold&) = delete;
    // Called on each turn of the wait.
    void waiting();

private:
    bool started_ = false;
};

} // namespace nimbral::store
