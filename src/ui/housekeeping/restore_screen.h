#pragma once
// "Restore Backup": the archives of the backup folders, newest first. The chosen one is
// checked whole, the user is told what it replaces, and the program closes so that the
// next start restores it with no database open.
#include "core/housekeeping/restore.h"
#include "ui/common/screen.h"

#include <functional>

class QPushButton;
class QTableView;

namespace nimbral::ui {
class ListModel;
}

namespace nimbral::ui::housekeeping {

class RestoreScreen : public Screen {
    Q_OBJECT
public:
    explicit RestoreScreen(AppContext& ctx);
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

private:
    void restore();

    QList<nimbral::housekeeping::BackupArchive> archives_;
    ListModel* model_ = nullptr;
    QTableView* list_ = nullptr;
    std::function<void()> quit_;
};

} // namespace nimbral::ui::housekeeping
