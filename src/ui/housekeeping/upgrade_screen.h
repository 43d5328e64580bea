#pragma once
// `upgrade`: the year upgrade at start-up. It asks about the backup, takes the upgrade
// backup, carries the companies one by one under a progress bar and cannot be closed
// while it works.
#include "ui/common/screen.h"

#include <functional>

class QLineEdit;
class QProgressBar;

namespace nimbral::ui::housekeeping {

class UpgradeScreen : public Screen {
    Q_OBJECT
public:
    explicit UpgradeScreen(AppContext& ctx);
    // What ending the program does (tests replace it).
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }
    bool working() const { return !finished_; }

protected:
    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void run();
    void finish();

    QLineEdit* company_ = nullptr;
    QProgressBar* progress_ = nullptr;
    std::function<void()> quit_;
    bool started_ = false;
    bool finished_ = false;
};

} // namespace nimbral::ui::housekeeping
