#include "ui/housekeeping/housekeeping_screens.h"

#include "ui/common/screen_registry.h"
#include "ui/housekeeping/migrate_screen.h"
#include "ui/housekeeping/restore_screen.h"
#include "ui/housekeeping/upgrade_screen.h"

namespace nimbral::ui {

void registerHousekeepingScreens(ScreenRegistry& registry) {
    registry.add(QStringLiteral("upgrade"),
                 [](AppContext& ctx) -> QWidget* { return new housekeeping::UpgradeScreen(ctx); });
    registry.add(QStringLiteral("restore"),
                 [](AppContext& ctx) -> QWidget* { return new housekeeping::RestoreScreen(ctx); });
    registry.add(QStringLiteral("migrate"),
                 [](AppContext& ctx) -> QWidget* { return new housekeeping::MigrateScreen(ctx); });
}

} // namespace nimbral::ui
