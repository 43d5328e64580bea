#pragma once
// "Bring in Earlier Release Data": the user chooses the earlier release's data folder; it
// is looked over, the user is asked before data already here are replaced, and the program
// closes so that the next start brings the data in with no database open.
#include "core/platform/platform.h"
#include "core/store/paths.h"
#include "ui/common/screen.h"

#include <functional>

class QLineEdit;

namespace nimbral::ui {
class Messages;
}

namespace nimbral::ui::housekeeping {

class MigrateScreen : public Screen {
    Q_OBJECT
public:
    explicit MigrateScreen(AppContext& ctx);
    // The folder chooser: the folder picked, empty when none. A dialog unless replaced.
    using Chooser = std::function<QString(QWidget* parent, const QString& start)>;
    void setChooser(Chooser chooser) { chooser_ = std::move(chooser); }
    void setQuit(std::function<void()> quit) { quit_ = std::move(quit); }

private:
    void browse();
    void bringIn();

    QLineEdit* folder_ = nullptr;
    Chooser chooser_;
    std::function<void()> quit_;
};

// At start-up, before any database is open: a requested migration runs under a progress
// dialog and its summary (or why it failed) is shown. False when none was requested.
bool bringInRequestedMigration(const store::WorkFolder& work, platform::KeyStore& keys,
                               Messages& messages);

} // namespace nimbral::ui::housekeeping
